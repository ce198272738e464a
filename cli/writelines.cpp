// The listing lines and export records: each entry written by the file
// listings' own entry routine, with cat on the entry's database.
#include <cstring>

#include "cli/selection.h"
#include "cli/writer.h"
#include "config/config.h"
#include "console/msgbuf.h"
#include "console/screen.h"
#include "report/lines.h"
#include "report/listing.h"
#include "report/output.h"
#include "report/sort.h"

namespace
{

struct linestate {
    recref prev{};
    bool any = false;
    std::vector<std::string> dbnames; // the databases' names in code page 437, as they print
};
linestate ls;

// The blank lines the report puts between groups of the first sort key:
// the default of the destination question (export: none).
int blankdefault()
{
    if (out.exporting) return 0;
    uint16_t first = srt.nkeys ? srt.key[0] : 0;
    return first == 2 || first == 3 || first == 4 || first == 7;
}

int begin(clictx &ctx, bool exporting, int kind)
{
    reportgeometry(ctx, exporting);
    ls = {};
    lst.kind = kind;
    lst.page = 1;
    lst.previdx = -1;
    lst.blanks = blankdefault();
    listhdr(0, kind);
    return ferror(scr.outfp) ? 1 : 0;
}

// The database's name as the first thing on the line (--show-db): "NAME:"
// on a listing line, a field of its own in an export record.
void showdb(const clictx &ctx, const recref &r)
{
    // The name goes through the stream that turns code page 437 into UTF-8,
    // so the host's (UTF-8) name is put into the code page first.
    if (ls.dbnames.size() != ctx.dbs.size()) {
        ls.dbnames.clear();
        for (const dbentry &e : ctx.dbs) {
            std::string n;
            if (!tocp437(e.name, false, &n)) {
                n.clear();
                for (char c : e.name)
                    n += static_cast<unsigned char>(c) < 0x80 ? c : '?';
            }
            ls.dbnames.push_back(n);
        }
    }
    const std::string &name = ls.dbnames[r.db];
    if (!out.exporting) {
        fprintf(scr.outfp, "%s:", name.c_str());
        return;
    }
    bool quote =
        name.find(out.fieldsep) != std::string::npos || name.find('"') != std::string::npos;
    if (quote) fputc('"', scr.outfp);
    for (char c : name) {
        if (quote && c == '"') fputc('"', scr.outfp);
        fputc(c, scr.outfp);
    }
    if (quote) fputc('"', scr.outfp);
    fputc(out.fieldsep, scr.outfp);
}

// One entry, its line built here (line null) or already.
int entryof(clictx &ctx, const recref &r, const char *line, int n)
{
    usedb(ctx, r.db);
    if (out.exporting && idrecord(r.idx)) return 0;
    if (ls.any && srt.nkeys && srt.key[0] && keycmpin(*ls.prev.c, ls.prev.idx, *r.c, r.idx, 1) != 0)
        listblanks(0);
    if (ctx.showdb) showdb(ctx, r);
    if (line) {
        memcpy(msgbuf, line, static_cast<size_t>(n));
        msgbuf[n] = '\0';
        linekept(r.idx, n);
        listentrybuilt(r.idx, 0);
    } else {
        listentry(r.idx, 0);
    }
    ls.prev = r;
    ls.any = true;
    return ferror(scr.outfp) ? -1 : 1;
}

int entry(clictx &ctx, const recref &r)
{
    return entryof(ctx, r, nullptr, 0);
}

long entrieswhole(clictx &ctx, size_t db, const char *text, const uint32_t *at, uint16_t n)
{
    long listed = 0;
    if (!ctx.showdb) {
        // The entries follow each other: written in one piece.
        for (uint16_t j = 0; j < n; j++)
            listed += at[j + 1] > at[j];
        putchars(text + at[0], static_cast<int>(at[n] - at[0]), 0);
    } else {
        const recref r{&ctx.dbs[db].c, 0, static_cast<uint16_t>(db)};
        for (uint16_t j = 0; j < n; j++) {
            if (at[j + 1] == at[j]) continue;
            showdb(ctx, r);
            putchars(text + at[j], static_cast<int>(at[j + 1] - at[j]), 0);
            listed++;
        }
    }
    if (listed) ls.any = true;
    return ferror(scr.outfp) ? -1 : listed;
}

int end(clictx &)
{
    // The end of a disk file with headings: a last form feed (the carriage
    // return after it has no place in a Linux text).
    if (out.headers && !cfg.pagepause) putch('\f', 0);
    fflush(scr.outfp);
    return ferror(scr.outfp) ? 1 : 0;
}

} // namespace

const listwriter linewriter = {
    [](clictx &ctx, int kind) { return begin(ctx, false, kind); },
    entry,
    end,
    entryof,
    entrieswhole,
};

const listwriter csvwriter = {
    [](clictx &ctx, int kind) { return begin(ctx, true, kind); }, entry, end, entryof, entrieswhole,
};

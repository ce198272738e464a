// One entry of a file listing: where its comment and category go, the page
// break before it, and writing the line with them.
#include "report/lines.h"

#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/msgbuf.h"
#include "console/screen.h"
#include "report/entry.h"
#include "report/output.h"

int placeentry(uint16_t i, int toscreen)
{
    int n = static_cast<int>(strlen(msgbuf));
    entryplace p = entryplaceof(cat.filetab[i], n);
    lst.linelen = n;
    lst.comown = p.comown;
    lst.catown = p.catown;
    lst.lines += p.lines;
    if (lst.lines <= static_cast<int>(out.pagelen)) return 0;
    listhdr(toscreen, lst.kind);
    if (outcheck()) return 1;
    lst.lines += p.lines;
    return 0;
}

int entrywrite(const entrytext &t, int toscreen)
{
    if (!toscreen) {
        // A stream gets the same bytes from every piece.
        putchars(t.buf, t.len, 0);
        return outcheck();
    }
    for (int k = 0; k < t.npieces; k++) {
        const entrypiece &p = t.piece[k];
        switch (p.kind) {
        case piecekind::text:
            putchars(t.buf + p.at, p.len, toscreen);
            break;
        case piecekind::blanks:
            spaces(p.len, toscreen);
            break;
        case piecekind::newline:
            newline(toscreen);
            break;
        case piecekind::character:
            putch(static_cast<unsigned char>(t.buf[p.at]), toscreen);
            break;
        }
    }
    return outcheck();
}

int writeentry(uint16_t i, int toscreen)
{
    // Room for the entries, kept for the next.
    static std::string room;
    const filerec &f = cat.filetab[i];
    int n = lst.linelen;
    size_t need = entryroom(f, n);
    if (room.size() < need) room.resize(need);
    entrytext t;
    t.buf = room.data();
    entryplace p;
    p.comown = lst.comown;
    p.catown = lst.catown;
    entrybuild(f, msgbuf, n, p, &t);
    return entrywrite(t, toscreen);
}

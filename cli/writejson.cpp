// JSON Lines: one object per file, texts in UTF-8 with control bytes escaped.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "cli/sumstore.h"
#include "cli/writer.h"
#include "console/screen.h"
#include "platform/sys/hostio.h"
#include "report/select.h"

namespace
{

// A volume name without the blanks that pad it to 11 characters.
std::string trimmed(const char *name)
{
    size_t n = strlen(name);
    while (n > 0 && name[n - 1] == ' ')
        n--;
    return utf8of(name, n);
}

nlohmann::ordered_json optional(const char *text)
{
    return text ? nlohmann::ordered_json(utf8of(text)) : nlohmann::ordered_json(nullptr);
}

// ISO 8601 of a packed DOS date and time.
std::string isodate(uint16_t date, uint16_t time)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", 1980 + (date >> 9), (date >> 5) & 15,
             date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return buf;
}

int begin(clictx &, int)
{
    scr.outfp = host_stdout(hc_bytes);
    return 0;
}

int entry(clictx &ctx, const recref &r)
{
    const catalogue &c = *r.c;
    const filerec &f = c.filetab[r.idx];
    if (f.name[0] == '\0') return 0; // disks and subdirectories are not files
    nlohmann::ordered_json o;
    o["db"] = ctx.dbs[r.db].name;
    o["disk"] = trimmed(volname(c, f));
    const char *dir = dirpath(c, f);
    o["dir"] = dir ? nlohmann::ordered_json(utf8of(dir)) : nlohmann::ordered_json(nullptr);
    o["name"] = utf8of(f.name);
    o["ext"] = utf8of(f.ext);
    o["size"] = f.size;
    o["date"] = isodate(f.date, f.time);
    if ((f.disk & arcmember) && f.sub < c.nf) {
        const filerec &a = c.filetab[f.sub];
        o["archive"] = utf8of(a.name) + (a.ext[0] ? "." + utf8of(a.ext) : "");
    } else {
        o["archive"] = nullptr;
    }
    o["comment"] = optional(f.comment);
    o["category"] = optional(f.category);
    const sums *sum = filesums(ctx, r);
    o["crc32"] = sum ? nlohmann::ordered_json(hexcrc(sum->crc32)) : nullptr;
    o["sha1"] = sum && sum->hassha1 ? nlohmann::ordered_json(hexof(sum->sha1, 20)) : nullptr;
    std::string line = o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line.push_back('\n');
    fwrite(line.data(), 1, line.size(), scr.outfp);
    return ferror(scr.outfp) ? -1 : 1;
}

int end(clictx &)
{
    fflush(scr.outfp);
    return ferror(scr.outfp) ? 1 : 0;
}

} // namespace

const listwriter jsonwriter = {begin, entry, end};

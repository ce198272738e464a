// What the writers share: the report geometry and the UTF-8 form of
// catalogue texts.
#include "cli/writer.h"

#include <cstring>

#include "cli/setup.h"
#include "config/config.h"
#include "console/screen.h"
#include "platform/sys/hostio.h"
#include "report/lines.h"
#include "report/output.h"

const listwriter &writerfor(const clictx &ctx)
{
    switch (ctx.format) {
    case outformat::csv:
        return csvwriter;
    case outformat::json:
        return jsonwriter;
    default:
        return linewriter;
    }
}

void reportgeometry(clictx &ctx, bool exporting)
{
    out.outdest = exporting ? 'E' : 'D';
    out.exporting = exporting;
    out.opened = 0; // the report's stream is standard output; zorv flushes it
    out.fieldsep = ctx.sep.empty() ? ',' : ctx.sep[0];
    if (exporting) {
        // An export file's geometry.
        out.headers = 0;
        out.pagelen = static_cast<uint16_t>(cfg.prlines);
        out.curmargin = 0;
        out.pagewidth = unlimited;
    } else if (ctx.headings) {
        // A disk file with headings and the margin.
        out.headers = 1;
        out.pagelen = static_cast<uint16_t>(cfg.prlines);
        out.curmargin = static_cast<uint16_t>(cfg.lmargin);
        out.pagewidth = static_cast<uint16_t>(cfg.prwidth);
    } else {
        // A disk file without headings: no page breaks, no margin.
        out.headers = 0;
        out.pagelen = unlimited;
        out.curmargin = 0;
        out.pagewidth = static_cast<uint16_t>(cfg.prwidth);
    }
    out.pagewidth = out.curmargin < out.pagewidth ? out.pagewidth - out.curmargin : 0;
    scr.outfp = reportstream(true, ctx.headings && !exporting);
}

std::string utf8of(const char *s, size_t n)
{
    std::string r;
    r.reserve(n);
    char buf[4];
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20)
            r.push_back(static_cast<char>(c));
        else
            r.append(buf, static_cast<size_t>(host_cp437utf8(c, buf)));
    }
    return r;
}

std::string utf8of(const char *s)
{
    return utf8of(s, strlen(s));
}

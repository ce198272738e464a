// One field of an export record: the separator, then the text, in double
// quotes (inner quotes doubled) when it holds the separator or a quote.
#include "report/output.h"

#include <cstring>

#include "console/screen.h"

// The text needs quotes: it holds the separator or a double quote.
static int needquotes(const char *text)
{
    for (const char *s = text; *s; s++)
        if (*s == out.fieldsep || *s == '"') return 1;
    return 0;
}

void expfield(const char *text, int toscreen)
{
    putch(static_cast<unsigned char>(out.fieldsep), toscreen);
    if (!text || !*text) return;
    int quoted = needquotes(text);
    if (quoted) putch('"', toscreen);
    for (const char *s = text; *s; s++) {
        if (quoted && *s == '"') putch('"', toscreen);
        putch(static_cast<unsigned char>(*s), toscreen);
    }
    if (quoted) putch('"', toscreen);
}

// One field of an export record: the separator, then the text, in double
// quotes (inner quotes doubled) when it holds the separator or a quote.
#include "report/output.h"

#include <cstring>
#include <string>

#include "console/screen.h"
#include "report/entry.h"

// The text needs quotes: it holds the separator or a double quote.
static int needquotes(const char *text)
{
    for (const char *s = text; *s; s++)
        if (*s == out.fieldsep || *s == '"') return 1;
    return 0;
}

size_t expfieldroom(const char *text)
{
    // The separator, the quotes and every character doubled at most.
    return 3 + (text ? 2 * strlen(text) : 0);
}

int expfieldin(const char *text, char *buf)
{
    int n = 0;
    buf[n++] = out.fieldsep;
    if (!text || !*text) return n;
    int quoted = needquotes(text);
    if (quoted) buf[n++] = '"';
    for (const char *s = text; *s; s++) {
        if (quoted && *s == '"') buf[n++] = '"';
        buf[n++] = *s;
    }
    if (quoted) buf[n++] = '"';
    return n;
}

void expfield(const char *text, int toscreen)
{
    std::string buf(expfieldroom(text), '\0');
    int n = expfieldin(text, buf.data());
    for (int k = 0; k < n; k++)
        putch(static_cast<unsigned char>(buf[static_cast<size_t>(k)]), toscreen);
}

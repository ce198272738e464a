// The option lines of the selection and sort dialogues: the menu and prompt
// that ask for one, and its numbers separated by commas and blanks.
#include <cstdio>
#include <cstring>

#include "report/select.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/screen.h"

namespace
{

bool isdigit09(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number at the start of the token t of length n, held within
// 16 bits. Returns 1 when the token begins with one.
int tokennum(const char *t, size_t n, int16_t *v)
{
    size_t k = 0;
    int sign = 1;
    if (k < n && (t[k] == '+' || t[k] == '-')) sign = t[k++] == '-' ? -1 : 1;
    if (k >= n || !isdigit09(t[k])) return 0;
    long val = 0;
    for (; k < n && isdigit09(t[k]); k++)
        if (val <= 32768) val = val * 10 + (t[k] - '0');
    val *= sign;
    if (val > 32767) val = 32767;
    if (val < -32768) val = -32768;
    *v = static_cast<int16_t>(val);
    return 1;
}

} // namespace

int askoptline(std::span<const char *const> menu, const char *prompt, char **line)
{
    for (const char *text : menu)
        putline(text, 1);
    putmsg(prompt, 1);
    putmsg("ESC to abort", 1);
    putmsg(":", 1);
    newline(1);
    *line = getname(79, 1);
    return !*line && escaped;
}

int optlist(const char *line, int16_t *out, int max, const char *toomany, const char *badfmt)
{
    static const char seps[] = ", ";
    int count = 0;
    const char *p = line + strspn(line, seps);
    while (*p) {
        size_t n = strcspn(p, seps);
        if (count >= max) {
            hitkey(toomany, hk_plain);
            return -1;
        }
        if (!tokennum(p, n, &out[count])) {
            snprintf(msgbuf, msgbufsize, badfmt, static_cast<int>(n), p);
            hitkey(msgbuf, hk_plain);
            return -1;
        }
        count++;
        p += n;
        p += strspn(p, seps);
    }
    return count;
}

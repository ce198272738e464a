// Line-terminated strings in binary files, and file-name completion: names are
// split into drive, directory, base name and extension, and merged part by part.
#include "catalog/filename.h"

#include <cstring>

#include "catalog/dbread.h"
#include "console/input.h"
#include "platform/sys/heap.h"

int writestr(const char *s, FILE *fp)
{
    // A text of a usual length goes to the stream with its line feed in one
    // write; a longer one in two.
    char line[256];
    size_t n = strlen(s);
    if (n < sizeof line) {
        memcpy(line, s, n);
        line[n] = '\n';
        return fwrite(line, 1, n + 1, fp) == n + 1 ? 0 : -1;
    }
    if (fwrite(s, 1, n, fp) != n) return -1;
    return putc('\n', fp) == EOF ? -1 : 0;
}

char *readstr(char *buf, int room, FILE *fp)
{
    return takeline(buf, room, [fp] { return getc(fp); });
}

static bool issep(char c)
{
    return c == '\\' || c == '/';
}

// Copies at most n bytes of s into dst (room pathroom), terminated.
static void copypart(char *dst, const char *s, size_t n)
{
    if (n > pathroom - 1) n = pathroom - 1;
    memcpy(dst, s, n);
    dst[n] = '\0';
}

void splitpath(const char *name, pathparts *p)
{
    p->drive[0] = p->dir[0] = p->base[0] = p->ext[0] = '\0';
    const char *s = name;
    if (s[0] != '\0' && s[1] == ':') {
        p->drive[0] = s[0];
        p->drive[1] = ':';
        p->drive[2] = '\0';
        s += 2;
    }
    // The directory ends with the last separator; its components stay whole.
    const char *last = nullptr;
    for (const char *q = s; *q; q++)
        if (issep(*q)) last = q;
    if (last) {
        copypart(p->dir, s, static_cast<size_t>(last - s + 1));
        s = last + 1;
    }
    const char *dot = strrchr(s, '.');
    size_t baselen = dot ? static_cast<size_t>(dot - s) : strlen(s);
    copypart(p->base, s, baselen);
    if (dot) copypart(p->ext, dot, strlen(dot));
}

char *mergename(const char *a, const char *b)
{
    auto *pa = static_cast<pathparts *>(zmalloc(2 * sizeof(pathparts)));
    if (!pa) return nullptr;
    pathparts *pb = pa + 1;
    splitpath(a, pa);
    splitpath(b, pb);
    const char *parts[4] = {
        pa->drive[0] ? pa->drive : pb->drive,
        pa->dir[0] ? pa->dir : pb->dir,
        pa->base[0] ? pa->base : pb->base,
        pa->ext[0] ? pa->ext : pb->ext,
    };
    size_t n = 1;
    for (const char *part : parts)
        n += strlen(part);
    auto *out = static_cast<char *>(zmalloc(n));
    if (out) {
        out[0] = '\0';
        for (const char *part : parts)
            strcat(out, part);
    }
    zfree(pa);
    return out;
}

char *mkname(char *name, const char *fallback, const char *def, int freename, int freefallback)
{
    const char *a = name ? name : fallback ? fallback : def;
    const char *b = fallback ? fallback : name ? name : def;
    char *ab = mergename(a, b);
    char *out = ab ? mergename(ab, def) : nullptr;
    zfree(ab);
    if (freename) zfree(name);
    if (freefallback) zfree(const_cast<char *>(fallback));
    return out;
}

int blankchk(const char *name)
{
    if (!strchr(name, ' ')) return 0;
    hitkey("You don't really want a blank in the middle\nof the file name do you?", hk_nobell);
    return 1;
}

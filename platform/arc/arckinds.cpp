// The archive kinds the scan opens: ZORVARCHIVES, a list of DOS words.
#include <cctype>
#include <cstring>

#include "platform/arc/arclist.h"
#include "platform/sys/env.h"

namespace
{

struct kindword {
    const char *word; // as ZORVARCHIVES names it
    const char *exts; // the extensions it covers, blank-separated
    arckind kind;
};

constexpr kindword words[] = {
    {"ARC", "ARC", ak_arc},     {"ZIP", "ZIP", ak_zip}, {"LZH", "LZH LHA", ak_lzh},
    {"LHA", "LZH LHA", ak_lzh}, {"7Z", "7Z", ak_7z},    {"TAR", "TAR", ak_tar},
};

constexpr const char *defaultkinds = "ARC,ZIP,LZH";

// True when the blank-separated list holds ext.
bool listed(const char *list, const char *ext)
{
    size_t n = strlen(ext);
    for (const char *p = list; *p;) {
        size_t len = strcspn(p, " ");
        if (len == n && strncmp(p, ext, n) == 0) return true;
        p += len;
        while (*p == ' ')
            p++;
    }
    return false;
}

// True when the word of the list (len bytes at p, any case) is w.
bool sameword(const char *p, size_t len, const char *w)
{
    if (len != strlen(w)) return false;
    for (size_t i = 0; i < len; i++)
        if (toupper(static_cast<unsigned char>(p[i])) != w[i]) return false;
    return true;
}

} // namespace

arckind arc_kindof(const char *ext)
{
    const char *kinds = dos_getenv("ZORVARCHIVES");
    if (!kinds) kinds = defaultkinds;
    for (const char *p = kinds; *p;) {
        while (*p == ',' || *p == ' ')
            p++;
        size_t len = strcspn(p, ", ");
        for (const kindword &w : words)
            if (sameword(p, len, w.word) && listed(w.exts, ext)) return w.kind;
        p += len;
    }
    return ak_none;
}

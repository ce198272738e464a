// The block cursor over a stream: whole blocks taken with fread, handed out
// byte by byte or in runs without a call into the stream per byte.
#include "catalog/dbread.h"

#include <cstring>

int dbfill(dbcursor *c)
{
    if (!c->fp) return EOF; // bytes in memory: there are no more
    c->at = 0;
    c->len = fread(c->blk, 1, dbblock, c->fp);
    if (c->len == 0) return EOF;
    return c->blk[c->at++];
}

bool dbreadslow(dbcursor *c, void *dst, size_t n)
{
    auto *out = static_cast<unsigned char *>(dst);
    while (n > 0) {
        if (c->at == c->len && dbfill(c) != EOF) c->at = 0;
        size_t k = c->len - c->at;
        if (k == 0) return false;
        if (k > n) k = n;
        memcpy(out, c->data + c->at, k);
        c->at += k;
        out += k;
        n -= k;
    }
    return true;
}

void dbrelease(dbcursor *c)
{
    size_t left = c->len - c->at;
    if (left > 0 && c->fp) fseek(c->fp, -static_cast<long>(left), SEEK_CUR);
    c->at = c->len = 0;
}

// The bytes of a line as readstr keeps them: bit 7 cleared, a byte that
// would then be a line feed kept as a blank.
static void keepbytes(char *dst, const unsigned char *src, size_t n)
{
    memcpy(dst, src, n);
    unsigned char high = 0;
    for (size_t i = 0; i < n; i++)
        high |= src[i];
    if (high < 0x80) return;
    for (size_t i = 0; i < n; i++) {
        auto c = static_cast<unsigned char>(src[i] & 0x7F);
        dst[i] = static_cast<char>(c == '\n' ? ' ' : c);
    }
}

char *dbreadstr(char *buf, int room, dbcursor *c)
{
    // A line whole in the block is found and copied in one run; one that
    // crosses into the next block is taken byte by byte. (A line ending
    // before the block does is whole even when its room reaches past it.)
    if (room <= 0) return takeline(buf, room, [c] { return dbgetc(c); });
    size_t avail = c->len - c->at, want = static_cast<size_t>(room);
    const unsigned char *p = c->data + c->at;
    const void *lf = memchr(p, '\n', want < avail ? want : avail);
    if (!lf && want > avail) return takeline(buf, room, [c] { return dbgetc(c); });
    size_t n = lf ? static_cast<size_t>(static_cast<const unsigned char *>(lf) - p) : want;
    size_t kept = n < want ? n : want - 1;
    keepbytes(buf, p, kept);
    buf[kept] = '\0';
    c->at += lf ? n + 1 : want;
    return buf;
}

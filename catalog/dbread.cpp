// The block cursor over a stream: whole blocks taken with fread, handed out
// byte by byte or in runs without a call into the stream per byte.
#include "catalog/dbread.h"

#include <cstdint>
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

void dbkeepbytes(char *dst, const unsigned char *src, size_t n)
{
    memcpy(dst, src, n);
    // Bit 7 looked for eight bytes at a time: most texts are plain ASCII.
    uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        memcpy(&w, src + i, sizeof w);
        high |= w;
    }
    for (; i < n; i++)
        high |= src[i];
    if (!(high & 0x8080808080808080u)) return;
    for (size_t k = 0; k < n; k++) {
        auto c = static_cast<unsigned char>(src[k] & 0x7F);
        dst[k] = static_cast<char>(c == '\n' ? ' ' : c);
    }
}

const unsigned char *dbtakeline(dbcursor *c, int room, size_t *kept)
{
    // A line ending before the block does is whole even when its room
    // reaches past it.
    if (room <= 0) return nullptr;
    size_t avail = c->len - c->at, want = static_cast<size_t>(room);
    const unsigned char *p = c->data + c->at;
    const void *lf = memchr(p, '\n', want < avail ? want : avail);
    if (!lf && want > avail) return nullptr;
    size_t n = lf ? static_cast<size_t>(static_cast<const unsigned char *>(lf) - p) : want;
    *kept = n < want ? n : want - 1;
    c->at += lf ? n + 1 : want;
    return p;
}

char *dbreadstr(char *buf, int room, dbcursor *c)
{
    // A line whole in the block is found and copied in one run; one that
    // crosses into the next block is taken byte by byte.
    size_t kept;
    const unsigned char *p = dbtakeline(c, room, &kept);
    if (!p) return takeline(buf, room, [c] { return dbgetc(c); });
    dbkeepbytes(buf, p, kept);
    buf[kept] = '\0';
    return buf;
}

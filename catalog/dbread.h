// Reading a binary file in blocks: a cursor over a stream's bytes, taken from
// the stream a block at a time (or over a whole file already in memory), and
// the line rule readstr follows.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>

constexpr size_t dbblock = 2048;

// The bytes of one block of the stream and how far they were taken; or, with
// no stream, the bytes of a whole file in memory.
struct dbcursor {
    FILE *fp = nullptr;
    size_t at = 0;                   // next byte of data to give
    size_t len = 0;                  // bytes in data
    const unsigned char *data = blk; // blk, or the bytes in memory
    unsigned char blk[dbblock];
};

// A cursor over n bytes in memory (not copied: they must outlive it).
inline void dbfrommemory(dbcursor *c, const void *bytes, size_t n)
{
    c->fp = nullptr;
    c->data = static_cast<const unsigned char *>(bytes);
    c->at = 0;
    c->len = n;
}

// The next n bytes where they stand, taken, when the cursor holds them
// all; nullptr (nothing taken) when they run into the next block.
inline const unsigned char *dbtake(dbcursor *c, size_t n)
{
    if (c->len - c->at < n) return nullptr;
    const unsigned char *p = c->data + c->at;
    c->at += n;
    return p;
}

// The next block into the cursor. Returns its first byte, or EOF when the
// stream has no more (end of file or a read error; in memory, the end).
int dbfill(dbcursor *c);

// The next byte, or EOF.
inline int dbgetc(dbcursor *c)
{
    return c->at < c->len ? c->data[c->at++] : dbfill(c);
}

// n bytes into dst, across blocks. False when the stream ended first (what
// there was is taken, as fread takes it).
bool dbreadslow(dbcursor *c, void *dst, size_t n);

// n bytes into dst, as dbreadslow.
inline bool dbread(dbcursor *c, void *dst, size_t n)
{
    if (c->len - c->at < n) return dbreadslow(c, dst, n);
    memcpy(dst, c->data + c->at, n);
    c->at += n;
    return true;
}

// Puts the bytes taken from the stream but not given back into the stream,
// so it stands just past the last byte given.
void dbrelease(dbcursor *c);

// A line as readstr reads it, from the bytes next(), which gives EOF at the
// end, hands out.
template <class Next> char *takeline(char *buf, int room, Next next)
{
    int i = 0;
    for (int read = 0; read < room; read++) {
        int c = next();
        if (c == EOF) {
            buf[i] = '\0';
            return nullptr;
        }
        if (c == '\n') break;
        // A byte that would become a line feed when its bit 7 goes is kept as
        // a blank: a line feed inside a text would split it when written back.
        c &= 0x7F;
        if (i < room - 1) buf[i++] = static_cast<char>(c == '\n' ? ' ' : c);
    }
    buf[i] = '\0';
    return buf;
}

// readstr over the cursor.
char *dbreadstr(char *buf, int room, dbcursor *c);

// The next line of room bytes as dbreadstr reads it, where it stands in the
// cursor: its first byte, with *kept the bytes dbreadstr keeps (taken as they
// are, before dbkeepbytes), and the cursor past the line. nullptr, nothing
// taken, when the line runs past what the cursor holds.
const unsigned char *dbtakeline(dbcursor *c, int room, size_t *kept);

// Copies n bytes of a line as readstr keeps them: bit 7 cleared, a byte
// that would then be a line feed kept as a blank.
void dbkeepbytes(char *dst, const unsigned char *src, size_t n);

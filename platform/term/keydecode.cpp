// The key decoder: terminal input bytes to PC key codes, holding at most one
// unfinished sequence or character between feeds.
#include "platform/term/keydecode.h"

#include "platform/sys/cp437.h"
#include "platform/term/keytables.h"

#include <cstring>
#include <new>

namespace
{

constexpr int maxheld = kd_maxseq + 2; // ESC ESC and a whole sequence
constexpr int maxqueue = 64;           // keys decoded beyond the caller's room

} // namespace

struct keydecoder {
    std::vector<termkey> tkeys; // terminfo strings shaped as CSI or SS3 sequences
    std::vector<termkey> odd;   // other terminfo strings starting with ESC
    unsigned char held[maxheld];
    int nheld = 0;
    bool skipping = false; // inside an over-long sequence: drop to its final byte
    uint16_t queue[maxqueue];
    int nqueue = 0;
};

namespace
{

// Where decoded keys go: the caller's array, then the overflow queue, after
// which they are lost as on a PC whose keyboard buffer is full.
struct sink {
    keydecoder *kd;
    uint16_t *out;
    int room;
    int n = 0;

    void put(uint16_t code)
    {
        if (code == 0) return;
        if (kd->nqueue == 0 && n < room)
            out[n++] = code;
        else if (kd->nqueue < maxqueue)
            kd->queue[kd->nqueue++] = code;
    }
};

void drain(keydecoder *kd, sink &s)
{
    int k = 0;
    while (k < kd->nqueue && s.n < s.room)
        s.out[s.n++] = kd->queue[k++];
    memmove(kd->queue, kd->queue + k, size_t(kd->nqueue - k) * sizeof kd->queue[0]);
    kd->nqueue -= k;
}

// A byte below 0x80 that is not ESC.
uint16_t plain_code(unsigned char b)
{
    if (b == 0) return 0x0300; // Ctrl-@ or Ctrl-Space
    if (b == 0x7F || b == 0x08) return 8;
    return b;
}

// A UTF-8 character. Returns the bytes used, 0 when more are needed. Bad
// sequences are dropped up to the first byte that cannot continue them.
int utf8(const unsigned char *p, int n, bool final, sink &s)
{
    unsigned char b = p[0];
    int need = (b >= 0xC2 && b <= 0xDF)   ? 2
               : (b >= 0xE0 && b <= 0xEF) ? 3
               : (b >= 0xF0 && b <= 0xF4) ? 4
                                          : 0;
    if (need == 0) return 1;
    for (int i = 1; i < need && i < n; i++) {
        unsigned char lo = 0x80, hi = 0xBF;
        if (i == 1) { // no over-long forms, no surrogates, nothing above U+10FFFF
            lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
            hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
        }
        if (p[i] < lo || p[i] > hi) return i;
    }
    if (n < need) return final ? n : 0;
    char32_t u = b & (0x7F >> need);
    for (int i = 1; i < need; i++)
        u = (u << 6) | (p[i] & 0x3F);
    int code = unicode_to_cp437(u);
    if (code >= 0x80) s.put(static_cast<uint16_t>(code));
    return need;
}

const termkey *find_tkey(const keydecoder *kd, const unsigned char *p, int len)
{
    for (const termkey &t : kd->tkeys)
        if (static_cast<int>(t.seq.size()) == len && memcmp(t.seq.data(), p, size_t(len)) == 0)
            return &t;
    return nullptr;
}

// A sequence at p (ESC '[' or ESC 'O'); extra holds Alt when an ESC came first.
int sequence(keydecoder *kd, const unsigned char *p, int n, bool final, uint8_t extra, sink &s)
{
    int len = seq_length(p, n);
    if (len == 0) {
        if (n >= kd_maxseq) {
            kd->skipping = true;
            return n;
        }
        if (!final) return 0;
        if (n == 2) { // nothing followed: Alt-[ or Alt-O
            s.put(alt_code(p[1]));
            return 2;
        }
        return n; // cut off by the timeout: dropped
    }
    if (len < 0) {
        if (-len == 2) s.put(alt_code(p[1]));
        return -len;
    }
    const termkey *t = find_tkey(kd, p, len);
    s.put(key_code(t ? t->key : seq_key(p, len), extra));
    return len;
}

// Terminfo strings not shaped like a sequence: matched byte for byte. Returns
// the length matched, 0 for no match, -1 while held bytes could still become one.
int odd_string(const keydecoder *kd, const unsigned char *p, int n, bool final, sink &s)
{
    bool prefix = false;
    for (const termkey &t : kd->odd) {
        int len = static_cast<int>(t.seq.size());
        if (n >= len && memcmp(t.seq.data(), p, size_t(len)) == 0) {
            s.put(key_code(t.key, 0));
            return len;
        }
        if (n < len && memcmp(t.seq.data(), p, size_t(n)) == 0) prefix = true;
    }
    return prefix && !final ? -1 : 0;
}

// ESC and what follows it.
int escape(keydecoder *kd, const unsigned char *p, int n, bool final, sink &s)
{
    if (n == 1) {
        if (!final) return 0;
        s.put(27);
        return 1;
    }
    int r = odd_string(kd, p, n, final, s);
    if (r != 0) return r > 0 ? r : 0;
    unsigned char b = p[1];
    if (b == '[' || b == 'O') return sequence(kd, p, n, final, 0, s);
    // ESC before a whole sequence is Alt with that key (rxvt, xterm's Alt on
    // cursor and function keys); before anything else the ESC is a key.
    if (b == 0x1B) {
        if (n == 2 && !final) return 0;
        if (n >= 3 && (p[2] == '[' || p[2] == 'O') && !(final && n == 3)) {
            r = sequence(kd, p + 1, n - 1, final, km_alt, s);
            return r > 0 ? r + 1 : 0;
        }
        s.put(27);
        return 1;
    }
    uint16_t code = 0;
    if (b == 13)
        code = key_code({kb_enter, km_alt}, 0);
    else if (b == 9)
        code = key_code({kb_tab, km_alt}, 0);
    else if (b == 0x7F || b == 0x08)
        code = key_code({kb_bksp, km_alt}, 0);
    else if (b >= 0x20 && b < 0x7F)
        code = alt_code(b);
    if (code == 0) { // no Alt form: the ESC is a key of its own
        s.put(27);
        return 1;
    }
    s.put(code);
    return 2;
}

// Decodes the key at the start of what is held. Returns the bytes used, or 0
// when more input is needed (never 0 when final).
int step(keydecoder *kd, bool final, sink &s)
{
    const unsigned char *p = kd->held;
    unsigned char b = p[0];
    if (b == 0x1B) return escape(kd, p, kd->nheld, final, s);
    if (b >= 0x80) return utf8(p, kd->nheld, final, s);
    s.put(plain_code(b));
    return 1;
}

void run(keydecoder *kd, bool final, sink &s)
{
    while (kd->nheld > 0) {
        int used = step(kd, final, s);
        if (used == 0) {
            if (kd->nheld < maxheld) return;
            used = kd->nheld; // cannot happen with the limits above; never stall
        }
        kd->nheld -= used;
        memmove(kd->held, kd->held + used, size_t(kd->nheld));
    }
}

// Bytes of an over-long sequence are dropped up to its final byte; anything
// that cannot be part of it ends the skip and is decoded.
bool skipped(keydecoder *kd, unsigned char b)
{
    if (!kd->skipping) return false;
    if (b >= 0x20 && b <= 0x3F) return true;
    kd->skipping = false;
    return b >= 0x40 && b <= 0x7E;
}

} // namespace

keydecoder *kd_new(const char *term)
{
    keydecoder *kd = new (std::nothrow) keydecoder;
    if (kd == nullptr) return nullptr;
    std::vector<termkey> keys;
    load_termkeys(term, keys);
    for (termkey &t : keys) {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(t.seq.data());
        int len = static_cast<int>(t.seq.size());
        bool shaped = len >= 3 && (p[1] == '[' || p[1] == 'O') && seq_length(p, len) == len;
        if (shaped)
            kd->tkeys.push_back(t);
        else if (len < kd_maxseq)
            kd->odd.push_back(t);
    }
    return kd;
}

void kd_free(keydecoder *kd)
{
    delete kd;
}

int kd_feed(keydecoder *kd, const unsigned char *buf, size_t n, uint16_t *out, int room)
{
    sink s{kd, out, room};
    drain(kd, s);
    for (size_t i = 0; i < n; i++) {
        if (skipped(kd, buf[i])) continue;
        kd->held[kd->nheld++] = buf[i];
        run(kd, false, s);
    }
    return s.n;
}

bool kd_pending(const keydecoder *kd)
{
    return kd->nheld > 0 || kd->nqueue > 0 || kd->skipping;
}

int kd_timeout(keydecoder *kd, uint16_t *out, int room)
{
    sink s{kd, out, room};
    drain(kd, s);
    kd->skipping = false;
    run(kd, true, s);
    return s.n;
}

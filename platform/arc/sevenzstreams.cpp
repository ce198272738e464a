// Reading a 7z header's streams: where the packed streams are, the folders
// (coders) that unpack them with their sizes and CRCs, and the files
// (substreams) each folder holds. Every count is checked against the bytes
// left before anything is sized by it.
#include "platform/arc/sevenzhdr.h"

namespace
{

constexpr uint64_t maxcoders = 64; // coders of a folder, streams of a coder

// Reads the rest of a property the reader does not use.
bool skipprop(szbuf &b)
{
    return b.skip(b.number());
}

// Digests(count): which are defined, then a CRC for each defined one.
bool digests(szbuf &b, uint64_t count, std::vector<bool> *has, std::vector<uint32_t> *crc)
{
    if (!b.defined(count, has)) return false;
    crc->assign(has->size(), 0);
    for (size_t i = 0; i < has->size(); i++)
        if ((*has)[i]) (*crc)[i] = b.u32();
    return !b.bad;
}

bool packinfo(szbuf &b, szstreams *s)
{
    s->packpos = b.number();
    uint64_t n = b.number();
    if (b.bad || n > b.left() || n > sz_maxcount) return false; // a size takes a byte at least
    for (uint64_t id = b.number(); id != sz_end && !b.bad; id = b.number()) {
        if (id == sz_size) {
            s->packsizes.clear();
            for (uint64_t i = 0; i < n && !b.bad; i++)
                s->packsizes.push_back(b.number());
        } else if (id == sz_crc) {
            std::vector<bool> has;
            std::vector<uint32_t> crc;
            if (!digests(b, n, &has, &crc)) return false;
        } else if (!skipprop(b))
            return false;
    }
    return !b.bad && s->packsizes.size() == n;
}

bool coder(szbuf &b, szcoder *c)
{
    uint8_t flags = b.byte();
    c->idlen = flags & 0x0F;
    if (flags & 0x80 || c->idlen > sizeof c->id || c->idlen > b.left()) return false;
    for (size_t i = 0; i < c->idlen; i++)
        c->id[i] = b.byte();
    if (flags & 0x10) {
        c->nin = b.number();
        c->nout = b.number();
        if (c->nin > maxcoders || c->nout > maxcoders) return false;
    }
    if (flags & 0x20) {
        uint64_t n = b.number();
        if (b.bad || n > b.left()) return false;
        c->props.assign(b.p + b.at, b.p + b.at + n);
        b.at += size_t(n);
    }
    return !b.bad;
}

// How a folder's coder streams are bound: the packed streams it reads and
// which output is the folder's own (the one no bind pair takes in). Kept
// apart from folder(): written as one function, GCC 12.2 at -O1 and above
// made it refuse every folder of one output (jump threading; the tests of
// 7z's own archives catch it).
bool binds(szbuf &b, uint64_t nin, uint64_t nout, szfolder *f)
{
    if (nout == 0 || nout > maxcoders || nin + 1 < nout || nin + 1 == nout) return false;
    f->nout = nout;
    f->npacked = nin + 1 - nout;
    uint64_t bound = 0; // a bit for each output a bind pair takes in
    for (uint64_t i = 0; i + 1 < nout; i++) {
        uint64_t in = b.number(), out = b.number();
        if (b.bad || in >= nin || out >= nout) return false;
        bound |= uint64_t(1) << out;
    }
    if (f->npacked > 1)
        for (uint64_t i = 0; i < f->npacked; i++)
            if (b.number() >= nin) return false;
    f->mainout = nout;
    for (uint64_t i = 0; i < nout; i++)
        if (!(bound >> i & 1)) f->mainout = i;
    return !b.bad && f->mainout < nout;
}

bool folder(szbuf &b, szfolder *f)
{
    f->ncoders = b.number();
    if (b.bad || f->ncoders == 0 || f->ncoders > maxcoders) return false;
    uint64_t nin = 0, nout = 0;
    for (uint64_t i = 0; i < f->ncoders; i++) {
        szcoder c;
        if (!coder(b, &c)) return false;
        nin += c.nin;
        nout += c.nout;
        if (i == 0) f->first = std::move(c);
    }
    return binds(b, nin, nout, f);
}

bool unpackinfo(szbuf &b, szstreams *s)
{
    if (b.number() != sz_folder) return false;
    uint64_t n = b.number();
    if (b.bad || n > b.left() / 2 || n > sz_maxcount || b.byte() != 0)
        return false; // folders in the header only
    for (uint64_t i = 0; i < n; i++) {
        szfolder f;
        if (!folder(b, &f)) return false;
        s->folders.push_back(std::move(f));
    }
    if (b.number() != sz_unpacksize) return false;
    for (szfolder &f : s->folders)
        for (uint64_t k = 0; k < f.nout; k++) {
            uint64_t v = b.number();
            if (k == f.mainout) f.size = v;
        }
    if (b.bad) return false;
    for (uint64_t id = b.number(); id != sz_end && !b.bad; id = b.number()) {
        if (id == sz_crc) {
            std::vector<bool> has;
            std::vector<uint32_t> crc;
            if (!digests(b, n, &has, &crc)) return false;
            for (size_t i = 0; i < s->folders.size(); i++) {
                s->folders[i].hascrc = has[i];
                s->folders[i].crc = crc[i];
            }
        } else if (!skipprop(b))
            return false;
    }
    return !b.bad;
}

// The sizes of the substreams: all but the last of a folder stored, the
// last what the folder's size leaves.
bool subsizes(szbuf &b, szstreams *s, bool stored)
{
    s->subsize.clear();
    for (const szfolder &f : s->folders) {
        if (f.nsub == 0) continue;
        if (f.nsub > 1 && !stored) return false;
        uint64_t sum = 0;
        for (uint64_t j = 1; j < f.nsub; j++) {
            uint64_t v = b.number();
            if (b.bad || sum + v < sum) return false;
            sum += v;
            s->subsize.push_back(v);
        }
        if (sum > f.size) return false;
        s->subsize.push_back(f.size - sum);
    }
    return true;
}

// The CRC of each substream: a folder of one file that has a CRC of its own
// lends it; the others take theirs from the digests read (if any).
void subcrcs(szstreams *s, const std::vector<bool> &has, const std::vector<uint32_t> &crc)
{
    s->subhas.clear();
    s->subcrc.clear();
    size_t k = 0;
    for (const szfolder &f : s->folders) {
        if (f.nsub == 1 && f.hascrc) {
            s->subhas.push_back(true);
            s->subcrc.push_back(f.crc);
            continue;
        }
        for (uint64_t j = 0; j < f.nsub; j++, k++) {
            s->subhas.push_back(k < has.size() && has[k]);
            s->subcrc.push_back(k < crc.size() ? crc[k] : 0);
        }
    }
}

bool substreams(szbuf &b, szstreams *s)
{
    uint64_t id = b.number();
    for (; !b.bad; id = b.number()) {
        if (id == sz_numunpack) {
            uint64_t total = 0;
            for (szfolder &f : s->folders) {
                f.nsub = b.number();
                total += f.nsub;
                if (f.nsub > sz_maxcount || total > sz_maxcount) return false;
            }
            continue;
        }
        if (id == sz_crc || id == sz_size || id == sz_end) break;
        if (!skipprop(b)) return false;
    }
    if (b.bad || !subsizes(b, s, id == sz_size)) return false;
    if (id == sz_size) id = b.number();
    uint64_t ndigests = 0;
    for (const szfolder &f : s->folders)
        ndigests += f.nsub == 1 && f.hascrc ? 0 : f.nsub;
    std::vector<bool> has;
    std::vector<uint32_t> crc;
    for (; id != sz_end && !b.bad; id = b.number()) {
        if (id == sz_crc) {
            if (!digests(b, ndigests, &has, &crc)) return false;
        } else if (!skipprop(b))
            return false;
    }
    subcrcs(s, has, crc);
    return !b.bad;
}

} // namespace

uint8_t szbuf::byte()
{
    if (bad || at >= n) {
        bad = true;
        return 0;
    }
    return p[at++];
}

uint32_t szbuf::u32()
{
    uint32_t v = 0;
    for (int i = 0; i < 4; i++)
        v |= uint32_t(byte()) << (8 * i);
    return v;
}

uint64_t szbuf::u64()
{
    uint64_t v = 0;
    for (int i = 0; i < 8; i++)
        v |= uint64_t(byte()) << (8 * i);
    return v;
}

uint64_t szbuf::number()
{
    uint8_t first = byte();
    uint8_t mask = 0x80;
    uint64_t v = 0;
    for (int i = 0; i < 8; i++) {
        if ((first & mask) == 0) return v | uint64_t(first & (mask - 1)) << (8 * i);
        v |= uint64_t(byte()) << (8 * i);
        mask = uint8_t(mask >> 1);
    }
    return v;
}

bool szbuf::skip(uint64_t count)
{
    if (bad || count > left()) return !(bad = true);
    at += size_t(count);
    return true;
}

bool szbuf::bits(uint64_t count, std::vector<bool> *out)
{
    if (bad || count > uint64_t(left()) * 8) return !(bad = true);
    out->assign(size_t(count), false);
    for (size_t i = 0; i < count; i++) {
        if (i % 8 == 0) byte();
        (*out)[i] = (p[at - 1] >> (7 - i % 8)) & 1;
    }
    return !bad;
}

bool szbuf::defined(uint64_t count, std::vector<bool> *out)
{
    if (byte() != 0) {
        if (bad || count > sz_maxcount) return !(bad = true);
        out->assign(size_t(count), true);
        return true;
    }
    return bits(count, out);
}

bool sz_streams(szbuf &b, szstreams *s)
{
    uint64_t id = b.number();
    if (id == sz_packinfo) {
        if (!packinfo(b, s)) return false;
        id = b.number();
    }
    if (id == sz_unpackinfo) {
        if (!unpackinfo(b, s)) return false;
        id = b.number();
    }
    if (id == sz_substreams) {
        if (s->folders.empty() || !substreams(b, s)) return false;
        id = b.number();
    } else {
        subsizes(b, s, false);
        subcrcs(s, {}, {});
    }
    return !b.bad && id == sz_end;
}

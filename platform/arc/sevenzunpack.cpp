// Unpacking a 7z archive's packed header: its one folder's packed stream is
// read from the file and decoded by liblzma (LZMA, LZMA2) or taken as it is
// (copy). The output grows only as decoding really gives bytes.
#include <lzma.h>
#include <zlib.h>

#include <cstdlib>

#include "platform/arc/sevenzhdr.h"

namespace
{

constexpr size_t chunk = 1u << 16;

enum method { m_copy, m_lzma, m_lzma2, m_other };

method methodof(const szcoder &c)
{
    const uint8_t *id = c.id;
    if (c.idlen == 1 && id[0] == 0x00) return m_copy;
    if (c.idlen == 1 && id[0] == 0x21) return m_lzma2;
    if (c.idlen == 3 && id[0] == 0x03 && id[1] == 0x01 && id[2] == 0x01) return m_lzma;
    return m_other; // AES among them: an encrypted header
}

bool readat(FILE *fp, uint64_t at, std::vector<uint8_t> *buf)
{
    return fseeko(fp, off_t(at), SEEK_SET) == 0 &&
           fread(buf->data(), 1, buf->size(), fp) == buf->size();
}

// Sets up the decoder; the dictionary is cut to the size wanted, which
// decodes the same and keeps a claimed 4 GB dictionary from being allocated.
bool start(lzma_stream *z, method m, const std::vector<uint8_t> &props, uint64_t want)
{
    lzma_filter f[2] = {{m == m_lzma ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA2, nullptr},
                        {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&f[0], nullptr, props.data(), props.size()) != LZMA_OK) return false;
    lzma_options_lzma *o = static_cast<lzma_options_lzma *>(f[0].options);
    uint32_t least = uint32_t(want < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : want);
    if (o->dict_size > least) o->dict_size = least;
    bool ok = lzma_raw_decoder(z, f) == LZMA_OK;
    free(f[0].options);
    return ok;
}

// Decodes in to exactly want bytes of out.
bool decode(method m, const std::vector<uint8_t> &props, const std::vector<uint8_t> &in,
            uint64_t want, std::vector<uint8_t> *out)
{
    lzma_stream z = LZMA_STREAM_INIT;
    if (!start(&z, m, props, want)) return false;
    z.next_in = in.data();
    z.avail_in = in.size();
    bool ok = true;
    while (ok && out->size() < want) {
        size_t had = out->size(), room = size_t(want - had < chunk ? want - had : chunk);
        size_t inbefore = z.avail_in;
        out->resize(had + room);
        z.next_out = out->data() + had;
        z.avail_out = room;
        lzma_ret r = lzma_code(&z, LZMA_RUN);
        out->resize(had + room - z.avail_out);
        if (r == LZMA_STREAM_END) break;
        ok = r == LZMA_OK && (out->size() > had || z.avail_in < inbefore);
    }
    lzma_end(&z);
    return ok && out->size() == want;
}

} // namespace

bool sz_unpack(FILE *fp, uint64_t size, const szstreams &s, std::vector<uint8_t> *out)
{
    out->clear();
    if (s.folders.size() != 1 || s.packsizes.empty()) return false;
    const szfolder &f = s.folders[0];
    if (f.ncoders != 1 || f.npacked != 1 || f.size > sz_maxheader) return false;
    const szcoder &c = f.first;
    method m = methodof(c);
    uint64_t packed = s.packsizes[0], at = 32 + s.packpos;
    // A packed header is never much bigger than what it unpacks to.
    if (m == m_other || c.nin != 1 || c.nout != 1 || s.packpos > size || at > size ||
        packed > size - at || packed > sz_maxheader + chunk)
        return false;
    std::vector<uint8_t> in(static_cast<size_t>(packed));
    if (!readat(fp, at, &in)) return false;
    if (m == m_copy) {
        if (packed < f.size) return false;
        out->assign(in.begin(), in.begin() + long(f.size));
    } else if (!decode(m, c.props, in, f.size, out))
        return false;
    return !f.hascrc || crc32(0, out->data(), uInt(out->size())) == f.crc;
}

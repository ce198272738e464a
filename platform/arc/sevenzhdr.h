// The pieces of a 7z archive's header the stored-CRC reader works with: a
// bounded reader over header bytes, the streams a header describes, and the
// unpacking of a packed (encoded) header. Internal to platform/arc/.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

// Property IDs of the header.
enum szid : uint64_t {
    sz_end = 0x00,
    sz_header = 0x01,
    sz_archiveprops = 0x02,
    sz_additional = 0x03,
    sz_main = 0x04,
    sz_files = 0x05,
    sz_packinfo = 0x06,
    sz_unpackinfo = 0x07,
    sz_substreams = 0x08,
    sz_size = 0x09,
    sz_crc = 0x0A,
    sz_folder = 0x0B,
    sz_unpacksize = 0x0C,
    sz_numunpack = 0x0D,
    sz_emptystream = 0x0E,
    sz_emptyfile = 0x0F,
    sz_anti = 0x10,
    sz_name = 0x11,
    sz_mtime = 0x14,
    sz_encoded = 0x17,
};

// Header bytes read front to back. A read past the end sets bad and gives
// 0, so a parser checks bad once after a run of reads.
struct szbuf {
    const uint8_t *p = nullptr;
    size_t n = 0, at = 0;
    bool bad = false;

    size_t left() const { return bad ? 0 : n - at; }
    uint8_t byte();
    uint32_t u32();
    uint64_t u64();
    uint64_t number(); // the header's variable-length number
    bool skip(uint64_t count);
    // count bits, first bit the top one of its byte.
    bool bits(uint64_t count, std::vector<bool> *out);
    // The "all defined" byte, then bits when it is 0.
    bool defined(uint64_t count, std::vector<bool> *out);
};

struct szcoder {
    uint8_t id[8] = {};
    size_t idlen = 0;
    std::vector<uint8_t> props;
    uint64_t nin = 1, nout = 1;
};

// A folder as far as it is needed: only its first coder is kept (a packed
// header is read only when that is its one coder).
struct szfolder {
    uint64_t ncoders = 0;
    szcoder first;
    uint64_t nout = 0, mainout = 0; // coder outputs, the one that is the folder's
    uint64_t npacked = 1;           // packed streams the folder reads
    uint64_t size = 0;              // the size of its final output
    bool hascrc = false;
    uint32_t crc = 0;
    uint64_t nsub = 1; // files (substreams) packed in it
};

struct szstreams {
    uint64_t packpos = 0;
    std::vector<uint64_t> packsizes;
    std::vector<szfolder> folders;
    // One per substream, folder by folder.
    std::vector<uint64_t> subsize;
    std::vector<bool> subhas;
    std::vector<uint32_t> subcrc;
};

// The most a header may claim anywhere (files, folders, substreams, decoded
// bytes): far beyond any archive a catalogue holds members of.
constexpr uint64_t sz_maxcount = 1u << 18;
constexpr uint64_t sz_maxheader = 16u << 20;

// Reads StreamsInfo up to and including its end byte. False when it is
// damaged or uses what this reader does not (external folders).
bool sz_streams(szbuf &b, szstreams *s);

// Unpacks the one folder of an encoded header's streams from the archive
// open on fp (size bytes long) into out, checking its CRC when it has one.
// False when it is damaged, packed by a coder other than copy, LZMA or LZMA2
// (an encrypted header among them), or bigger than sz_maxheader.
bool sz_unpack(FILE *fp, uint64_t size, const szstreams &s, std::vector<uint8_t> *out);

// Checksums of bytes: CRC-32 (zlib), MD5 and SHA-1 (OpenSSL's libcrypto),
// all of them made in one pass over the bytes, and the hex form of a digest.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct sums {
    uint32_t crc32 = 0;
    uint8_t md5[16] = {};
    uint8_t sha1[20] = {};
    bool hasmd5 = false;  // file sums carry CRC-32 and SHA-1 only
    bool hassha1 = false; // an archive member has only the CRC-32 its archive stores
};

// A running checksum: bytes added in pieces, the sums at the end.
struct hasher {
    explicit hasher(bool withmd5);
    ~hasher();
    hasher(const hasher &) = delete;
    hasher &operator=(const hasher &) = delete;
    void add(const void *p, size_t n);
    // The sums of everything added; the hasher starts again empty.
    void finish(sums *out);

  private:
    struct state;
    state *st;
};

// Whether libcrypto, loaded by the first sum made, is there. Without it a
// sum carries only its CRC-32 (neither hassha1 nor hasmd5 is set) and
// hash_hostfile fails with ELIBACC.
bool hash_libready();

// The name libcrypto is loaded by, for messages.
const char *hash_libname();

// The sums of one block of bytes.
sums hash_bytes(const void *p, size_t n, bool withmd5);

// The sums of a host file's bytes from offset on (length bytes, or to the end
// when length is UINT64_MAX): 0, or the errno that ended the read.
int hash_hostfile(const std::string &path, uint64_t offset, uint64_t length, bool withmd5,
                  sums *out);

// Lower-case hex of n bytes.
std::string hexof(const uint8_t *p, size_t n);
// Eight lower-case hex digits of a CRC-32.
std::string hexcrc(uint32_t crc);

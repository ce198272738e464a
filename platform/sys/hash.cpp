// Checksums through zlib's crc32 and libcrypto's EVP digests, in one pass.
#include "platform/sys/hash.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <zlib.h>

struct hasher::state {
    bool withmd5;
    uLong crc = crc32(0L, Z_NULL, 0);
    EVP_MD_CTX *md5 = nullptr;
    EVP_MD_CTX *sha1 = nullptr;

    explicit state(bool m) : withmd5(m) { start(); }
    ~state()
    {
        EVP_MD_CTX_free(md5);
        EVP_MD_CTX_free(sha1);
    }
    void start()
    {
        crc = crc32(0L, Z_NULL, 0);
        if (!sha1) sha1 = EVP_MD_CTX_new();
        EVP_DigestInit_ex(sha1, EVP_sha1(), nullptr);
        if (withmd5) {
            if (!md5) md5 = EVP_MD_CTX_new();
            EVP_DigestInit_ex(md5, EVP_md5(), nullptr);
        }
    }
};

// The system's crypto configuration is not read: the sums need only the
// built-in digests, and reading it cost every command a millisecond, the
// ones that make no sums too.
void hash_libinit()
{
    OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
}

hasher::hasher(bool withmd5) : st(new state(withmd5)) {}

hasher::~hasher()
{
    delete st;
}

void hasher::add(const void *p, size_t n)
{
    const auto *b = static_cast<const Bytef *>(p);
    // zlib takes lengths as uInt: feed it in pieces that fit.
    for (size_t done = 0; done < n;) {
        size_t k = n - done > (1u << 30) ? (1u << 30) : n - done;
        st->crc = crc32(st->crc, b + done, static_cast<uInt>(k));
        done += k;
    }
    EVP_DigestUpdate(st->sha1, p, n);
    if (st->withmd5) EVP_DigestUpdate(st->md5, p, n);
}

void hasher::finish(sums *out)
{
    *out = sums{};
    out->crc32 = static_cast<uint32_t>(st->crc);
    unsigned len = 0;
    EVP_DigestFinal_ex(st->sha1, out->sha1, &len);
    out->hassha1 = true;
    if (st->withmd5) {
        EVP_DigestFinal_ex(st->md5, out->md5, &len);
        out->hasmd5 = true;
    }
    st->start();
}

sums hash_bytes(const void *p, size_t n, bool withmd5)
{
    hasher h(withmd5);
    h.add(p, n);
    sums s;
    h.finish(&s);
    return s;
}

int hash_hostfile(const std::string &path, uint64_t offset, uint64_t length, bool withmd5,
                  sums *out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    constexpr size_t block = 1 << 20;
    std::unique_ptr<uint8_t[]> buf(new uint8_t[block]);
    hasher h(withmd5);
    uint64_t at = offset, left = length;
    int rc = 0;
    while (left > 0) {
        size_t want = left < block ? size_t(left) : block;
        ssize_t got = ::pread(fd, buf.get(), want, off_t(at));
        if (got < 0) {
            if (errno == EINTR) continue;
            rc = errno;
            break;
        }
        if (got == 0) {
            if (length != UINT64_MAX) rc = EIO; // shorter than the range asked for
            break;
        }
        h.add(buf.get(), size_t(got));
        at += uint64_t(got);
        if (length != UINT64_MAX) left -= uint64_t(got);
    }
    ::close(fd);
    if (rc == 0) h.finish(out);
    return rc;
}

std::string hexof(const uint8_t *p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s(n * 2, '0');
    for (size_t i = 0; i < n; i++) {
        s[2 * i] = digits[p[i] >> 4];
        s[2 * i + 1] = digits[p[i] & 15];
    }
    return s;
}

std::string hexcrc(uint32_t crc)
{
    char b[9];
    snprintf(b, sizeof b, "%08x", crc);
    return b;
}

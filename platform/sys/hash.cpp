// Checksums through zlib's crc32 and libcrypto's EVP digests, in one pass.
// libcrypto is loaded when the first sum is made: most runs make none, and
// binding its symbols cost every start a large part of its time.
#include "platform/sys/hash.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <zlib.h>

#ifndef ZORV_CRYPTO_SONAME
#define ZORV_CRYPTO_SONAME "libcrypto.so.3"
#endif

namespace
{

// The calls made into libcrypto.
#define ZORV_CRYPTO_CALLS(X)                                                                       \
    X(OPENSSL_init_crypto)                                                                         \
    X(EVP_MD_CTX_new)                                                                              \
    X(EVP_MD_CTX_free)                                                                             \
    X(EVP_DigestInit_ex)                                                                           \
    X(EVP_DigestUpdate)                                                                            \
    X(EVP_DigestFinal_ex)                                                                          \
    X(EVP_md5)                                                                                     \
    X(EVP_sha1)

struct cryptolib {
#define ZORV_CRYPTO_POINTER(f) decltype(&::f) f = nullptr;
    ZORV_CRYPTO_CALLS(ZORV_CRYPTO_POINTER)
#undef ZORV_CRYPTO_POINTER
};

bool loadcrypto(cryptolib *c)
{
    // Never unloaded: the pointers stay good for the life of the process.
    void *lib = dlopen(ZORV_CRYPTO_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    bool all = true;
#define ZORV_CRYPTO_FIND(f)                                                                        \
    c->f = reinterpret_cast<decltype(&::f)>(dlsym(lib, #f));                                       \
    all = all && c->f;
    ZORV_CRYPTO_CALLS(ZORV_CRYPTO_FIND)
#undef ZORV_CRYPTO_FIND
    // The system's crypto configuration is not read: the sums need only the
    // built-in digests. No clean-up at exit either: the library may be
    // loaded on a worker thread, after the pool whose threads each hold
    // some of its state, and a clean-up registered then would run before
    // the pool's threads have ended; the threads' state goes as each ends.
    return all && c->OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT,
                                         nullptr) == 1;
}

// libcrypto, loaded by the first caller (on any thread); nullptr when it
// cannot be loaded.
const cryptolib *crypto()
{
    static cryptolib c;
    static const bool loaded = loadcrypto(&c);
    return loaded ? &c : nullptr;
}

} // namespace

struct hasher::state {
    bool withmd5;
    const cryptolib *lib = crypto();
    uLong crc = crc32(0L, Z_NULL, 0);
    EVP_MD_CTX *md5 = nullptr;
    EVP_MD_CTX *sha1 = nullptr;

    explicit state(bool m) : withmd5(m) { start(); }
    ~state()
    {
        if (!lib) return;
        lib->EVP_MD_CTX_free(md5);
        lib->EVP_MD_CTX_free(sha1);
    }
    void start()
    {
        crc = crc32(0L, Z_NULL, 0);
        if (!lib) return;
        if (!sha1) sha1 = lib->EVP_MD_CTX_new();
        if (sha1 && lib->EVP_DigestInit_ex(sha1, lib->EVP_sha1(), nullptr) != 1) {
            lib->EVP_MD_CTX_free(sha1);
            sha1 = nullptr;
        }
        if (withmd5) {
            if (!md5) md5 = lib->EVP_MD_CTX_new();
            if (md5 && lib->EVP_DigestInit_ex(md5, lib->EVP_md5(), nullptr) != 1) {
                lib->EVP_MD_CTX_free(md5);
                md5 = nullptr;
            }
        }
    }
};

bool hash_libready()
{
    return crypto() != nullptr;
}

const char *hash_libname()
{
    return ZORV_CRYPTO_SONAME;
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
    if (st->sha1) st->lib->EVP_DigestUpdate(st->sha1, p, n);
    if (st->md5) st->lib->EVP_DigestUpdate(st->md5, p, n);
}

void hasher::finish(sums *out)
{
    *out = sums{};
    out->crc32 = static_cast<uint32_t>(st->crc);
    unsigned len = 0;
    if (st->sha1) out->hassha1 = st->lib->EVP_DigestFinal_ex(st->sha1, out->sha1, &len) == 1;
    if (st->md5) out->hasmd5 = st->lib->EVP_DigestFinal_ex(st->md5, out->md5, &len) == 1;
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
    if (!hash_libready()) return ELIBACC;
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

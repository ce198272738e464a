// Compressed disk images: gzip through zlib, ZIP and 7z through the archive
// library, each unpacked piece by piece so that no claimed size is trusted.
#include "platform/drives/packimg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <zlib.h>

#include "platform/arc/arcapi.h"
#include "platform/drives/drvsrc.h"

namespace
{

constexpr size_t chunk = 64 * 1024;

// The first n bytes of a regular file (fewer when it is shorter, none for
// anything else: a FIFO would wait for a writer).
size_t head(const std::string &path, uint8_t *buf, size_t n)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    size_t got = fread(buf, 1, n, f);
    fclose(f);
    return got;
}

// A reader of ZIP and 7z archives on the file, or nullptr.
archive *openarchive(const std::string &path)
{
    if (!la_load()) return nullptr;
    archive *a = la::archive_read_new();
    if (!a) return nullptr;
    la::archive_read_support_format_zip(a);
    la::archive_read_support_format_7zip(a);
    if (la::archive_read_open_filename(a, path.c_str(), 16 * 1024) != ARCHIVE_OK) {
        la::archive_read_free(a);
        return nullptr;
    }
    return a;
}

// Appends bytes to out within the budget: false when it would exceed it.
bool take(std::vector<uint8_t> *out, const void *p, size_t n)
{
    if (out->size() + n > packimg_budget) return false;
    auto *b = static_cast<const uint8_t *>(p);
    out->insert(out->end(), b, b + n);
    return true;
}

int loadgzip(const std::string &path, std::vector<uint8_t> *out)
{
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return abserr_badmedia;
    gzbuffer(f, chunk);
    std::vector<uint8_t> buf(chunk);
    int rc = 0;
    for (;;) {
        int n = gzread(f, buf.data(), unsigned(buf.size()));
        if (n < 0 || (n > 0 && !take(out, buf.data(), size_t(n)))) {
            rc = abserr_badmedia;
            break;
        }
        if (n == 0) {
            int err = Z_OK;
            gzerror(f, &err);
            if (err != Z_OK) rc = abserr_badmedia; // truncated or corrupt
            break;
        }
    }
    gzclose_r(f);
    return rc;
}

int loadmember(const std::string &path, const std::string &member, std::vector<uint8_t> *out)
{
    archive *a = openarchive(path);
    if (!a) return abserr_badmedia;
    int rc = abserr_badmedia;
    archive_entry *e;
    for (size_t n = 0; n <= packimg_maxmembers && la::archive_read_next_header(a, &e) == ARCHIVE_OK;
         n++) {
        const char *name = la::archive_entry_pathname(e);
        if (la::archive_entry_filetype(e) != AE_IFREG || !name || member != name) continue;
        if (la::archive_entry_size_is_set(e) &&
            uint64_t(la::archive_entry_size(e)) > packimg_budget)
            break; // claims more than the budget: never allocated
        std::vector<uint8_t> buf(chunk);
        for (;;) {
            la_ssize_t got = la::archive_read_data(a, buf.data(), buf.size());
            if (got == 0) {
                rc = 0;
                break;
            }
            if (got < 0 || !take(out, buf.data(), size_t(got))) break;
        }
        break;
    }
    la::archive_read_free(a);
    return rc;
}

} // namespace

bool packimg_maybearchive(const std::string &path)
{
    uint8_t m[6] = {};
    return packimg_archivehead(m, head(path, m, sizeof m));
}

bool packimg_archivehead(const uint8_t *m, size_t n)
{
    static const uint8_t sevenz[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
    return (n >= 4 && m[0] == 'P' && m[1] == 'K' && m[2] < 9 && m[3] < 9) ||
           (n >= 6 && memcmp(m, sevenz, 6) == 0);
}

packkind packimg_kind(const std::string &path)
{
    uint8_t m[6] = {};
    return packimg_kindhead(path, m, head(path, m, sizeof m));
}

packkind packimg_kindhead(const std::string &path, const uint8_t *m, size_t n)
{
    if (n >= 3 && m[0] == 0x1F && m[1] == 0x8B && m[2] == 8) return packkind::gzip;
    if (!packimg_archivehead(m, n)) return packkind::none;
    archive *a = openarchive(path);
    if (!a) return packkind::none;
    archive_entry *e;
    int r = la::archive_read_next_header(a, &e);
    la::archive_read_free(a);
    return r == ARCHIVE_OK || r == ARCHIVE_WARN || r == ARCHIVE_EOF ? packkind::archive
                                                                    : packkind::none;
}

int packimg_members(const std::string &path, std::vector<std::string> *names)
{
    names->clear();
    archive *a = openarchive(path);
    if (!a) return abserr_badmedia;
    archive_entry *e;
    int r;
    size_t entries = 0; // folders and links count too: the walk stays bounded
    while ((r = la::archive_read_next_header(a, &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const char *name = la::archive_entry_pathname(e);
        if (la::archive_entry_filetype(e) == AE_IFREG && name) names->push_back(name);
        if (++entries > packimg_maxmembers) break;
    }
    la::archive_read_free(a);
    if (r == ARCHIVE_FATAL || names->empty() || entries > packimg_maxmembers) {
        names->clear();
        return abserr_badmedia;
    }
    std::sort(names->begin(), names->end());
    return 0;
}

int packimg_load(const std::string &path, packkind kind, const std::string &member,
                 std::vector<uint8_t> *out)
{
    out->clear();
    int rc = kind == packkind::gzip      ? loadgzip(path, out)
             : kind == packkind::archive ? loadmember(path, member, out)
                                         : abserr_badmedia;
    if (rc != 0) {
        out->clear();
        out->shrink_to_fit();
    }
    return rc;
}

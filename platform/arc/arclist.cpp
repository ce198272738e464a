// Archive member headers through libarchive over a DOS file stream: the
// stream is read, sought and skipped by callbacks, member data is skipped,
// never unpacked, and each member's name becomes an 8.3 alias.
#include "platform/arc/arclist.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/arc/arcapi.h"
#include "platform/sys/clock.h"
#include "platform/drives/hostname.h"

namespace
{

// The stream under libarchive, its read buffer, and how much the next read
// asks for: little right after a seek (a ZIP's local header is all that is
// wanted there), more with each read that follows.
struct source {
    FILE *fp;
    size_t chunk;
    char buf[16384];
};

la_ssize_t readcb(struct archive *, void *data, const void **out)
{
    source *s = static_cast<source *>(data);
    *out = s->buf;
    size_t n = fread(s->buf, 1, s->chunk, s->fp);
    s->chunk = std::min(s->chunk * 2, sizeof s->buf);
    return ferror(s->fp) ? -1 : static_cast<la_ssize_t>(n);
}

la_int64_t seekcb(struct archive *, void *data, la_int64_t off, int whence)
{
    source *s = static_cast<source *>(data);
    if (fseeko(s->fp, static_cast<off_t>(off), whence) != 0) return ARCHIVE_FATAL;
    s->chunk = 512;
    return static_cast<la_int64_t>(ftello(s->fp));
}

// Skips forward, never past the end of the file.
la_int64_t skipcb(struct archive *, void *data, la_int64_t n)
{
    source *s = static_cast<source *>(data);
    off_t here = ftello(s->fp);
    if (here < 0 || fseeko(s->fp, 0, SEEK_END) != 0) return 0;
    off_t end = ftello(s->fp);
    off_t to = end - here < n ? end : here + static_cast<off_t>(n);
    if (fseeko(s->fp, to, SEEK_SET) != 0) return 0;
    return static_cast<la_int64_t>(to - here);
}

void support(struct archive *a, arckind kind)
{
    switch (kind) {
    case ak_zip:
        // The central directory when the file has one; a file cut short
        // before it is read header by header.
        la::archive_read_support_format_zip_seekable(a);
        la::archive_read_support_format_zip_streamable(a);
        break;
    case ak_lzh:
        la::archive_read_support_format_lha(a);
        break;
    case ak_7z:
        la::archive_read_support_format_7zip(a);
        break;
    case ak_tar:
        la::archive_read_support_format_tar(a);
        break;
    default:
        break;
    }
}

// A member as read: its folder inside the archive and its own name (UTF-8).
struct member {
    std::string folder, name;
    arcentry e;
};

// The length of the UTF-8 sequence a lead byte begins, 0 for no lead byte.
size_t seqlen(unsigned char c)
{
    return c < 0x80             ? 1
           : (c & 0xE0) == 0xC0 ? 2
           : (c & 0xF0) == 0xE0 ? 3
           : (c & 0xF8) == 0xF0 ? 4
                                : 0;
}

bool validutf8(const std::string &s)
{
    for (size_t i = 0; i < s.size();) {
        size_t n = seqlen(static_cast<unsigned char>(s[i]));
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; k++)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// The stored path of an entry as UTF-8: bytes that are not UTF-8 are taken
// as code page 437, the DOS archivers' own.
std::string entrypath(struct archive_entry *e)
{
    const char *p = la::archive_entry_pathname_utf8(e);
    if (!p) p = la::archive_entry_pathname(e);
    std::string s = p ? p : "";
    return validutf8(s) ? s : cp437_to_host(s);
}

// Splits a path at its last separator (/ or \); false for a folder entry.
bool splitpath(std::string path, std::string *folder, std::string *name)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path.back() == '/') return false;
    size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? "" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !name->empty();
}

// The member of an entry; false for a folder.
bool takeentry(struct archive_entry *e, member *m)
{
    if (la::archive_entry_filetype(e) == AE_IFDIR) return false;
    if (!splitpath(entrypath(e), &m->folder, &m->name)) return false;
    m->e = arcentry{};
    la_int64_t size = la::archive_entry_size_is_set(e) ? la::archive_entry_size(e) : 0;
    m->e.size = size < 0 ? 0 : size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
    dosstamp(la::archive_entry_mtime_is_set(e) ? la::archive_entry_mtime(e) : 0, &m->e.date,
             &m->e.time);
    return true;
}

// The 8.3 names of the members, folder by folder as dosnames makes them for
// one host folder (its names in byte order).
void aliases(std::vector<member> &ms)
{
    std::map<std::string, std::vector<size_t>> byfolder;
    for (size_t i = 0; i < ms.size(); i++)
        byfolder[ms[i].folder].push_back(i);
    for (auto &[folder, idx] : byfolder) {
        std::stable_sort(idx.begin(), idx.end(),
                         [&](size_t x, size_t y) { return ms[x].name < ms[y].name; });
        std::vector<std::string> names;
        for (size_t i : idx)
            names.push_back(ms[i].name);
        std::vector<std::string> dos = dosnames(names);
        for (size_t k = 0; k < idx.size(); k++)
            snprintf(ms[idx[k]].e.name, sizeof ms[idx[k]].e.name, "%s", dos[k].c_str());
    }
}

// Reads up to most members; the status says how the list ended.
arcstatus readall(struct archive *a, unsigned most, std::vector<member> *ms)
{
    for (;;) {
        if (ms->size() >= most) return al_ok;
        struct archive_entry *e;
        int rc = la::archive_read_next_header(a, &e);
        if (rc == ARCHIVE_EOF) return al_ok;
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN)
            return la::archive_format(a) == 0 ? al_foreign : al_bad;
        member m;
        if (takeentry(e, &m)) ms->push_back(m);
        if (la::archive_read_data_skip(a) != ARCHIVE_OK) return al_bad;
    }
}

// With TZ unset, the C library looks the local zone file up again at every
// conversion from local time (libarchive makes one for each ZIP member's
// DOS time): for one archive the zone is named once, the same file TZ unset
// stands for, and TZ is unset again afterwards.
struct zonepin {
    bool pinned = false;
    zonepin()
    {
        if (getenv("TZ")) return;
        pinned = setenv("TZ", ":/etc/localtime", 1) == 0;
        tzset();
    }
    ~zonepin()
    {
        if (!pinned) return;
        unsetenv("TZ");
        tzset();
    }
};

} // namespace

arcstatus arclist(FILE *fp, arckind kind, unsigned most, arctake take, void *ctx)
{
    if (!la_load()) return al_nolib;
    if (fseeko(fp, 0, SEEK_SET) != 0) return al_bad;
    struct archive *a = la::archive_read_new();
    if (!a) return al_bad;
    support(a, kind);
    source *s = new source{fp, sizeof s->buf, {}};
    la::archive_read_set_seek_callback(a, seekcb);
    std::vector<member> ms;
    arcstatus st;
    zonepin zone;
    if (la::archive_read_open2(a, s, nullptr, readcb, skipcb, nullptr) != ARCHIVE_OK)
        st = la::archive_format(a) == 0 ? al_foreign : al_bad;
    else
        st = readall(a, most, &ms);
    la::archive_read_free(a);
    delete s;
    aliases(ms);
    for (const member &m : ms)
        if (take(m.e, ctx)) return al_ok;
    return st;
}

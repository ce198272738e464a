// Reading a disk's files for their checksums: the items, the walk, and the
// reads in batches the workers hash.
#include "index/sumdisk.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "console/names.h"
#include "index/scan.h"
#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/arc/sevenzcrc.h"
#include "platform/arc/zipcrc.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/workers.h"

namespace
{

constexpr uint8_t keepbits = fa_rdonly | fa_arch;
// Files are read into batches of about this many bytes for one worker; a
// bigger file is hashed as it is read.
constexpr size_t batchbytes = 4u << 20;

std::string pathof(char letter, const std::string &dir, const std::string &file)
{
    std::string p(1, letter);
    p += ':';
    if (dir != "Root") p += dir;
    return p + "\\" + file;
}

// The bytes of several files, hashed together by one worker.
struct batch {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<size_t, size_t>> spans; // offset, length per item
    std::vector<size_t> items;
};

void submit(diskjob *job, std::shared_ptr<batch> &b)
{
    if (!b || b->items.empty()) return;
    std::shared_ptr<batch> mine = std::move(b);
    b.reset();
    workers_run([job, mine] {
        for (size_t i = 0; i < mine->items.size(); i++) {
            sumresult &r = job->results[mine->items[i]];
            r.s =
                hash_bytes(mine->bytes.data() + mine->spans[i].first, mine->spans[i].second, false);
            r.ok = true;
        }
    });
}

// Reads item k whole into the batch (or hashes a big one as it is read).
// Returns false after a message when it cannot be read.
bool readitem(diskjob *job, size_t k, std::shared_ptr<batch> &b)
{
    const sumitem &it = job->items[k];
    int err = 0;
    FILE *fp = dos_fopen(it.path.c_str(), "rb", &err);
    if (!fp) {
        job->failed.push_back(it.path + (err == doserr_nofile || err == doserr_nopath
                                             ? ": not found, no sum"
                                             : ": cannot be opened, no sum"));
        return false;
    }
    bool ok = true;
    if (it.size > batchbytes) {
        hasher h(false);
        std::vector<uint8_t> buf(1u << 20);
        uint64_t got = 0;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), fp)) > 0) {
            h.add(buf.data(), n);
            got += n;
        }
        ok = !ferror(fp) && got == it.size;
        if (ok) {
            h.finish(&job->results[k].s);
            job->results[k].ok = true;
        }
    } else {
        if (!b) b = std::make_shared<batch>();
        size_t at = b->bytes.size();
        b->bytes.resize(at + it.size + 1);
        size_t n = fread(b->bytes.data() + at, 1, size_t(it.size) + 1, fp);
        ok = !ferror(fp) && n == it.size;
        b->bytes.resize(at + (ok ? it.size : 0));
        if (ok) {
            b->spans.emplace_back(at, it.size);
            b->items.push_back(k);
            if (b->bytes.size() >= batchbytes) submit(job, b);
        }
    }
    fclose(fp);
    if (!ok) job->failed.push_back(it.path + ": cannot be read whole, no sum");
    return ok;
}

// The entries of one directory: its plain files as items, its subdirectory
// names. Returns 0 or a DOS error.
int searchdir(char letter, const std::string &dir, std::vector<sumitem> *files,
              std::vector<std::string> *subdirs)
{
    std::string spec = pathof(letter, dir, "*.*");
    dosdta d;
    dos_setdta(&d);
    int err = dos_findfirst(spec.c_str(), fa_dir);
    for (; err == 0; dos_setdta(&d), err = dos_findnext()) {
        if (d.name[0] == '.') continue;
        cleanfound(d.name);
        if ((d.attr | keepbits) == (fa_dir | keepbits)) {
            subdirs->push_back(d.name);
            continue;
        }
        if ((d.attr | keepbits) != keepbits) continue;
        sumitem it;
        splitfound(d.name, it.name, it.ext);
        it.dir = dir;
        it.path = pathof(letter, dir, d.name);
        it.size = d.size;
        it.date = d.date;
        it.time = d.time;
        files->push_back(std::move(it));
    }
    return err == doserr_nomore || err == doserr_nofile ? 0 : err;
}

void walk(char letter, const std::string &dir, std::vector<sumitem> *out, int depth)
{
    std::vector<std::string> subdirs;
    if (searchdir(letter, dir, out, &subdirs) != 0 || depth > 64) return;
    for (const std::string &s : subdirs) {
        std::string below = (dir == "Root" ? "" : dir) + "\\" + s;
        if (below.size() + 2 + 4 >= size_t(pathbufsize)) continue; // the scan skips it too
        walk(letter, below, out, depth + 1);
    }
}

} // namespace

int walkitems(char letter, std::vector<sumitem> *out)
{
    std::vector<std::string> subdirs;
    std::vector<sumitem> root;
    int rc = searchdir(letter, "Root", &root, &subdirs);
    if (rc != 0) return rc;
    out->insert(out->end(), root.begin(), root.end());
    for (const std::string &s : subdirs)
        walk(letter, "\\" + s, out, 1);
    return 0;
}

void sumitems(char letter, diskjob *job)
{
    job->results.assign(job->items.size(), sumresult{});
    imageinfo info;
    job->imagerc = drive_image(letter - 'A', &info);
    if (job->imagerc == 0) {
        job->imagepath = info.path;
        workers_run([job, info] { job->imageerr = image_sums(info, &job->image); });
    }
    std::shared_ptr<batch> b;
    for (size_t k = 0; k < job->items.size(); k++)
        readitem(job, k, b);
    submit(job, b);
}

void membercrcs(const catalogue &c, int disk, char letter,
                std::vector<std::pair<uint16_t, uint32_t>> *out)
{
    std::map<uint16_t, std::vector<uint16_t>> byarchive;
    for (uint16_t i = 0; i < c.nf; i++) {
        const filerec &f = c.filetab[i];
        if (!(f.disk & arcmember) || (f.disk & ~arcmember) != disk || f.sub >= c.nf) continue;
        const filerec &a = c.filetab[f.sub];
        if ((a.disk & arcmember) || a.sub >= c.ns ||
            (strcmp(a.ext, "ZIP") != 0 && strcmp(a.ext, "7Z") != 0))
            continue;
        byarchive[f.sub].push_back(i);
    }
    for (auto &[arc, members] : byarchive) {
        const filerec &a = c.filetab[arc];
        std::string dir = a.sub == 0 ? "Root" : c.subpath[a.sub];
        FILE *fp = dos_fopen(pathof(letter, dir, std::string(a.name) + "." + a.ext).c_str(), "rb");
        if (!fp) continue;
        std::vector<zipcrc> z;
        int rc = strcmp(a.ext, "7Z") == 0 ? sevenz_crcs(fp, &z) : zip_crcs(fp, &z);
        fclose(fp);
        if (rc != 0) continue;
        for (uint16_t m : members) {
            const filerec &f = c.filetab[m];
            std::string name = std::string(f.name) + (f.ext[0] ? std::string(".") + f.ext : "");
            const zipcrc *hit = nullptr;
            int n = 0;
            for (const zipcrc &e : z)
                if (e.name == name && e.size == f.size) hit = &e, n++;
            if (n == 1) out->emplace_back(m, hit->crc);
        }
    }
}

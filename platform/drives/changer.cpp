// Disk changers: a list of images for one drive (an archive of several
// images gives each of them). The hot key puts the next one in (wrapping
// after the last); a missing image is an empty drive.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/drives/drivemap.h"
#include "platform/drives/packimg.h"

namespace
{

struct changer : drvsrc {
    std::vector<std::pair<std::string, std::string>> paths; // file, archive member
    bool ro;
    size_t cur = 0;
    drvsrc *disk = nullptr; // the image inserted now, opened on first use

    changer(const std::vector<std::string> &p, bool ro_) : ro(ro_)
    {
        for (const std::string &f : p)
            for (auto &i : images_of(f))
                paths.push_back(i);
    }
    ~changer() override { delete disk; }

    // The inserted image, or nullptr for an empty list.
    drvsrc *in()
    {
        if (!disk && cur < paths.size())
            disk = fatimg_new(paths[cur].first, 0, ro, paths[cur].second);
        return disk;
    }

    bool fixed() const override { return false; }
    int ready() override { return in() ? disk->ready() : abserr_notready; }
    int sharedlist(const dospath &dir, std::shared_ptr<const std::vector<dosentry>> *out) override
    {
        return in() ? disk->sharedlist(dir, out) : doserr_nopath;
    }
    int absread(uint32_t sector, void *buf) override
    {
        return in() ? disk->absread(sector, buf) : abserr_notready;
    }
    int space(diskspace *out) override { return in() ? disk->space(out) : doserr_notready; }
    int getlabel(dosentry *out) override { return in() ? disk->getlabel(out) : doserr_notready; }
    int putlabel(const char label[11]) override
    {
        return in() ? disk->putlabel(label) : doserr_notready;
    }
    FILE *open(const dospath &path, const char *mode, int *err) override
    {
        if (in()) return disk->open(path, mode, err);
        *err = doserr_notready;
        return nullptr;
    }
    int rename(const dospath &, const dospath &) override { return doserr_access; }
    int unlink(const dospath &) override { return doserr_access; }
    int hostpath(const dospath &, bool, std::string *) override { return doserr_access; }
    int image(imageinfo *out) override { return in() ? disk->image(out) : abserr_notready; }
    void reset() override
    {
        if (disk) disk->reset();
    }

    void nextimage() override
    {
        if (paths.empty()) return;
        delete disk;
        disk = nullptr;
        cur = (cur + 1) % paths.size();
    }

    std::string title() const override
    {
        if (cur >= paths.size()) return "(empty)";
        const std::string &p = paths[cur].first;
        const std::string &m = paths[cur].second;
        return p.substr(p.rfind('/') + 1) + (m.empty() ? "" : ":" + m.substr(m.rfind('/') + 1));
    }
};

} // namespace

std::vector<std::pair<std::string, std::string>> images_of(const std::string &path)
{
    std::vector<std::string> names;
    if (packimg_maybearchive(path) && packimg_kind(path) == packkind::archive &&
        packimg_members(path, &names) == 0 && names.size() > 1) {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto &n : names)
            out.emplace_back(path, n);
        return out;
    }
    return {{path, ""}};
}

drvsrc *changer_new(const std::vector<std::string> &paths, bool ro)
{
    return new changer(paths, ro);
}

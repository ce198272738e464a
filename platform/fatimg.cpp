// FAT images and devices (being written: for now every image is an empty drive).
#include "platform/drivemap.h"

namespace
{
struct noimage : drvsrc {
    bool fixed() const override { return false; }
    int ready() override { return abserr_notready; }
    int listdir(const dospath &, std::vector<dosentry> &) override { return doserr_notready; }
    int absread(uint32_t, void *) override { return abserr_notready; }
    int space(diskspace *) override { return doserr_notready; }
    int getlabel(dosentry *) override { return doserr_notready; }
    int putlabel(const char *) override { return doserr_notready; }
    FILE *open(const dospath &, const char *, int *err) override
    {
        *err = doserr_notready;
        return nullptr;
    }
    int rename(const dospath &, const dospath &) override { return doserr_access; }
    int unlink(const dospath &) override { return doserr_access; }
    int hostpath(const dospath &, bool, std::string *) override { return doserr_access; }
    void reset() override {}
};
} // namespace

drvsrc *fatimg_new(const std::string &, uint64_t, bool)
{
    return new noimage;
}

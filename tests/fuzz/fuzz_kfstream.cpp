// Fuzz target of the KryoFlux stream reader: the bytes are split at the
// first "\xFF\xFE\xFD" into the streams of track 0's two sides, each on a
// descriptor of its own, and the set is decoded; then the same bytes as the
// rest of a packed set (after its magic), as the decoder process gets one.
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/drives/flux/flux.h"

namespace
{

int memfile(const std::string &bytes)
{
    int fd = memfd_create("stream", 0);
    if (fd >= 0 && write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string all(reinterpret_cast<const char *>(data), size);
    size_t cut = all.find("\xFF\xFE\xFD");
    std::vector<std::string> parts = {all.substr(0, cut)};
    if (cut != std::string::npos) parts.push_back(all.substr(cut + 3));
    std::vector<kfstreamfile> set;
    for (size_t i = 0; i < parts.size(); i++) {
        int fd = memfile(parts[i]);
        if (fd >= 0) set.push_back({fd, 0, int(i)});
    }
    memdisk d;
    flux_readstreams(set, &d);
    for (auto &f : set)
        close(f.fd);
    std::string packed = std::string("ZKFSET\x1A", 8) + all;
    memdisk p;
    flux_readmem(reinterpret_cast<const uint8_t *>(packed.data()), packed.size(), &p);
    return 0;
}

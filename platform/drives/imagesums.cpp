// The checksums of an image's stored file and of its sector bytes.
#include "platform/drives/imagesums.h"

#include <sys/stat.h>

int image_sums(const imageinfo &img, imagesums *out)
{
    *out = imagesums{};
    if (int rc = hash_hostfile(img.path, 0, UINT64_MAX, true, &out->stored)) return rc;
    if (img.sectors) {
        out->sectors = hash_bytes(img.sectors->data(), img.sectors->size(), true);
        return 0;
    }
    struct stat st;
    if (img.offset == 0 && stat(img.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        uint64_t(st.st_size) == img.size) {
        out->sectors = out->stored;
        return 0;
    }
    return hash_hostfile(img.path, img.offset, img.size, true, &out->sectors);
}

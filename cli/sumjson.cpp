// Image sums in the JSON forms of the disk listings.
#include "cli/sumjson.h"

namespace
{

nlohmann::ordered_json sumobject(const sums &s)
{
    nlohmann::ordered_json o;
    o["crc32"] = hexcrc(s.crc32);
    o["md5"] = hexof(s.md5, 16);
    o["sha1"] = hexof(s.sha1, 20);
    return o;
}

} // namespace

void jsonimagesums(nlohmann::ordered_json &o, const disksum *d)
{
    if (!d || !d->hasimage) {
        o["image"] = nullptr;
        o["sectors"] = nullptr;
        return;
    }
    nlohmann::ordered_json img;
    img["file"] = d->image;
    img.update(sumobject(d->stored));
    o["image"] = img;
    o["sectors"] = sumobject(d->sectors);
}

// A disk's image sums as JSON: "image" (the stored file) and "sectors"
// (what the disk reads as), each with its file, crc32, md5 and sha1, or null.
#pragma once
#include <nlohmann/json.hpp>

#include "catalog/sumfile.h"

void jsonimagesums(nlohmann::ordered_json &o, const disksum *d);

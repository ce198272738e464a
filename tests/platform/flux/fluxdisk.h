// Helpers of the flux image tests: floppies made with mformat and mcopy,
// and a flux image's decoded disk.
#pragma once
#include <string>

#include "platform/drives/flux/flux.h"
#include "tests/fixtures/fluxenc.h"
#include "tests/fixtures/images.h"

namespace fluxfix
{

// The kinds of floppy the flux tests record, as mformat's -f sizes.
inline const char *const kinds[] = {"360", "720", "1200", "1440"};

// A floppy dir/name of mformat's size kind with a label, folders and files
// that span many tracks; "" when a tool failed.
inline std::string floppy(const std::string &dir, const std::string &name, const std::string &kind)
{
    std::string img = dir + "/" + name;
    std::string big;
    for (int i = 0; i < 40000; i++)
        big += char('A' + i * 7 % 26), big += char(i * 131);
    bool ok = fx::run("MTOOLSRC=/dev/null MTOOLS_SKIP_CHECK=1 mformat -C -i " + fx::q(img) +
                      " -f " + kind + " -v FLUX" + kind + " ::") == 0 &&
              fx::mkdir(img, "DOCS") && fx::mkdir(img, "DOCS/OLD") &&
              fx::put(img, "README.TXT", "read me\r\n") &&
              fx::put(img, "DOCS/A.DOC", std::string(3000, 'a'), "1989-01-02 03:04:06") &&
              fx::put(img, "DOCS/OLD/B.BIN", big) &&
              fx::put(img, "LAST.TXT", std::string(5000, 'z'));
    return ok ? img : "";
}

// The flux image at path decoded: its return code, and the disk.
struct decoded {
    int rc = -1;
    memdisk disk;
};
inline decoded decode(const std::string &path)
{
    decoded d;
    d.rc = flux_readpath(path, &d.disk);
    return d;
}

} // namespace fluxfix

// Adding disks from preservation-format and compressed images: each
// converted image catalogues exactly as its raw original, record for record.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/fixtures/packed.h"
#include "tests/index/addfix.h"
#include "tests/index/diskrecs.h"

TEST_F(diskadd_t, every_converted_image_catalogues_like_its_raw_original)
{
    for (std::string kind : {"360K", "1.44M"}) {
        // The label takes three characters of the kind: ORIG360 and ORIG1.4.
        std::string raw = image(kind + ".img", "ORIG" + kind.substr(0, 3), kind);
        ASSERT_TRUE(fx::mkdir(raw, "UTIL") && fx::mkdir(raw, "UTIL/OLD"));
        ASSERT_TRUE(fx::put(raw, "COMMAND.COM", "boot") && fx::put(raw, "A.TXT", "a"));
        ASSERT_TRUE(fx::put(raw, "UTIL/B.EXE", std::string(20000, 'b'), "1987-06-05 04:03:02"));
        ASSERT_TRUE(fx::put(raw, "UTIL/OLD/C.BAK", std::string(1234, 'c')));
        added orig = runadd("A=" + raw, {"Space", "x"}, adddisks);
        // The raw image's records are the standard for all the conversions below, so they are
        // first checked against the image itself.
        std::vector<diskrecs> want = bydisk(orig.cat);
        ASSERT_EQ(want.size(), 1u) << orig.shot.all();
        EXPECT_EQ(want[0].vol.total, totalbytes(raw));
        EXPECT_EQ(want[0].vol.free, fx::bytesfree(raw));
        EXPECT_EQ(want[0].vol.bootable, 'Y');
        // An ID record for each directory, and the four files.
        EXPECT_EQ(want[0].files.size(), 7u);
        for (const std::string &form : fx::packedkinds) {
            SCOPED_TRACE(kind + " as " + form);
            std::string img = fx::convert(raw, dir, kind + "." + form, form);
            ASSERT_FALSE(img.empty());
            added r = runadd("A=" + img, {"Space", "x"}, adddisks);
            std::vector<diskrecs> got = bydisk(r.cat);
            ASSERT_EQ(got.size(), 1u) << r.shot.all();
            EXPECT_EQ(got[0].vol, want[0].vol);
            EXPECT_EQ(got[0].files, want[0].files);
            // The records hold paths only, so the subdirectory table is compared as well, entry by
            // entry and in order.
            EXPECT_EQ(r.cat.subdirs, orig.cat.subdirs);
        }
    }
}

// The exception list typed in the configuration dialog and the L command's
// new volume name, with the heap failing at each allocation in turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/oom/oomfix.h"

using namespace oomfix;

namespace
{

std::string folder()
{
    return scratchdir("dialog_oom-" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

} // namespace

TEST(dialog_oom, exception_list_is_abandoned_and_the_menu_comes_back)
{
    std::string dir = folder();
    std::string img = dataimage(dir);
    ASSERT_FALSE(img.empty());
    ASSERT_EQ(makefiles(dir, img).status, 0);
    session s = in(dir, img);
    // Start (no database), O: every question at its default up to the
    // exception list, two entries, DOS screen, then the display once more.
    s.keys = cat({{"Enter", "Enter", "O", "y", "n", "A", "A"},
                  std::vector<std::string>(24, "Enter"),
                  {"y", "*.BAK", "Enter", "*.TMP", "Enter", "Enter", "D", "Enter", "Enter", "Enter",
                   "Enter"},
                  {"O", "Enter", "Enter"},
                  tail()});
    faultopts o;
    o.before = [&](long) { std::remove((dir + "/ZORVELIN.DIR").c_str()); };
    faultresult r = faultloop(s, o);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.trouble(), "");
    const char *msgs[] = {"Out of memory in GET_LIST", "Out of memory in getname"};
    for (const char *m : msgs)
        EXPECT_NE(r.firstseen(m), 0) << m;
    for (const faultrun &f : r.runs) {
        SCOPED_TRACE("allocation " + std::to_string(f.n));
        for (const char *m : msgs)
            if (f.shot.seen(m)) {
                EXPECT_TRUE(menuafter(f.shot, m)) << m << "\n" << f.shot.all();
            }
    }
    const screenshot &last = r.runs.back().shot;
    EXPECT_TRUE(last.seen("Exceptions list: *.BAK") || last.seen("Exceptions list: .BAK"))
        << last.all();
}

TEST(dialog_oom, volume_name_failures_leave_a_label_the_tools_read)
{
    std::string dir = folder();
    std::string img = dataimage(dir);
    ASSERT_FALSE(img.empty());
    ASSERT_EQ(makefiles(dir, img).status, 0);
    session s = in(dir, img);
    s.keys = cat({{"Enter", "Enter", "L", "NEWNAME", "Enter"}, tail()});
    faultopts o;
    o.before = [&](long) {
        std::remove((dir + "/ZORVELIN.DIR").c_str());
        fx::label(img, "DATA");
    };
    o.after = [&](const faultrun &f) {
        // A message that took the name's first key leaves the rest of it
        // typed at the prompt that follows.
        std::string l = fx::mlabel_show(img);
        EXPECT_TRUE(l == "DATA" || l == "NEWNAME" || l == "EWNAME")
            << "allocation " << f.n << ": " << l;
    };
    faultresult r = faultloop(s, o);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.trouble(), "");
    const char *msgs[] = {"Out of memory in getname", "Out of memory in FILEDIRX",
                          "Out of memory in readychk"};
    for (const char *m : msgs)
        EXPECT_NE(r.firstseen(m), 0) << m;
    // The typed line, and the padded copy made of it.
    EXPECT_GE(r.seenin(msgs[0]).size(), 2u);
    for (const faultrun &f : r.runs) {
        SCOPED_TRACE("allocation " + std::to_string(f.n));
        for (const char *m : msgs)
            if (f.shot.seen(m)) {
                EXPECT_TRUE(menuafter(f.shot, m)) << m << "\n" << f.shot.all();
            }
    }
    EXPECT_TRUE(r.runs.back().shot.seen("Volume label changed")) << r.runs.back().shot.all();
    EXPECT_EQ(fx::mlabel_show(img), "NEWNAME");
}

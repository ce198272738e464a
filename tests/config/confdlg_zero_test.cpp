// Limits of 0 in the configuration dialog: 0 subdirectories means 1 (the
// catalogue's root entry), 0 files and 0 disks are taken as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/session.h"

namespace
{

// Start-up without a configuration file, one pass of questions with the three
// limits given and every other answer the default, nothing saved, then the
// statistics from the menu.
std::vector<std::string> script(const std::string &files, const std::string &subdirs,
                                const std::string &disks)
{
    std::vector<std::string> k = {"Enter", "y", "n", "a", "a"};
    for (const std::string *n : {&files, &subdirs, &disks}) {
        k.push_back(*n);
        k.push_back("Enter");
    }
    k.insert(k.end(), 27, "Enter"); // every later question, the default
    k.push_back("d");               // screen I/O through DOS
    k.insert(k.end(), {"Enter", "Enter", "n", "n", "d"});
    return k;
}

struct zerocase {
    const char *files, *subdirs, *disks;
    const char *shown; // the statistics' limits
};

} // namespace

TEST(confdlg_zero, a_limit_of_no_subdirectories_still_holds_the_root)
{
    const zerocase cases[] = {
        {"100", "0", "10", "(100 max)|subdirectories (1 max)|(10 max)"},
        {"100", "1", "10", "(100 max)|subdirectories (1 max)|(10 max)"},
        {"100", "2", "10", "(100 max)|subdirectories (2 max)|(10 max)"},
        {"0", "5", "10", "files          (0 max)|subdirectories (5 max)|(10 max)"},
        {"100", "5", "0", "(100 max)|subdirectories (5 max)|disks          (0 max)"},
    };
    for (const zerocase &c : cases) {
        SCOPED_TRACE(std::string(c.files) + "/" + c.subdirs + "/" + c.disks);
        session s;
        s.cwd =
            scratchdir(std::string("confdlg-zero-") + c.files + "-" + c.subdirs + "-" + c.disks);
        s.env = {{"ZORVCNF", "C:"}};
        s.keys = script(c.files, c.subdirs, c.disks);
        screenshot sh = run_session(s);
        EXPECT_FALSE(sh.seen("Not enough memory")) << sh.all();
        std::string want = c.shown;
        for (size_t at = 0, bar; at <= want.size(); at = bar + 1) {
            bar = want.find('|', at);
            if (bar == std::string::npos) bar = want.size();
            EXPECT_TRUE(sh.contains(want.substr(at, bar - at))) << want.substr(at, bar - at) << "\n"
                                                                << sh.all();
        }
    }
}

// End-to-end: the built program in a real terminal (tmux) indexes a disk
// holding a .ZIP made with zip and lists its members with F, each named
// after its archive, as zipinfo lists them; with ZORVARCHIVES=ARC the
// archive stays a plain file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/catalog/dbfix.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/harness/e2e.h"
#include "tests/index/pklisters.h"

namespace
{

// The disk PACKS: PACK.ZIP of a long name and a file in a folder.
std::string packdisk(const std::string &dir)
{
    std::string src = dir + "/src", img = fx::mkimage(dir, "packs.img", "720K");
    if (img.empty() || !fx::label(img, "PACKS")) return "";
    if (fx::run("mkdir -p " + fx::q(src + "/docs") + " && cd " + fx::q(src) +
                " && printf 'a long name\\n' > 'Long File Name.txt' && printf 'read me' > "
                "docs/readme.txt && touch -d '1994-06-07 08:09:10' 'Long File Name.txt' "
                "docs/readme.txt && zip -q -r PACK.ZIP 'Long File Name.txt' docs") != 0)
        return "";
    if (!fx::put(img, "PACK.ZIP", dbfix::readfile(src + "/PACK.ZIP"))) return "";
    return img;
}

// F with RETURN at the option line after indexing the disk with A; the
// screen of the listing.
std::string findlisting(const std::string &dir, const std::string &img, const std::string &kinds)
{
    tmuxrun t;
    e2eenv env = {{"ZORVDRIVES", "A=" + img}, {"ZORVCLOCK", "1995-01-02 09:05:00"}};
    if (!kinds.empty()) env.push_back({"ZORVARCHIVES", kinds});
    EXPECT_TRUE(e2e_start(t, dir, env)) << tmux_screen(t);
    EXPECT_TRUE(tmux_adddisk(t)) << tmux_screen(t);
    tmux_keys(t, {"x"});
    EXPECT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    std::string screen = e2e_find(t);
    e2e_quit(t);
    return screen;
}

// The screen row that begins with the name and extension columns given.
std::string rowof(const std::string &screen, const std::string &start)
{
    size_t at = screen.find("\n" + start);
    if (at == std::string::npos) return "";
    return screen.substr(at + 1, screen.find('\n', at + 1) - at - 1);
}

} // namespace

TEST(e2e_archives, zip_members_are_listed_behind_their_archive)
{
    std::string dir = scratchdir("e2e-archives");
    std::string img = packdisk(dir);
    ASSERT_FALSE(img.empty());
    ASSERT_TRUE(e2e_settings(dir, {{e2e_arcinfo_flag, 'Y'}}));
    std::vector<pklist::listed> zi = pklist::zipinfo(dir + "/src/PACK.ZIP", nullptr);
    ASSERT_EQ(zi.size(), 3u); // the long name, the folder, the file in it
    struct {
        std::string path, row;
    } members[] = {{"Long File Name.txt", "LONGFI~1 TXT"}, {"docs/readme.txt", "README   TXT"}};

    std::string screen = findlisting(dir, img, "");
    for (auto &m : members) {
        SCOPED_TRACE(m.path);
        std::string row = rowof(screen, m.row);
        ASSERT_FALSE(row.empty()) << screen;
        for (auto &z : zi)
            if (z.path == m.path) {
                EXPECT_NE(row.find(" " + std::to_string(z.size) + " "), std::string::npos) << row;
                char date[40];
                snprintf(date, sizeof date, "%2d/%2d/%02d", z.month, z.day, z.year % 100);
                EXPECT_NE(row.find(date), std::string::npos) << row;
            }
        EXPECT_NE(row.find("[PACK.ZIP]"), std::string::npos) << row;
    }
    EXPECT_FALSE(rowof(screen, "PACK     ZIP").empty()) << screen;

    screen = findlisting(dir, img, "ARC");
    EXPECT_FALSE(rowof(screen, "PACK     ZIP").empty()) << screen;
    EXPECT_EQ(screen.find("[PACK.ZIP]"), std::string::npos) << screen;
}

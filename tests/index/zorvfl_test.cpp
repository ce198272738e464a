// The directory walk on FAT images made with mtools and on host folders: the
// records and subdirectory entries against what mdir and mattrib list, the
// order of the walk, the display listing and paths too long for the buffers.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "index/scan.h"
#include "tests/index/idxfix.h"

namespace
{

// A record as the walk should make it: "dir\NAME.EXT", or "dir\" for the ID
// record of directory dir.
struct want {
    std::string path;
    uint32_t size;
    std::string date; // yyyy-mm-dd, "" for ID records
    std::string time; // hh:mm
};

// Builds an image from a list of mtools commands (each run with -i image).
std::string makeimage(const std::string &dir, const std::string &name,
                      const std::vector<std::string> &cmds, const std::string &size = "360")
{
    std::string img = dir + "/" + name;
    idxfix::sh("rm -f " + idxfix::quote(img) + " && mkfs.fat -C -n DISK " + idxfix::quote(img) +
               " " + size + " >/dev/null");
    idxfix::writefile(dir + "/payload", std::string(1234, 'z'));
    for (auto &c : cmds) {
        std::string tool = c.substr(0, c.find(' '));
        std::string args = c.substr(c.find(' ') + 1);
        idxfix::sh("cd " + idxfix::quote(dir) + " && MTOOLS_SKIP_CHECK=1 " + tool + " -i " +
                   idxfix::quote(img) + " " + args);
    }
    return img;
}

// What the walk should record, from mdir -/ -a (every entry in directory
// order, each directory listed before its subdirectories are) and mattrib -/
// (hidden and system entries, which are never recorded or walked).
std::vector<want> expected(const std::string &img)
{
    std::set<std::string> hidden;
    std::istringstream attrs(
        idxfix::sh("MTOOLS_SKIP_CHECK=1 mattrib -i " + idxfix::quote(img) + " -/ ::", false));
    std::string line;
    while (std::getline(attrs, line)) {
        size_t at = line.find("::");
        if (at == std::string::npos) continue;
        std::string flags = line.substr(0, at);
        if (flags.find('H') != std::string::npos || flags.find('S') != std::string::npos)
            hidden.insert(line.substr(at + 2)); // "/DIR/NAME.EXT"
    }
    std::vector<want> out;
    std::istringstream list(
        idxfix::sh("MTOOLS_SKIP_CHECK=1 mdir -i " + idxfix::quote(img) + " -/ -a ::", false));
    std::string dir;   // "/DIR1/SUB" as mtools writes it, "" for the root
    bool skip = false; // inside a hidden directory
    while (std::getline(list, line)) {
        if (line.rfind("Directory for ::", 0) == 0) {
            dir = line.substr(16);
            if (dir == "/") dir = "";
            skip = false;
            for (auto &h : hidden)
                if (dir == h || dir.rfind(h + "/", 0) == 0) skip = true;
            if (!dir.empty() && !skip) {
                std::string p = dir;
                for (auto &c : p)
                    if (c == '/') c = '\\';
                out.push_back({p + "\\", 0, "", ""});
            }
            continue;
        }
        char name[16], ext[8], date[16], time[16];
        unsigned long size;
        if (skip || line.size() < 13 || line[0] == ' ' || line.find("<DIR>") != std::string::npos)
            continue;
        std::string base = line.substr(0, 8), ex = line.substr(9, 3);
        if (sscanf(line.c_str() + 12, "%lu %15s %15s", &size, date, time) != 3) continue;
        sscanf(base.c_str(), "%15s", name);
        ext[0] = 0;
        sscanf(ex.c_str(), "%7s", ext);
        std::string n = std::string(name) + (ext[0] ? std::string(".") + ext : "");
        if (hidden.count(dir + "/" + n)) continue;
        std::string p = dir;
        for (auto &c : p)
            if (c == '/') c = '\\';
        out.push_back({p + "\\" + n, static_cast<uint32_t>(size), date, time});
    }
    return out;
}

// The records the walk made for disk 0, in the same form.
std::vector<want> made()
{
    std::vector<want> out;
    for (unsigned i = 0; i < cat.nf; i++) {
        const filerec &r = cat.filetab[i];
        std::string dir = r.sub ? cat.subpath[r.sub] : "";
        if (!*r.name && std::string(r.ext) == "ID") {
            out.push_back({dir + "\\", r.size, "", ""});
            continue;
        }
        char date[16], time[8];
        snprintf(date, sizeof date, "%04d-%02d-%02d", 1980 + (r.date >> 9), (r.date >> 5) & 15,
                 r.date & 31);
        snprintf(time, sizeof time, "%02d:%02d", r.time >> 11, (r.time >> 5) & 63);
        std::string n = std::string(r.name) + (*r.ext ? std::string(".") + r.ext : "");
        out.push_back({dir + "\\" + n, r.size, date, time});
    }
    return out;
}

std::string show(const std::vector<want> &v)
{
    std::string s;
    for (auto &w : v)
        s += w.path + " " + std::to_string(w.size) + " " + w.date + " " + w.time + "\n";
    return s;
}

class zorvfl_t : public ::testing::Test
{
  protected:
    std::string dir;
    void SetUp() override
    {
        dir = scratchdir(
            "zorvfl-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override { catrelease(); }
    void walk(const std::string &drives, const char *root = "A:\\", int display = 0)
    {
        idxfix::setenvs(drives);
        idxfix::fresh();
        cat.nv = 0;
        scan.cursub = 0;
        scan.linecount = 1;
        ms.aborted = 0;
        zorvfl(root, display);
    }
};

} // namespace

TEST_F(zorvfl_t, walk_order_is_files_first_then_each_subdirectory_depth_first)
{
    std::string img = makeimage(dir, "order.img",
                                {"mcopy payload ::A.TXT", "mmd ::DIR1", "mcopy payload ::D.TXT",
                                 "mmd ::DIR2", "mcopy payload ::DIR1/B.TXT", "mmd ::DIR1/SUB",
                                 "mcopy payload ::DIR1/SUB/C.TXT"});
    walk("A=" + img);
    struct {
        const char *name, *ext;
        uint16_t sub;
    } order[] = {
        {"A", "TXT", 0}, {"D", "TXT", 0}, {"", "ID", 1}, {"B", "TXT", 1},
        {"", "ID", 2},   {"C", "TXT", 2}, {"", "ID", 3},
    };
    ASSERT_EQ(cat.nf, std::size(order));
    for (unsigned i = 0; i < cat.nf; i++) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(cat.filetab[i].name, order[i].name);
        EXPECT_STREQ(cat.filetab[i].ext, order[i].ext);
        EXPECT_EQ(cat.filetab[i].sub, order[i].sub);
        EXPECT_EQ(cat.filetab[i].disk, 0);
        EXPECT_EQ(cat.filetab[i].size, *order[i].name ? 1234u : 0u);
    }
    ASSERT_EQ(cat.ns, 4);
    EXPECT_STREQ(cat.subpath[1], "\\DIR1");
    EXPECT_STREQ(cat.subpath[2], "\\DIR1\\SUB");
    EXPECT_STREQ(cat.subpath[3], "\\DIR2");
    std::string s = idxfix::screen();
    EXPECT_NE(s.find("No files found in A:\\DIR2\\*.*"), std::string::npos) << s;
    EXPECT_EQ(s.find("No files found in A:\\DIR1"), std::string::npos) << s;
}

TEST_F(zorvfl_t, records_equal_what_mdir_lists_on_the_image)
{
    struct {
        const char *name;
        size_t records;
        std::vector<std::string> cmds;
    } cases[] = {
        {"empty", 0, {}},
        {"attributes",
         6,
         {"mcopy payload ::PLAIN.TXT", "mcopy payload ::RO.COM", "mattrib +r ::RO.COM",
          "mcopy payload ::ARCH.DOC", "mattrib +a ::ARCH.DOC", "mcopy payload ::HIDDEN.SYS",
          "mattrib +h ::HIDDEN.SYS", "mcopy payload ::SYSTEM.SYS", "mattrib +s ::SYSTEM.SYS",
          "mmd ::SECRET", "mcopy payload ::SECRET/INSIDE.TXT", "mattrib +h ::SECRET",
          "mmd ::OLD.DIR", "mcopy payload ::OLD.DIR/X", "mcopy payload ::LAST"}},
        {"deep",
         10,
         {"mmd ::B", "mmd ::B/C", "mcopy payload ::B/C/F1.TXT", "mmd ::B/C/D",
          "mcopy payload ::B/C/D/F2.TXT", "mcopy payload ::B/C/F3.TXT", "mmd ::ONLYDIRS",
          "mmd ::ONLYDIRS/E1", "mmd ::ONLYDIRS/E2", "mcopy payload ::ONLYDIRS/E2/G.BAS"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string img = makeimage(dir, std::string(c.name) + ".img", c.cmds);
        walk("A=" + img);
        std::vector<want> w = expected(img);
        EXPECT_EQ(w.size(), c.records) << show(w);
        EXPECT_EQ(show(made()), show(w));
        for (unsigned j = 1; j < cat.ns; j++)
            EXPECT_EQ(cat.subdisk[j], 0);
        catrelease();
    }
}

TEST_F(zorvfl_t, directory_without_files_reports_itself_in_both_modes)
{
    std::string img = makeimage(dir, "dirs.img", {"mmd ::ONLY", "mcopy payload ::ONLY/F.TXT"});
    for (int display : {0, 1}) {
        SCOPED_TRACE(display);
        walk("A=" + img, "A:\\", display);
        std::string s = idxfix::screen();
        EXPECT_NE(s.find("No files found in A:\\*.*"), std::string::npos) << s;
        EXPECT_EQ(s.find("No files found in A:\\ONLY"), std::string::npos) << s;
        EXPECT_EQ(cat.nf, display ? 0 : 2);
        EXPECT_EQ(cat.ns, display ? 1 : 2);
        catrelease();
    }
}

TEST_F(zorvfl_t, display_mode_lists_each_directory_under_its_spec)
{
    std::string img =
        makeimage(dir, "list.img",
                  {"mcopy payload ::ONE.TXT", "mmd ::SUB", "mcopy payload ::SUB/TWO.TXT",
                   "mcopy payload ::HID.TXT", "mattrib +h ::HID.TXT"});
    walk("A=" + img, "A:\\", 1);
    std::vector<std::string> rows;
    for (int r = 0; r < cfg.rows; r++) {
        std::string t = screenfix::row(r);
        t.erase(t.find_last_not_of(' ') + 1);
        if (!t.empty()) rows.push_back(t);
    }
    std::vector<std::string> want = {"A:\\*.*", "  ONE.TXT", "A:\\SUB\\*.*", "  TWO.TXT"};
    EXPECT_EQ(rows, want);
    EXPECT_EQ(cat.nf, 0);
}

TEST_F(zorvfl_t, subdirectory_whose_path_would_not_fit_is_left_out)
{
    // A host folder nested 24 deep, each level a 12-character 8.3 name with
    // one file: "D:\" and 13 bytes a level leave room for 19 levels in the
    // walk's 255-byte buffers (the 19th level's spec takes 253 bytes).
    std::string top = dir + "/tree", p = top;
    idxfix::sh("mkdir -p " + idxfix::quote(top));
    idxfix::writefile(top + "/ROOT.TXT", "r");
    for (int n = 1; n <= 24; n++) {
        char name[16];
        snprintf(name, sizeof name, "LEVEL%03d.DIR", n);
        p += std::string("/") + name;
        idxfix::sh("mkdir " + idxfix::quote(p));
        idxfix::writefile(p + "/F.TXT", std::string(n, 'f'));
    }
    walk("D=" + top, "D:\\");
    ASSERT_EQ(cat.ns, 1 + 19);
    EXPECT_EQ(strlen(cat.subpath[19]), 19 * 13u);
    // The root's file, then per level its ID record and its file.
    ASSERT_EQ(cat.nf, 1 + 2 * 19);
    for (unsigned n = 1; n <= 19; n++) {
        SCOPED_TRACE(n);
        const filerec &id = cat.filetab[2 * n - 1], &f = cat.filetab[2 * n];
        EXPECT_STREQ(id.ext, "ID");
        EXPECT_EQ(id.sub, n);
        EXPECT_STREQ(f.name, "F");
        EXPECT_EQ(f.size, n);
        EXPECT_EQ(f.sub, n);
    }
}

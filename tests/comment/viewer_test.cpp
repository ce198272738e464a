// The file viewer from the comment editor, on FAT images made with the real
// tools and on a host folder drive: paging nine lines at a time, control
// bytes, the label check, paths into subdirectories, .ARC members, missing
// files and an empty drive.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/comment/comfix.h"
#include "tests/fixtures/images.h"

using comfix::at;

namespace
{

std::string lines(int n)
{
    std::string s;
    for (int i = 1; i <= n; i++)
        s += "Line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    return s;
}

// An image labelled label (none for "") holding the files.
std::string image(const std::string &label,
                  const std::vector<std::pair<std::string, std::string>> &files)
{
    static int n = 0;
    const auto *t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string dir =
        scratchdir(std::string("viewer-img-") + t->name() + "-" + std::to_string(++n));
    std::string img = fx::mkimage(dir, "disk.img", "720K");
    EXPECT_FALSE(img.empty());
    if (!label.empty()) {
        EXPECT_TRUE(fx::label(img, label));
    }
    for (auto &f : files) {
        size_t slash = f.first.rfind('/');
        if (slash != std::string::npos) {
            std::string sub = f.first.substr(0, slash);
            for (size_t at = sub.find('/'); at != std::string::npos; at = sub.find('/', at + 1))
                fx::mkdir(img, sub.substr(0, at));
            fx::mkdir(img, sub);
        }
        EXPECT_TRUE(fx::put(img, f.first, f.second));
    }
    return img;
}

// The editor on the files of disk name, chosen by spec; keys follow.
comfix::result view(const std::string &drives, const char *name, const std::string &spec,
                    std::vector<std::string> keys, char drive = 'A')
{
    comfix::options o;
    o.drives = drives;
    o.drive = drive;
    std::string disk = name;
    o.prepare = [disk] {
        catbuild::disk(disk.c_str())
            .file("TWENTY", "TXT")
            .file("NINE", "TXT")
            .file("BINARY", "DAT")
            .file("LONG", "TXT")
            .file("GONE", "TXT")
            .file("PACK", "ARC")
            .member("INNER", "TXT")
            .dir("\\DOCS")
            .dir("\\DOCS\\OLD")
            .file("REPORT", "TXT")
            .file("GONE", "TXT")
            .done();
    };
    keys.insert(keys.begin(), {"1", "Enter", spec, "Enter", "Enter", "Enter"});
    return comfix::run(keys, o);
}

// Rows 14 to 22, trailing blanks removed, joined by '|'.
std::string page(const screenshot &s)
{
    std::string p;
    for (int r = 14; r <= 22; r++)
        p += (r > 14 ? "|" : "") + s.row(r);
    return p;
}

// The rows of the screen as it stood when the back-th key from the end of
// the script was read, trailing blanks removed. A run that stops while the
// file is open would leave its stream behind, so the paging tests run to
// the end and look back at these.
std::vector<std::string> frame(const screenshot &s, size_t back)
{
    std::vector<std::string> rows;
    if (back == 0 || back > s.frames.size()) {
        ADD_FAILURE() << "no frame " << back << " from the end of " << s.frames.size();
        return std::vector<std::string>(25);
    }
    const std::string &f = s.frames[s.frames.size() - back];
    size_t from = 0;
    for (size_t nl; (nl = f.find('\n', from)) != std::string::npos; from = nl + 1)
        rows.push_back(f.substr(from, nl - from));
    rows.push_back(f.substr(from));
    for (auto &r : rows)
        while (!r.empty() && r.back() == ' ')
            r.pop_back();
    rows.resize(25);
    return rows;
}

std::string page(const std::vector<std::string> &rows)
{
    std::string p;
    for (size_t r = 14; r <= 22; r++)
        p += (r > 14 ? "|" : "") + rows[r];
    return p;
}

std::string twentyimage()
{
    return image("VIEWDISK", {{"TWENTY.TXT", lines(20)}, {"NINE.TXT", lines(9)}});
}

} // namespace

TEST(viewer, twenty_lines_page_nine_nine_two)
{
    std::string drives = "A=" + twentyimage();
    // After F8: the first page waits for Space, the second for Space, the
    // end prompt ignores x and takes F10; F10 then leaves the editor.
    comfix::result r =
        view(drives, "VIEWDISK", "TWENTY.TXT", {"F8", "Space", "Space", "x", "F10", "F10"});
    ASSERT_TRUE(r.returned) << r.shot.all();
    EXPECT_EQ(r.kept, 0);
    const std::string more = std::string(20, ' ') + "PF10 to return, any other to continue";
    const std::string end = std::string(20, ' ') + "PF10 to return";
    std::vector<std::string> f = frame(r.shot, 5);
    EXPECT_EQ(page(f), "Line 01|Line 02|Line 03|Line 04|Line 05|Line 06|Line 07|Line 08|Line 09");
    EXPECT_EQ(f[23], more);
    f = frame(r.shot, 4);
    EXPECT_EQ(page(f), "Line 10|Line 11|Line 12|Line 13|Line 14|Line 15|Line 16|Line 17|Line 18");
    EXPECT_EQ(f[23], more);
    for (size_t back : {3u, 2u}) {
        f = frame(r.shot, back);
        EXPECT_EQ(page(f), "Line 19|Line 20|||||||");
        EXPECT_EQ(f[23], end);
    }
    // At the end prompt the file is closed already: a run may stop there.
    const screenshot s = view(drives, "VIEWDISK", "TWENTY.TXT", {"F8", "Space", "Space"}).shot;
    EXPECT_EQ(page(s), "Line 19|Line 20|||||||");
    EXPECT_EQ(s.row(23), end);
    EXPECT_EQ(s.attr[14][0], 0x0F); // the text in the highlight
    EXPECT_EQ(s.attr[23][20], 0x0F);
}

TEST(viewer, f10_returns_to_the_editor_which_redraws_its_help)
{
    std::string drives = "A=" + twentyimage();
    for (auto keys : std::vector<std::vector<std::string>>{
             {"F8", "F10"}, {"F8", "Space", "Space", "Space", "F10"}}) {
        SCOPED_TRACE(keys.size());
        keys.push_back("F10");
        comfix::result r = view(drives, "VIEWDISK", "TWENTY.TXT", keys);
        ASSERT_TRUE(r.returned) << r.shot.all();
        EXPECT_EQ(r.kept, 0);                          // the file's stream is gone
        std::vector<std::string> f = frame(r.shot, 1); // back in the editor
        EXPECT_EQ(f[15], "PF 1 - copy comment                     PF 2 - delete comment");
        EXPECT_EQ(f[23], "");
        EXPECT_EQ(f[24].substr(44), " Searching  forward     INSERT OFF");
        EXPECT_EQ(f[2], "Disk id: VIEWDISK    File name:   TWENTY.TXT");
    }
}

TEST(viewer, nine_lines_wait_then_the_end_prompt)
{
    std::string drives = "A=" + twentyimage();
    comfix::result r = view(drives, "VIEWDISK", "NINE.TXT", {"F8", "Space", "F10", "F10"});
    ASSERT_TRUE(r.returned) << r.shot.all();
    std::vector<std::string> f = frame(r.shot, 3);
    EXPECT_EQ(f[22], "Line 09");
    EXPECT_EQ(f[23], std::string(20, ' ') + "PF10 to return, any other to continue");
    const screenshot s = view(drives, "VIEWDISK", "NINE.TXT", {"F8", "Space"}).shot;
    EXPECT_EQ(page(s), "||||||||");
    EXPECT_EQ(s.row(23), std::string(20, ' ') + "PF10 to return");
}

TEST(viewer, control_bytes_long_lines_and_the_last_unended_line)
{
    std::string binary = std::string("A\x01\x7F\tB\xC1\xFF\x80Z\x8A"
                                     "c\r\n",
                                     13) +
                         std::string("\0\0x\x1b[2J\r\r\n", 10) + "no line feed";
    std::string longline = std::string(79, 'a') + "bcd\nend\n";
    std::string drives = "A=" + image("VIEWDISK", {{"BINARY.DAT", binary}, {"LONG.TXT", longline}});
    screenshot s = view(drives, "VIEWDISK", "BINARY.DAT", {"F8"}).shot;
    EXPECT_EQ(s.row(14), "A.. BA..Z.c");
    EXPECT_EQ(s.row(15), "..x.[2J"); // the text stream takes CR LF as LF, the viewer the other CR
    EXPECT_EQ(s.row(16), "");        // text after the last line feed is not shown
    EXPECT_EQ(s.row(23), std::string(20, ' ') + "PF10 to return");

    s = view(drives, "VIEWDISK", "LONG.TXT", {"F8"}).shot;
    EXPECT_EQ(s.row(14), std::string(79, 'a'));
    EXPECT_EQ(s.row(15), "cd"); // the 80th byte is dropped
    EXPECT_EQ(s.row(16), "end");
}

// The file is read as bytes: a Ctrl-Z is a dot like any other control byte
// and the text after it is shown; a file of every byte value pages on.
TEST(viewer, ctrl_z_is_a_dot_and_the_file_goes_on)
{
    std::string all;
    for (int c = 0; c < 256; c++)
        all += static_cast<char>(c);
    std::string drives =
        "A=" + image("VIEWDISK", {{"BINARY.DAT", "one\r\ntwo\x1athree\r\n"}, {"LONG.TXT", all}});
    screenshot s = view(drives, "VIEWDISK", "BINARY.DAT", {"F8"}).shot;
    EXPECT_EQ(page(s), "one|two.three|||||||");
    EXPECT_EQ(s.row(23), std::string(20, ' ') + "PF10 to return");

    s = view(drives, "VIEWDISK", "LONG.TXT", {"F8"}).shot;
    EXPECT_EQ(s.row(14), "........."); // 00-08, the tab a blank, the line feed ends it
    // 0B-59: the control bytes as dots (Ctrl-Z among them), then the text.
    EXPECT_EQ(s.row(15),
              std::string(21, '.') + " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(s.row(16).substr(0, 36), "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
    EXPECT_FALSE(s.row(17).empty()) << s.all(); // the upper half, bit 7 cleared
    EXPECT_EQ(s.row(23), std::string(20, ' ') + "PF10 to return");
}

TEST(viewer, files_in_subdirectories)
{
    std::string drives = "A=" + image("VIEWDISK", {{"DOCS/OLD/REPORT.TXT", "deep text\r\n"}});
    screenshot s = view(drives, "VIEWDISK", "REPORT.TXT", {"F8"}).shot;
    EXPECT_EQ(s.row(3), "Subdirectory:  \\DOCS\\OLD");
    EXPECT_EQ(s.row(14), "deep text");
    // The second GONE.TXT lives in \DOCS\OLD.
    s = view(drives, "VIEWDISK", "GONE.TXT", {"F7", "F8"}).shot;
    EXPECT_TRUE(s.seen("File A:\\DOCS\\OLD\\GONE.TXT not found")) << s.all();
}

TEST(viewer, refusals_go_back_to_the_editor)
{
    std::string good = twentyimage();
    std::string other = image("OTHER", {{"TWENTY.TXT", lines(20)}});
    struct {
        const char *name;
        std::string drives, disk, spec, message;
    } cases[] = {
        {"wrong_disk", "A=" + other, "VIEWDISK", "TWENTY.TXT",
         "Wrong disk, label is OTHER       - hit any key"},
        {"missing_file", "A=" + good, "VIEWDISK", "GONE.TXT",
         "File A:\\GONE.TXT not found - hit any key"},
        {"arc_member", "A=", "VIEWDISK", "INNER.TXT",
         "Sorry, viewing member of .ARC file not implemented - hit any key"},
        {"id_record", "A=" + good, "VIEWDISK", "*.ID", "File A:\\.ID not found - hit any key"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        comfix::options o;
        comfix::result r = view(c.drives, c.disk.c_str(), c.spec, {"F8"});
        EXPECT_EQ(r.shot.row(24), c.message) << r.shot.all();
        EXPECT_EQ(r.shot.attr[24][0], 0x0F);
        // A key goes back to the editor with its help and indicators.
        r = view(c.drives, c.disk.c_str(), c.spec, {"F8", "Enter", "F10"});
        ASSERT_TRUE(r.returned) << r.shot.all();
        EXPECT_EQ(r.kept, 0);
        EXPECT_TRUE(r.shot.seen("PF 1 - copy comment"));
    }
    // The viewer does not beep for its messages.
    comfix::options o;
    o.drives = "A=" + other;
    o.bells = true;
    o.prepare = [] { catbuild::disk("VIEWDISK").file("TWENTY", "TXT").done(); };
    comfix::result r = comfix::run(
        {"1", "Enter", "TWENTY.TXT", "Enter", "Enter", "Enter", "F8", "Enter", "F10"}, o);
    EXPECT_EQ(r.bells.find('!'), std::string::npos) << r.bells;
}

TEST(viewer, unlabelled_disks_and_host_folders)
{
    // A disk catalogued under a typed name is viewed from any disk without a label.
    std::string plain = image("", {{"TWENTY.TXT", lines(20)}});
    comfix::result r = view("A=" + plain, "TYPED", "TWENTY.TXT", {"F8", "F10", "F10"});
    ASSERT_TRUE(r.returned) << r.shot.all();
    EXPECT_EQ(frame(r.shot, 2)[14], "Line 01");

    std::string dir = scratchdir("viewer-host-folder");
    std::ofstream(dir + "/twenty.txt", std::ios::binary) << lines(20);
    r = view("D=" + dir, "HOSTDISK", "TWENTY.TXT", {"F8", "Space", "F10", "F10"}, 'D');
    ASSERT_TRUE(r.returned) << r.shot.all();
    EXPECT_EQ(frame(r.shot, 2)[14], "Line 10");
}

TEST(viewer, empty_drive_asks_and_returns_to_the_editor)
{
    comfix::result r = view("A=", "VIEWDISK", "TWENTY.TXT", {"F8", "N", "F10"});
    ASSERT_TRUE(r.returned) << r.shot.all();
    EXPECT_TRUE(r.shot.seen("DOS error 8002h reading drive A:"));
    EXPECT_FALSE(r.shot.seen("not found"));
    EXPECT_EQ(r.kept, 0);
    const screenshot s = view("A=", "VIEWDISK", "TWENTY.TXT", {"F8", "N"}).shot;
    EXPECT_EQ(s.row(15), "PF 1 - copy comment                     PF 2 - delete comment");
    EXPECT_EQ(s.row(24).substr(44), " Searching  forward     INSERT OFF");
    EXPECT_EQ(s.row(12), "   category:"); // the dialogue stood in the help area
    EXPECT_EQ(s.row(13), "");
    EXPECT_FALSE(s.contains("DOS error"));
}

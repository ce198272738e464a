// File-name completion (splitpath, mergename, mkname) and the line strings of
// the binary files (readstr, writestr).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catalog/filename.h"
#include "platform/sys/heap.h"
#include "catalog/catalog.h"

namespace
{

// Takes over a heap string from the catalogue code: the text is copied first and the original
// freed afterwards, so the heap count taken around mkname balances again. A null result turns into
// "(none)", because building a std::string from a null pointer is undefined; a missing name then
// shows up as an ordinary mismatch.
std::string owned(char *s)
{
    std::string r = s ? s : "(none)";
    zfree(s);
    return r;
}

} // namespace

TEST(filename, splitpath_keeps_whole_components)
{
    // The directory runs to the last separator of either kind, so the dot in "a/b\\c.d/e" belongs
    // to the directory and the extension stays empty. The extension starts at the last dot of what
    // follows, which leaves "backup.2026" as the base of "backup.2026.db". Drive and extension
    // keep their punctuation, and a part that is absent comes back as an empty string.
    struct {
        const char *name, *drive, *dir, *base, *ext;
    } cases[] = {
        {"C:\\DATA\\ZORVELIN.DIR", "C:", "\\DATA\\", "ZORVELIN", ".DIR"},
        {"B:", "B:", "", "", ""},
        {"OLD", "", "", "OLD", ""},
        {".BAK", "", "", "", ".BAK"},
        {"/home/user/Documents/", "", "/home/user/Documents/", "", ""},
        {"/home/user/Documents/catalogue.dir", "", "/home/user/Documents/", "catalogue", ".dir"},
        {"a/b\\c.d/e", "", "a/b\\c.d/", "e", ""},
        {"backup.2026.db", "", "", "backup.2026", ".db"},
        {"LONGDIRECTORYNAME\\LONGFILENAME.TEXT", "", "LONGDIRECTORYNAME\\", "LONGFILENAME",
         ".TEXT"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        pathparts p;
        splitpath(c.name, &p);
        EXPECT_STREQ(p.drive, c.drive);
        EXPECT_STREQ(p.dir, c.dir);
        EXPECT_STREQ(p.base, c.base);
        EXPECT_STREQ(p.ext, c.ext);
    }
}

TEST(filename, splitpath_bounds_a_directory_to_255_bytes)
{
    // Ten characters are added per round, so the loop ends at exactly 400. Only the first 255
    // bytes of the directory are kept, cutting it in the middle without a closing separator, yet
    // the base name after it must still be found whole.
    std::string dir;
    while (dir.size() < 400)
        dir += "/component";
    pathparts p;
    splitpath((dir + "/NAME.EXT").c_str(), &p);
    EXPECT_EQ(std::string(p.dir), dir.substr(0, 255));
    EXPECT_STREQ(p.base, "NAME");
}

TEST(filename, mergename_takes_each_part_from_the_first_name_that_has_it)
{
    struct {
        const char *a, *b, *want;
    } cases[] = {
        {".BAK", "C:\\DATA\\ZORVELIN.DIR", "C:\\DATA\\ZORVELIN.BAK"},
        {"B:", "C:\\DATA\\ZORVELIN.DIR", "B:\\DATA\\ZORVELIN.DIR"},
        {"OLD", "C:\\DATA\\ZORVELIN.DIR", "C:\\DATA\\OLD.DIR"},
        {"", "X.Y", "X.Y"},
        {".BAK", "/home/user/cat.db", "/home/user/cat.BAK"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        EXPECT_EQ(owned(mergename(c.a, c.b)), c.want);
    }
}

TEST(filename, mkname_completes_from_the_fallback_and_the_default)
{
    // A fallback counts as a directory only with a separator at its end: "C:\\DATA\\" supplies the
    // directory, while "C:\\DATA" supplies the base name DATA and yields "C:\\DATA.DIR". The
    // default fills in whatever both names lack, as ".CNF" does for "OTHER".
    struct {
        const char *name, *fallback, *def, *want;
    } cases[] = {
        {nullptr, nullptr, "ZORVELIN.DIR", "ZORVELIN.DIR"},
        {nullptr, "C:\\DATA\\", "ZORVELIN.DIR", "C:\\DATA\\ZORVELIN.DIR"},
        {nullptr, "C:\\DATA", "ZORVELIN.DIR", "C:\\DATA.DIR"},
        {"B:", "C:\\DATA\\ZORVELIN.DIR", "", "B:\\DATA\\ZORVELIN.DIR"},
        {"OLD", "C:\\DATA\\ZORVELIN.DIR", "", "C:\\DATA\\OLD.DIR"},
        {nullptr, "C:\\DATA\\ZORVELIN.DIR", "", "C:\\DATA\\ZORVELIN.DIR"},
        {"MY.CNF", "/etc/zorv/", "ZORVELIN.CNF", "/etc/zorv/MY.CNF"},
        {nullptr, "/home/user/Documents/", "ZORVELIN.DIR", "/home/user/Documents/ZORVELIN.DIR"},
        {"OTHER", nullptr, "ZORVELIN.CNF", "OTHER.CNF"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.name ? c.name : "-") + " / " + (c.fallback ? c.fallback : "-"));
        char *name = c.name ? zstrdup(c.name) : nullptr;
        char *fallback = c.fallback ? zstrdup(c.fallback) : nullptr;
        // Bytes in use without the two inputs, each counted with its terminating NUL. This has to
        // be worked out before the call, since mkname frees both strings and their lengths can't
        // be read afterwards.
        size_t before =
            heap_inuse() - (name ? strlen(name) + 1 : 0) - (fallback ? strlen(fallback) + 1 : 0);
        std::string got = owned(mkname(name, fallback, c.def, 1, 1));
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(heap_inuse(), before); // both inputs were released
    }
}

namespace
{

// Each line readstr returns from the bytes with the given room, "(eof)" for none.
std::vector<std::string> lines(const std::string &data, int room)
{
    // The room passed in must not exceed the 64 bytes of buf. The limit of eight rounds ends the
    // loop even if readstr should never report the end of the data.
    std::vector<std::string> out;
    FILE *fp = fmemopen(const_cast<char *>(data.data()), data.size(), "rb");
    char buf[64];
    for (int i = 0; i < 8; i++) {
        char *r = readstr(buf, room, fp);
        // The buffer is read at the end of the file too, so readstr must leave it terminated
        // there. Text without a closing line feed is thus visible in the result: "tail" gives
        // "(eof:tail)".
        out.push_back(r ? std::string(buf) : "(eof:" + std::string(buf) + ")");
        if (!r) break;
    }
    fclose(fp);
    return out;
}

} // namespace

TEST(filename, readstr_stops_at_the_line_end_and_drops_the_byte_past_the_room)
{
    using v = std::vector<std::string>;
    // Room 9 holds eight characters and the NUL. If the ninth byte is the line feed, the line
    // simply ends; any other byte is lost and the next call goes on behind it, so "1234567890AB"
    // gives "12345678" and "0AB" without the 9. Bit 7 is cleared, turning 0xC1 into A, but 0x8A
    // becomes a blank instead of a line feed.
    struct {
        std::string data;
        int room;
        v want;
    } cases[] = {
        {"abc\ndef\n", 9, {"abc", "def", "(eof:)"}},
        {"\n\n", 4, {"", "", "(eof:)"}},
        {"12345678\n", 9, {"12345678", "(eof:)"}},
        {"123456789\nX\n", 9, {"12345678", "", "X", "(eof:)"}},
        {"1234567890AB\n", 9, {"12345678", "0AB", "(eof:)"}},
        {"tail", 9, {"(eof:tail)"}},
        {"\xC1\xE2z\n", 9, {"Abz", "(eof:)"}},
        {"a\x8A"
         "b\n",
         9,
         {"a b", "(eof:)"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(lines(c.data, c.room), c.want);
    }
}

TEST(filename, writestr_writes_the_text_and_a_line_feed)
{
    char *buf = nullptr;
    size_t n = 0;
    FILE *fp = open_memstream(&buf, &n);
    EXPECT_EQ(writestr("Root", fp), 0);
    EXPECT_EQ(writestr("", fp), 0);
    // The stream has to be closed before buf and n are used, because open_memstream brings them up
    // to date only on a flush or close. The buffer then belongs to the caller, who frees it.
    fclose(fp);
    EXPECT_EQ(std::string(buf, n), "Root\n\n");
    free(buf);
    FILE *full = fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // Every write to /dev/full fails for lack of space. Without buffering the error arises inside
    // writestr; with it, the byte could wait in the buffer and fail only at fclose.
    setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(writestr("x", full), -1);
    fclose(full);
}

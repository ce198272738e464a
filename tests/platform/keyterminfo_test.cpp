// Key decoder with terminfo: the key strings read from the entries of real
// terminal types, and types without an entry.
#include "platform/term/keydecode.h"
#include "platform/term/keytables.h"
#include "tests/platform/keyfix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace keyfix;

// Key strings only terminfo knows, and where an entry overrides the grammar:
// rxvt numbers its shifted function keys from kf11, so its ESC [ 25 ~ is
// Shift-F3 where the linux console's is Shift-F1; the linux console's back
// tab is ESC Tab; the VT52's cursor keys are ESC and a letter.
TEST(keydecode_terminfo, terminal_specific_strings)
{
    termenv env;
    const struct {
        const char *term;
        keycase c;
    } cases[] = {
        {"rxvt", {"shift-F3", "\x1b[25~", {0x5600}}},
        {"rxvt", {"shift-F10", "\x1b[34~", {0x5D00}}},
        {"rxvt", {"F1, F11", "\x1b[11~\x1b[23~", {0x3B00, 0x8500}}},
        {"rxvt", {"home, end", "\x1b[7~\x1b[8~", {0x4700, 0x4F00}}},
        {"rxvt", {"arrows", "\x1b[A\x1bOd", {0x4800, 0x7300}}},
        {"rxvt",
         {"alt-a",
          "\x1b"
          "a",
          {0x1E00}}},
        {"linux", {"shift-F1", "\x1b[25~", {0x5400}}},
        {"linux", {"back tab", "\x1b\t", {0x0F00}}},
        {nullptr, {"shift-F1", "\x1b[25~", {0x5400}}},
        {nullptr, {"alt-tab", "\x1b\t", {0xA500}}},
        {"vt52",
         {"cursor keys",
          "\x1b"
          "A\x1b"
          "D",
          {0x4800, 0x4B00}}},
        {"vt52", {"F1", "\x1bP", {0x3B00}}},
        {"vt52",
         {"alt-b",
          "\x1b"
          "b",
          {0x3000}}},
    };
    for (const auto &t : cases) {
        const char *name = t.term ? t.term : "none";
        EXPECT_EQ(decode_as(t.term, {t.c.in}), t.c.want) << name << ": " << t.c.what;
        EXPECT_EQ(decode_as(t.term, onebyone(t.c.in)), t.c.want) << name << ": " << t.c.what;
    }
}

struct capcase {
    const char *term;
    std::string seq;
    uint8_t base, mods;
};

// The strings read from the terminfo entries, with the key each stands for.
TEST(keydecode_terminfo, entries_read)
{
    termenv env;
    const capcase cases[] = {
        {"xterm", "\x1bOA", kb_up, 0},
        {"xterm", "\x1bOH", kb_home, 0},
        {"xterm", "\x1b[3~", kb_del, 0},
        {"xterm", "\x1bOP", kb_f1, 0},
        {"xterm", "\x1b[24~", kb_f12, 0},
        {"xterm", "\x1b[1;2P", kb_f1, km_shift},      // kf13
        {"xterm", "\x1b[21;2~", kb_f1 + 9, km_shift}, // kf22
        {"xterm", "\x1b[1;5D", kb_left, km_ctrl},     // kLFT5
        {"xterm", "\x1b[1;5F", kb_end, km_ctrl},      // kEND5
        {"xterm-256color", "\x1bOB", kb_down, 0},
        {"xterm-256color", "\x1b[1;2P", kb_f1, km_shift},
        {"xterm-256color", "\x1b[1;5C", kb_right, km_ctrl},
        {"linux", "\x1b[[A", kb_f1, 0},
        {"linux", "\x1b[25~", kb_f1, km_shift},
        {"rxvt", "\x1b[25~", kb_f1 + 2, km_shift},
    };
    for (const capcase &c : cases) {
        std::vector<termkey> got;
        ASSERT_TRUE(load_termkeys(c.term, got)) << c.term;
        bool found = false;
        for (const termkey &t : got)
            if (t.seq == c.seq) {
                found = true;
                EXPECT_EQ(t.key.base, c.base) << c.term << " " << c.seq.substr(1);
                EXPECT_EQ(t.key.mods, c.mods) << c.term << " " << c.seq.substr(1);
            }
        EXPECT_TRUE(found) << c.term << " " << c.seq.substr(1);
    }
}

// Types without an entry or without keys give the grammar alone, quietly.
TEST(keydecode_terminfo, unknown_types_are_quiet)
{
    termenv env;
    for (const char *t : {"no-such-terminal-zv", "dumb", "", "../../etc/passwd"}) {
        std::vector<termkey> got;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        load_termkeys(t, got);
        keydecoder *kd = kd_new(t);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, "") << t;
        EXPECT_EQ(err, "") << t;
        EXPECT_TRUE(got.empty()) << t;
        EXPECT_EQ(decode(kd, {"\x1b[1;5D\x1bOP"}), (keys{0x7300, 0x3B00})) << t;
        kd_free(kd);
    }
}

} // namespace

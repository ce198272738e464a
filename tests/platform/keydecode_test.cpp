// Key decoder: byte sequences of the common terminals to PC key codes.
#include "platform/term/keydecode.h"
#include "tests/platform/keyfix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace keyfix;

// What every terminal type decodes the same way: the xterm grammar, the
// linux console's and rxvt's forms, ESC prefixes, characters and UTF-8.
const keycase common_cases[] = {
    // cursor keys in CSI and SS3 forms (xterm, VTE, konsole, st, tmux, screen)
    {"up CSI", "\x1b[A", {0x4800}},
    {"up SS3", "\x1bOA", {0x4800}},
    {"down", "\x1b[B\x1bOB", {0x5000, 0x5000}},
    {"right", "\x1b[C\x1bOC", {0x4D00, 0x4D00}},
    {"left", "\x1b[D\x1bOD", {0x4B00, 0x4B00}},
    {"home variants", "\x1b[H\x1bOH\x1b[1~\x1b[7~", {0x4700, 0x4700, 0x4700, 0x4700}},
    {"end variants", "\x1b[F\x1bOF\x1b[4~\x1b[8~", {0x4F00, 0x4F00, 0x4F00, 0x4F00}},
    {"page keys", "\x1b[5~\x1b[6~", {0x4900, 0x5100}},
    {"insert, delete", "\x1b[2~\x1b[3~", {0x5200, 0x5300}},
    {"keypad middle", "\x1b[E\x1bOE\x1b[G", {0x4C00, 0x4C00, 0x4C00}},
    // function keys
    {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"F1-F5 CSI ~",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
    {"F6-F10",
     "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {0x4000, 0x4100, 0x4200, 0x4300, 0x4400}},
    {"F11 F12", "\x1b[23~\x1b[24~", {0x8500, 0x8600}},
    {"linux F1-F5",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
    {"shift-F1 xterm", "\x1b[1;2P", {0x5400}},
    {"shift-F1 konsole", "\x1bO2P", {0x5400}},
    {"shift-F1 old VTE", "\x1bO1;2P", {0x5400}},
    {"shift-F1 linux", "\x1b[25~", {0x5400}},
    {"shift-F5, F10", "\x1b[15;2~\x1b[21;2~", {0x5800, 0x5D00}},
    {"ctrl-F1, F10", "\x1b[1;5P\x1b[21;5~", {0x5E00, 0x6700}},
    {"alt-F1, F10", "\x1b[1;3P\x1b[21;3~", {0x6800, 0x7100}},
    {"ctrl-F4 hot key", "\x1b[1;5S", {key_ctrlf4}},
    {"modified F11 F12", "\x1b[23;2~\x1b[24;5~\x1b[23;3~", {0x8700, 0x8A00, 0x8B00}},
    {"rxvt ctrl-F1, shift-F11", "\x1b[11^\x1b[23$", {0x5E00, 0x8700}},
    // modified cursor keys
    {"ctrl-left, right", "\x1b[1;5D\x1b[1;5C", {0x7300, 0x7400}},
    {"ctrl-end, home", "\x1b[1;5F\x1b[1;5H", {0x7500, 0x7700}},
    {"ctrl-page keys", "\x1b[5;5~\x1b[6;5~", {0x8400, 0x7600}},
    {"shift keeps the arrow", "\x1b[1;2A\x1b[a", {0x4800, 0x4800}},
    {"ctrl wins over shift", "\x1b[1;6D", {0x7300}},
    {"alt wins over ctrl", "\x1b[1;7D", {0x9B00}},
    {"meta counts as alt", "\x1b[1;9C", {0x9D00}},
    {"rxvt ctrl-arrows", "\x1bOd\x1bOc", {0x7300, 0x7400}},
    {"rxvt ctrl-end, home, page up", "\x1b[8^\x1b[7^\x1b[5^", {0x7500, 0x7700, 0x8400}},
    {"back tab", "\x1b[Z", {0x0F00}},
    // Alt as an ESC prefix
    {"alt-a, alt-A",
     "\x1b"
     "a\x1b"
     "A",
     {0x1E00, 0x1E00}},
    {"alt letter rows",
     "\x1bq\x1bp\x1b"
     "a\x1bl\x1bz\x1bm",
     {0x1000, 0x1900, 0x1E00, 0x2600, 0x2C00, 0x3200}},
    {"alt-b",
     "\x1b"
     "b",
     {0x3000}},
    {"alt digits",
     "\x1b"
     "1\x1b"
     "9\x1b"
     "0",
     {0x7800, 0x8000, 0x8100}},
    {"alt minus, equals", "\x1b-\x1b=", {0x8200, 0x8300}},
    {"alt enter, backspace", "\x1b\r\x1b\x7f", {0x1C00, 0x0E00}},
    {"ESC before a key without alt form", "\x1b!\x1b\x01", {27, '!', 27, 1}},
    {"alt-F1 by ESC prefix", "\x1b\x1bOP", {0x6800}},
    {"alt-up by ESC prefix", "\x1b\x1b[A", {0x9800}},
    {"lone ESC", "\x1b", {27}, true},
    {"ESC ESC", "\x1b\x1b", {27, 27}, true},
    {"ESC ESC letter", "\x1b\x1bx", {27, 0x2D00}},
    {"alt-[", "\x1b[", {0x1A00}, true},
    {"alt-O", "\x1bO", {0x1800}, true},
    {"alt-[ then enter", "\x1b[\r", {0x1A00, 13}},
    // characters
    {"letters", "aZ 9~", {'a', 'Z', ' ', '9', '~'}},
    {"enter, ctrl-J", "\r\n", {13, 10}},
    {"backspace as DEL and BS", "\x7f\x08", {8, 8}},
    {"tab, ctrl-C", "\t\x03", {9, 3}},
    {"ctrl-@", std::string("\0", 1), {0x0300}},
    {"modifyOtherKeys ctrl-enter", "\x1b[27;5;13~", {10}},
    {"CSI u ctrl-enter, alt-a, ctrl-a", "\x1b[13;5u\x1b[97;3u\x1b[97;5u", {10, 0x1E00, 1}},
    {"CSI u letter", "\x1b[233u", {0x82}},
    {"keypad application keys", "\x1bOM\x1bOp\x1bOy\x1bOk", {13, '0', '9', '+'}},
    // UTF-8
    {"accented letters", "\xc3\xa9\xc3\xbc\xc3\x84\xc3\x9f", {0x82, 0x81, 0x8E, 0xE1}},
    {"box drawing", "\xe2\x94\x80\xe2\x95\x94\xe2\x96\x88", {0xC4, 0xC9, 0xDB}},
    {"half, micro, nbsp", "\xc2\xbd\xc2\xb5\xc2\xa0", {0xAB, 0xE6, 0xFF}},
    {"euro has no code",
     "a\xe2\x82\xac"
     "b",
     {'a', 'b'}},
    {"emoji has no code",
     "a\xf0\x9f\x98\x80"
     "b",
     {'a', 'b'}},
    {"smiley glyph is no key",
     "a\xe2\x98\xba"
     "b",
     {'a', 'b'}},
    {"C1 control dropped",
     "a\xc2\x9b"
     "b",
     {'a', 'b'}},
    // invalid UTF-8
    {"stray byte",
     "a\xff"
     "b\x80"
     "c",
     {'a', 'b', 'c'}},
    {"lead without continuation",
     "\xc3"
     "a",
     {'a'}},
    {"latin-1 text", "caf\xe9!", {'c', 'a', 'f', '!'}},
    {"over-long form",
     "\xc0\xaf\xe0\x80\xaf"
     "x",
     {'x'}},
    {"surrogate",
     "\xed\xa0\x80"
     "x",
     {'x'}},
    {"above U+10FFFF",
     "\xf4\x90\x80\x80\xf5\x80"
     "x",
     {'x'}},
    {"cut off character", "x\xe2\x94", {'x'}, true},
    // sequences nobody maps, dropped whole
    {"unknown tilde", "a\x1b[99~b", {'a', 'b'}},
    {"unknown final", "a\x1b[1;2;3;4;5Xb", {'a', 'b'}},
    {"SS3 with five parameters", "a\x1bO7;5;1;5;14Pb", {'a', 'b'}},
    {"CSI with five parameters", "a\x1b[1;5;1;5;14Ab", {'a', 'b'}},
    {"device attributes reply", "a\x1b[?1;2cb", {'a', 'b'}},
    {"SGR mouse report", "a\x1b[<0;10;5Mb", {'a', 'b'}},
    {"X10 mouse report", "a\x1b[M !!b", {'a', 'b'}},
    {"intermediate byte", "a\x1b[1 qb", {'a', 'b'}},
    {"bracketed paste markers", "\x1b[200~hi\x1b[201~", {'h', 'i'}},
    {"focus reports", "\x1b[I\x1b[Ox", {'x'}},
    {"CSI u without a code", "\x1b[57399ux", {'x'}},
    {"linux bad letter", "\x1b[[Zx", {'x'}},
    {"cut by a control", "\x1b[1\x01", {1}},
    {"cut by ESC", "\x1b[1;5\x1b[A", {0x4800}},
    {"cut by UTF-8", "\x1b[1\xc3\xa9", {0x82}},
    {"cut off by the timeout", "x\x1b[1;5", {'x'}, true},
    {"over-long sequence", "a\x1b[" + std::string(100, '1') + "~b", {'a', 'b'}},
    {"over-long SS3", "a\x1bO" + std::string(60, ';') + "Pb", {'a', 'b'}},
    {"over-long then ESC",
     "\x1b[" + std::string(40, '2') +
         "\x1b"
         "b",
     {0x3000}},
    // many keys at once
    {"mixed stream",
     "ab\x1b[Ac\x1bOP\xc3\xa9\r\x1b[1;5D\x1b"
     "b",
     {'a', 'b', 0x4800, 'c', 0x3B00, 0x82, 13, 0x7300, 0x3000}},
};

// Terminal types for which the common table holds: none, types without key
// strings, unknown ones, and the ones whose terminfo keys agree with xterm's.
const char *const common_terms[] = {"",       "dumb",           "no-such-terminal-zv",
                                    "xterm",  "xterm-256color", "linux",
                                    "screen", "tmux-256color"};

// The test parameter is a terminal type, so each test below runs the complete common table once
// for every name in common_terms.
class common_keys : public testing::TestWithParam<const char *>
{
  protected:
    termenv env;
    // The empty string in the list stands for having no terminal type and is passed on as a null
    // pointer. Testing the first character is enough to recognise it.
    const char *term() const { return *GetParam() ? GetParam() : nullptr; }
};

TEST_P(common_keys, whole_feed)
{
    // The input of a case arrives in a single feed, so several keys may have to come out of one
    // call. EXPECT lets the loop go on after a mismatch, and the case's name tells which one
    // failed.
    for (const keycase &c : common_cases)
        EXPECT_EQ(decode_as(term(), {c.in}), c.want) << c.what;
}

TEST_P(common_keys, one_byte_per_feed)
{
    // The same table with a feed for each byte must give the same keys. The decoder therefore has
    // to carry its state from call to call, and the end of a feed must not be taken as the end of
    // a sequence: an ESC that arrives alone may still begin one.
    for (const keycase &c : common_cases)
        EXPECT_EQ(decode_as(term(), onebyone(c.in)), c.want) << c.what;
}

// Between two ordinary characters nothing leaks out of a case and nothing of
// the characters is swallowed.
TEST_P(common_keys, surrounded_by_text)
{
    for (const keycase &c : common_cases) {
        // A comma goes before the case and, where possible, a full stop after it. For the cursor
        // key "\x1b[A" the wanted result is then ',', 0x4800, '.'.
        std::string in = "," + c.in;
        keys want = {','};
        want.insert(want.end(), c.want.begin(), c.want.end());
        // An open case ends in something still undecided, such as a lone ESC or half a UTF-8
        // character. A full stop after it would become part of that sequence and change the
        // result, so those cases get just the leading comma.
        if (!c.open) {
            in += ".";
            want.push_back('.');
        }
        EXPECT_EQ(decode_as(term(), {in}), want) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(terms, common_keys, testing::ValuesIn(common_terms),
                         [](const testing::TestParamInfo<const char *> &i) {
                             // Test names must not be empty and may hold only letters, digits and
                             // underscores. The empty type is therefore called "none", and
                             // "xterm-256color" becomes "xterm_256color".
                             std::string n = *i.param ? i.param : "none";
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// A sequence split across feeds is held, not decoded in parts.
TEST(keydecode, split_across_feeds)
{
    // A bar in the input marks where one feed ends and the next begins; it is removed before
    // decoding, so a bar itself cannot be tested as a key here. The over-long case is cut in the
    // middle of its digits, so the decoder must remember across feeds that it is discarding.
    const keycase cases[] = {
        {"CSI", "\x1b[1;|5D", {0x7300}},
        {"ESC alone in a feed", "\x1b|[A", {0x4800}},
        {"SS3", "\x1bO|P", {0x3B00}},
        {"alt prefix", "\x1b|b", {0x3000}},
        {"ESC ESC sequence", "\x1b|\x1b|[|A", {0x9800}},
        {"UTF-8", "\xe2|\x95|\x94", {0xC9}},
        {"over-long sequence",
         "\x1b[" + std::string(30, '1') + "|" + std::string(30, '1') + "~x",
         {'x'}},
    };
    for (const keycase &c : cases) {
        std::vector<std::string> parts;
        size_t from = 0, bar;
        // Each turn takes the text up to the next bar and goes on behind it: "\x1b[1;|5D" gives
        // "\x1b[1;" and then "5D".
        while ((bar = c.in.find('|', from)) != std::string::npos) {
            parts.push_back(c.in.substr(from, bar - from));
            from = bar + 1;
        }
        // What follows the last bar is a part too. Without this line the final bytes of the
        // sequence would never be fed and no key would come out.
        parts.push_back(c.in.substr(from));
        keydecoder *kd = kd_new(nullptr);
        // With false as the last argument no timeout follows the feeds, so the keys must come from
        // the bytes alone.
        keys got = decode(kd, parts, false);
        EXPECT_EQ(got, c.want) << c.what;
        // Once the last part is in, nothing may be left waiting; a remainder would mean that the
        // sequence was not recognised as complete.
        EXPECT_FALSE(kd_pending(kd)) << c.what;
        kd_free(kd);
    }
}

// What is held waits for more input, and the timeout decides it.
TEST(keydecode, pending_until_timeout)
{
    // pending is what the decoder must report after the feed, and at_timeout holds the keys that
    // the timeout then returns. A lone ESC turns into key 27, while half a character or half a
    // sequence gives no key at all.
    const struct {
        const char *what;
        std::string in;
        bool pending;
        keys at_timeout;
    } cases[] = {
        {"lone ESC", "\x1b", true, {27}},
        {"half a character", "\xc3", true, {}},
        {"half a sequence", "\x1b[1;", true, {}},
        {"inside an over-long sequence", "\x1b[" + std::string(40, '1'), true, {}},
        {"a whole key", "a", false, {}},
        {"a whole sequence", "\x1b[A", false, {}},
    };
    for (const auto &c : cases) {
        // A new decoder for each case keeps what one case left behind from affecting the next.
        keydecoder *kd = kd_new(nullptr);
        // The keys returned here are ignored, since this test is about what stays behind. For a
        // whole key that is nothing, so its timeout list is empty.
        decode(kd, {c.in}, false);
        EXPECT_EQ(kd_pending(kd), c.pending) << c.what;
        uint16_t out[8];
        int n = kd_timeout(kd, out, 8);
        // The timeout returns how many keys it wrote, and just that part of the array is compared;
        // the rest was never set.
        EXPECT_EQ(keys(out, out + n), c.at_timeout) << c.what;
        // The timeout must also forget the unfinished input. If the ESC were still held, the "b"
        // fed next would come out as alt-b, 0x3000, and after an over-long sequence it might be
        // swallowed.
        EXPECT_FALSE(kd_pending(kd)) << c.what;
        // after the timeout the next bytes start afresh
        EXPECT_EQ(decode(kd, {"b"}), keys{'b'}) << c.what;
        kd_free(kd);
    }
}

// Keys beyond the caller's room wait for the next call, in order; beyond the
// decoder's own small buffer they are lost, as when a PC's keyboard buffer
// is full.
TEST(keydecode, room_for_keys)
{
    keydecoder *kd = kd_new(nullptr);
    uint16_t out[300];
    std::string ten = "0123456789";
    // Ten keys are decoded with room for three. The call returns the count it delivered, and the
    // other seven stay in the decoder.
    EXPECT_EQ(kd_feed(kd, bytes(ten), ten.size(), out, 3), 3);
    EXPECT_EQ(keys(out, out + 3), (keys{'0', '1', '2'}));
    // Finished keys waiting for room count as pending too, not just unfinished sequences.
    EXPECT_TRUE(kd_pending(kd));
    // The new key queues up behind the seven that wait, so the two delivered are '3' and '4' and
    // six remain. Handing out 'a' first would break the typing order.
    EXPECT_EQ(kd_feed(kd, bytes("a"), 1, out, 2), 2);
    EXPECT_EQ(keys(out, out + 2), (keys{'3', '4'}));
    // The timeout also delivers waiting keys, and with enough room it empties the queue: '5' to
    // '9' and then 'a'.
    int n = kd_timeout(kd, out, 300);
    EXPECT_EQ(keys(out, out + n), (keys{'5', '6', '7', '8', '9', 'a'}));
    EXPECT_FALSE(kd_pending(kd));

    std::string many(200, 'x');
    // With no room at all, the 200 keys can go nowhere but into the decoder's own buffer, which is
    // too small for them.
    EXPECT_EQ(kd_feed(kd, bytes(many), many.size(), out, 0), 0);
    n = kd_timeout(kd, out, 300);
    EXPECT_GT(n, 0);
    // The limits leave the buffer's exact size open: some keys must survive and some must be lost,
    // so changing the size within that range does not break the test.
    EXPECT_LT(n, 200);
    // The survivors must all be the key that was typed, so an overflow may drop keys but not
    // corrupt the ones it keeps.
    EXPECT_EQ(keys(out, out + n), keys(size_t(n), 'x'));
    // Lost keys leave nothing behind: after the buffer is emptied the decoder has to report that
    // it holds nothing.
    EXPECT_FALSE(kd_pending(kd));
    kd_free(kd);
}

} // namespace

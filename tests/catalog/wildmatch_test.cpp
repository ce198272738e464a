// The wildcard matcher, the substring test and the tests of file-spec lists.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "catalog/wildmatch.h"

namespace
{

struct matchcase {
    const char *pat;
    const char *text;
    int hit;
};

void runcases(const matchcase *cases, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        const matchcase &c = cases[i];
        SCOPED_TRACE(std::string(c.pat ? c.pat : "(null)") + " / " + (c.text ? c.text : "(null)"));
        EXPECT_EQ(wildmatch(c.pat, c.text), c.hit);
    }
}

} // namespace

TEST(wildmatch, worked_results)
{
    const matchcase cases[] = {
        {"*", "ANYTHING", 1},
        {"*", "", 1},
        {"", "", 1},
        {"", "DOC", 0},
        {"DOC", "doc", 1},
        {"D?C", "DC", 0},
        {"DO?", "DO", 1},
        {"WS*", "WSPRINT", 1},
        {"W*T", "WORD", 1},
        {"*OR", "WORD", 1},
        {"*OR", "OR", 1},
        {"*X?", "X1", 0},
        {"COMMAND", "COMMAND", 1},
        {"COMMAND", "COMMANDS", 0},
    };
    runcases(cases, std::size(cases));
}

TEST(wildmatch, question_mark_accepts_the_end_of_the_text)
{
    const matchcase cases[] = {
        {"AB?", "AB", 1},       {"AB?", "ABC", 1}, {"AB?", "ABCD", 0},   {"A??", "A", 1},
        {"A??", "AB", 1},       {"A??", "ABC", 1}, {"DATA?", "DATA", 1}, {"DATA?", "DATA1", 1},
        {"DATA?", "DATA12", 0}, {"?", "", 1},      {"??X", "", 0},
    };
    runcases(cases, std::size(cases));
}

TEST(wildmatch, leading_star_is_a_substring_test_of_a_literal)
{
    const matchcase cases[] = {
        {"*ARC", "MYARCHIV", 1},        {"*ARC", "arc", 1}, {"*BAK", "BAK", 1},
        {"*BAK", "OLD BAKERY LIST", 1}, {"*BAK", "BA", 0},  {"*A?C", "ABC", 0},
        {"*A?C", "XA?CY", 1},           {"*A*", "A*", 1},   {"*Z", "", 0},
    };
    runcases(cases, std::size(cases));
}

TEST(wildmatch, text_is_upper_cased_pattern_is_not)
{
    const matchcase cases[] = {
        {"readme", "README", 0},
        {"README", "readme", 1},
        {"Re*", "REX", 0},
        {"*me", "readme", 0},
        {"\\UTIL\\*", "\\util\\arc", 1},
        // Only a-z are folded; other bytes compare as they are.
        {"\x81", "\x81", 1},
        {"\x9A", "\x81", 0},
    };
    runcases(cases, std::size(cases));
}

TEST(wildmatch, null_pattern_or_text_never_matches)
{
    const matchcase cases[] = {
        {nullptr, "X", 0},
        {"*", nullptr, 0},
        {nullptr, nullptr, 0},
        {"", nullptr, 0},
    };
    runcases(cases, std::size(cases));
    EXPECT_EQ(instr("X", ""), 0);
    EXPECT_EQ(instr("", ""), 0);
    EXPECT_EQ(instr("", "A"), 1);
}

TEST(wildmatch, spec_list_needs_one_node_matching_both_parts)
{
    specnode third{"*", "BAK", nullptr};
    specnode second{"READ*", "DOC", &third};
    specnode first{"*", "", &second};
    struct {
        const char *name, *ext;
        int hit;
    } cases[] = {
        {"MAKEFILE", "", 1}, // "*" with an empty extension: files without one
        {"MAKEFILE", "MAK", 0}, {"README", "DOC", 1}, {"READ", "DOC", 1}, {"README", "TXT", 0},
        {"LETTER", "DOC", 0},   {"OLD", "BAK", 1},    {"", "ID", 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "." + c.ext);
        EXPECT_EQ(speclistmatch(&first, c.name, c.ext), c.hit);
        // Node order does not change the outcome.
        third.next = &first;
        first.next = nullptr;
        EXPECT_EQ(speclistmatch(&second, c.name, c.ext), c.hit);
        first.next = &second;
        third.next = nullptr;
    }
    EXPECT_EQ(speclistmatch(nullptr, "ANY", "COM"), 0);
}

TEST(wildmatch, star_dot_star_matches_an_id_record_star_alone_does_not)
{
    specnode all{"*", "*", nullptr};
    specnode noext{"*", "", nullptr};
    EXPECT_EQ(speclistmatch(&all, "", "ID"), 1);
    EXPECT_EQ(speclistmatch(&noext, "", "ID"), 0);
}

TEST(wildmatch, exceptions_come_from_the_settings)
{
    specnode bak{"*", "BAK", nullptr};
    specnode tmp{"~*", "*", &bak};
    specnode *saved = cfg.exceptions;
    cfg.exceptions = &tmp;
    EXPECT_EQ(isexception("LETTER", "BAK"), 1);
    EXPECT_EQ(isexception("~WRL0001", "TMP"), 1);
    EXPECT_EQ(isexception("LETTER", "DOC"), 0);
    cfg.exceptions = nullptr;
    EXPECT_EQ(isexception("LETTER", "BAK"), 0);
    cfg.exceptions = saved;
}

// The sort on catalogues built in memory: filecmp by each key and direction,
// the rule that keeps an .ARC file before its members, isort's small lists
// and a full table, keychg, volcmp and setkeys.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "report/select.h"
#include "report/sort.h"
#include "catalog/catalog.h"
#include "tests/index/catbuild.h"
#include "tests/support/dosstamp.h"
#include "tests/support/sortkeys.h"

using catbuild::disk;

namespace
{

using support::dosdate;
using support::setkeylist;

// Indices: 0 <ALPHA>, 1 B.TXT, 2 A.TXT, 3 A.COM, 4 <\D>, 5 C.TXT, 6 ZIP.ARC,
// 7 Y.DOC, 8 B.COM and 9 X.EXE (members of 6), 10 <BETA>, 11 D.TXT, 12 M.DAT.
// The time of each record is its size.
void twodisks()
{
    catbuild::fresh();
    disk("ALPHA")
        .file("B", "TXT", 10, dosdate(1988, 1, 1), "beta", "Work")
        .file("A", "TXT", 20, dosdate(1988, 1, 1), nullptr, "games")
        .file("A", "COM", 30, dosdate(1987, 5, 5), "Alpha")
        .dir("\\D")
        .file("C", "TXT", 3000000000u, dosdate(1989, 1, 1), "Charlie", "Business")
        .file("ZIP", "ARC", 500, dosdate(1988, 2, 2))
        .member("Y", "DOC", 40, dosdate(1986, 1, 1), "why")
        .member("B", "COM", 50, dosdate(1986, 1, 1))
        .member("X", "EXE", 60, dosdate(1986, 1, 2))
        .done();
    disk("BETA")
        .file("D", "TXT", 25, dosdate(1988, 1, 1))
        .file("M", "DAT", 0, dosdate(1990, 3, 3), nullptr, "Work")
        .done();
}

const std::vector<uint16_t> files = {1, 2, 3, 5, 6, 7, 8, 9, 11, 12};

std::string label(uint16_t i)
{
    return std::string(cat.filetab[i].name) + "." + cat.filetab[i].ext;
}

std::string joined(const std::vector<uint16_t> &v)
{
    std::string s;
    for (uint16_t i : v)
        s += (s.empty() ? "" : " ") + label(i);
    return s;
}

std::string sorted(std::vector<uint16_t> v)
{
    isort(v.data(), static_cast<uint16_t>(v.size()), filecmp);
    return joined(v);
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

TEST(filecmp, orders_by_each_key)
{
    twodisks();
    struct {
        std::initializer_list<int> keys;
        const char *order;
    } cases[] = {
        {{1, 0, 2}, "A.COM A.TXT B.COM B.TXT C.TXT D.TXT M.DAT X.EXE Y.DOC ZIP.ARC"},
        {{-1, -2}, "ZIP.ARC Y.DOC X.EXE M.DAT D.TXT C.TXT B.TXT B.COM A.TXT A.COM"},
        {{2, 1}, "ZIP.ARC A.COM B.COM M.DAT Y.DOC X.EXE A.TXT B.TXT C.TXT D.TXT"},
        {{3, 4, 1, 2}, "A.COM A.TXT B.TXT B.COM C.TXT X.EXE Y.DOC ZIP.ARC D.TXT M.DAT"},
        {{-3, 1, 2}, "D.TXT M.DAT A.COM A.TXT B.COM B.TXT C.TXT X.EXE Y.DOC ZIP.ARC"},
        {{4, -1, 2}, "M.DAT D.TXT B.TXT A.COM A.TXT ZIP.ARC Y.DOC X.EXE C.TXT B.COM"},
        // A size beyond 2^31 is the largest, not a negative difference.
        {{5}, "M.DAT B.TXT A.TXT D.TXT A.COM Y.DOC B.COM X.EXE ZIP.ARC C.TXT"},
        {{-5}, "C.TXT ZIP.ARC X.EXE B.COM Y.DOC A.COM D.TXT A.TXT B.TXT M.DAT"},
        {{6}, "Y.DOC B.COM X.EXE A.COM B.TXT A.TXT D.TXT ZIP.ARC C.TXT M.DAT"},
        // Newest first; on the same date the later time first.
        {{-6}, "M.DAT C.TXT ZIP.ARC D.TXT A.TXT B.TXT A.COM X.EXE B.COM Y.DOC"},
        {{7, 1, 2}, "A.COM B.COM D.TXT X.EXE Y.DOC ZIP.ARC C.TXT A.TXT B.TXT M.DAT"},
        {{-7, 1, 2}, "B.TXT M.DAT A.TXT C.TXT A.COM B.COM D.TXT X.EXE Y.DOC ZIP.ARC"},
        // Without a comment first; case ignored (byte order would put Charlie before beta).
        {{8, 1, 2}, "A.TXT B.COM D.TXT M.DAT X.EXE ZIP.ARC A.COM B.TXT C.TXT Y.DOC"},
        {{-8, 1, 2}, "Y.DOC C.TXT B.TXT A.COM A.TXT B.COM D.TXT M.DAT X.EXE ZIP.ARC"},
        // An .ARC file and its members together, the .ARC file first.
        {{9, 10, 1}, "A.COM A.TXT B.TXT C.TXT D.TXT M.DAT ZIP.ARC B.COM X.EXE Y.DOC"},
        {{9, 10, -1}, "A.COM A.TXT B.TXT C.TXT D.TXT M.DAT ZIP.ARC Y.DOC X.EXE B.COM"},
        {{-9, 10, 1, 2}, "ZIP.ARC B.COM X.EXE Y.DOC M.DAT D.TXT C.TXT B.TXT A.COM A.TXT"},
        {{9, 10, -2}, "A.COM A.TXT B.TXT C.TXT D.TXT M.DAT ZIP.ARC X.EXE Y.DOC B.COM"},
        // The rule belongs to the name keys: a key before them decides
        // first, here the sizes put the members before their .ARC file.
        {{9, 10, 5, 1}, "A.COM A.TXT B.TXT C.TXT D.TXT M.DAT Y.DOC B.COM X.EXE ZIP.ARC"},
        // Without keys 9 and 10 members sort as any file.
        {{1, 2, 3}, "A.COM A.TXT B.COM B.TXT C.TXT D.TXT M.DAT X.EXE Y.DOC ZIP.ARC"},
    };
    for (auto &c : cases) {
        std::string k;
        for (int v : c.keys)
            k += std::to_string(v) + ",";
        SCOPED_TRACE(k);
        setkeylist(c.keys);
        EXPECT_EQ(sorted(files), c.order);
        std::vector<uint16_t> reversed(files.rbegin(), files.rend());
        EXPECT_EQ(sorted(reversed), c.order);
    }
}

TEST(filecmp, pairs_and_the_directions_not_applied)
{
    twodisks();
    srt.bakdisk = 1;
    struct {
        std::initializer_list<int> keys;
        uint16_t a, b;
        int want;
    } cases[] = {
        {{9, 10, -1}, 6, 7, -1}, // the .ARC file before its member whatever the direction
        {{9, 10, -1}, 7, 6, 1},  {{-9, -10, -2}, 6, 8, -1},
        {{9, 10}, 6, 7, 0},                      // no name key: equal
        {{1}, 6, 8, 1},                          // no .ARC keys: by name (B before ZIP)
        {{9, 10, 1}, 7, 8, 1},                   // two members by name
        {{11, 1}, 11, 12, 0},                    // both on the disk: equal at once
        {{11, 1}, 12, 1, -1},                    // only a on the disk
        {{11, 1}, 1, 12, 1},                     // only b
        {{11, 1}, 2, 1, -1},                     // neither: the next key
        {{-11, 1}, 12, 1, -1},                   // no direction for key 11
        {{11}, 7, 8, 0},                         // members are on their .ARC file's disk, not BETA
        {{0, 12, 1}, 2, 1, -1},                  // 0 and keys beyond 11 are passed over
        {{}, 2, 1, 0},           {{7}, 3, 6, 0}, // neither has a category
        {{8}, 2, 1, -1},                         // only a without a comment
        {{-8}, 2, 1, 1},         {{3}, 7, 11, -1}, // a member's disk is its .ARC file's
        {{4}, 7, 5, 0},                            // a member's directory is its .ARC file's
    };
    for (auto &c : cases) {
        SCOPED_TRACE(label(c.a) + " " + label(c.b));
        setkeylist(c.keys);
        uint16_t a = c.a, b = c.b;
        EXPECT_EQ(sign(filecmp(&a, &b)), c.want);
    }
}

TEST(keychg, only_the_first_key_and_only_after_a_line)
{
    twodisks();
    struct {
        std::initializer_list<int> keys;
        int prev, cur, want;
    } cases[] = {
        {{2, 1}, -1, 1, 0}, // nothing printed before
        {{2, 1}, 2, 1, 0},  // same extension, different name
        {{2, 1}, 2, 3, 1},     {{-2, 1}, 2, 3, 1}, {{0, 1}, 2, 3, 0}, // unsorted
        {{}, 2, 3, 0},         {{3}, 1, 11, 1},    {{3}, 1, 7, 0},
        {{9, 10, 1}, 6, 7, 0}, // the .ARC rule needs the second key
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.prev) + " " + std::to_string(c.cur));
        setkeylist(c.keys);
        EXPECT_EQ(keychg(c.prev, c.cur), c.want);
    }
}

TEST(isort, small_lists_first_comparisons_tell_the_method)
{
    // For up to 6 elements the insertion pass alone runs: its first
    // comparison is of the first two elements. From 7 on the middle element
    // is the pivot, compared against the second.
    static std::vector<std::pair<int, int>> calls;
    auto bysize = [](const uint16_t *a, const uint16_t *b) {
        calls.emplace_back(*a, *b);
        return (*a > *b) - (*a < *b);
    };
    struct {
        std::vector<uint16_t> in;
        std::pair<int, int> first; // {0, 0}: never called
    } cases[] = {
        {{}, {0, 0}},
        {{5}, {0, 0}},
        {{2, 1}, {2, 1}},
        {{6, 5, 4, 3, 2, 1}, {6, 5}},
        {{7, 6, 5, 4, 3, 2, 1}, {6, 4}},
        {{1, 2, 3, 4, 5, 6, 7}, {2, 4}},
        {{3, 3, 3, 3, 3, 3, 3, 3}, {3, 3}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.in.size());
        calls.clear();
        std::vector<uint16_t> v = c.in;
        isort(v.data(), static_cast<uint16_t>(v.size()), bysize);
        std::vector<uint16_t> want = c.in;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(v, want);
        std::pair<int, int> first = calls.empty() ? std::pair<int, int>{0, 0} : calls[0];
        EXPECT_EQ(first, c.first);
    }
}

TEST(isort, every_length_and_shape_up_to_40)
{
    auto num = [](const uint16_t *a, const uint16_t *b) { return (*a > *b) - (*a < *b); };
    std::mt19937 rng(7);
    for (uint16_t n = 0; n <= 40; n++) {
        std::vector<std::vector<uint16_t>> shapes(5, std::vector<uint16_t>(n));
        for (uint16_t i = 0; i < n; i++) {
            shapes[0][i] = i;                                            // sorted
            shapes[1][i] = static_cast<uint16_t>(n - i);                 // reversed
            shapes[2][i] = 4;                                            // all equal
            shapes[3][i] = static_cast<uint16_t>(i < n / 2 ? i : n - i); // organ pipe
            shapes[4][i] = static_cast<uint16_t>(rng() % 5);             // many ties
        }
        for (auto &v : shapes) {
            std::vector<uint16_t> want = v;
            std::sort(want.begin(), want.end());
            isort(v.data(), n, num);
            EXPECT_EQ(v, want) << "n=" << n;
        }
    }
}

namespace
{

// A full table: 300 disks, subdirectories, names from a small pool so that
// keys tie, one .ARC file with three members in every 40 files (each .ARC
// file named once), comments and categories on some.
void fulltable(std::mt19937 &rng)
{
    auto r = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
    catbuild::fresh(16380, 700, 300);
    const char *names[] = {"READ", "SETUP", "DATA", "GAME", "WORD", "BASIC", "TOOLS", "X"};
    const char *exts[] = {"COM", "EXE", "DOC", "", "TXT", "BAT"};
    const char *texts[] = {"alpha", "Beta", "gamma", "Delta"};
    unsigned arcs = 0;
    for (unsigned d = 0; d < 300; d++) {
        char vol[12];
        snprintf(vol, sizeof vol, "VOL%03u", r(1000));
        disk k(vol);
        unsigned target = (d + 1) * 16379u / 300;
        while (cat.nf < target) {
            unsigned nf = cat.nf;
            if (r(20) == 0 && cat.ns < 699 && nf + 1 < target) {
                char path[16];
                snprintf(path, sizeof path, "\\D%u", r(50));
                k.dir(path);
                nf = cat.nf;
            }
            const char *c = r(3) ? nullptr : texts[r(4)];
            const char *g = r(4) ? nullptr : texts[r(4)];
            auto date =
                static_cast<uint16_t>(dosdate(1985 + static_cast<int>(r(5)), 1, 1) + r(300));
            if (nf % 40 == 0 && nf + 4 <= target) {
                char an[9];
                snprintf(an, sizeof an, "A%05u", arcs++);
                k.file(an, "ARC", r(9000), date, c, g);
                for (int m = 0; m < 3; m++)
                    k.member(names[r(8)], exts[r(6)], r(500), date);
            } else {
                k.file(names[r(8)], exts[r(6)], r(70000), date, c, g);
            }
        }
        k.done();
    }
}

} // namespace

TEST(isort, a_full_table_in_random_order_comes_out_in_order)
{
    std::mt19937 rng(1988);
    fulltable(rng);
    ASSERT_EQ(cat.nf, 16379);
    std::vector<uint16_t> all(cat.nf);
    for (uint16_t i = 0; i < cat.nf; i++)
        all[i] = i;
    for (auto k : {std::initializer_list<int>{3, 4, 1, 2},
                   {9, 10, 1},
                   {9, 10, -1},
                   {-5},
                   {8, -6},
                   {2},
                   {7, 3}}) {
        std::string name;
        for (int v : k)
            name += std::to_string(v) + ",";
        SCOPED_TRACE(name);
        setkeylist(k);
        std::vector<uint16_t> v = all;
        std::shuffle(v.begin(), v.end(), rng);
        isort(v.data(), static_cast<uint16_t>(v.size()), filecmp);
        std::vector<uint16_t> seen = v;
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, all); // a permutation
        size_t bad = 0;
        for (size_t i = 0; i + 1 < v.size(); i++)
            if (filecmp(&v[i], &v[i + 1]) > 0) bad++;
        EXPECT_EQ(bad, 0u);
    }
    // With the .ARC keys first, each .ARC file is followed by its members.
    setkeylist({9, 10, -1});
    std::vector<uint16_t> v = all;
    std::shuffle(v.begin(), v.end(), rng);
    isort(v.data(), static_cast<uint16_t>(v.size()), filecmp);
    for (size_t i = 0; i < v.size(); i++) {
        const filerec &f = cat.filetab[v[i]];
        if ((f.disk & arcmember) || strcmp(f.ext, "ARC") != 0) continue;
        ASSERT_LT(i + 3, v.size());
        for (size_t m = 1; m <= 3; m++) {
            const filerec &g = cat.filetab[v[i + m]];
            EXPECT_TRUE((g.disk & arcmember) && g.sub == v[i]) << label(v[i]) << " " << m;
        }
        EXPECT_GE(strcmp(cat.filetab[v[i + 1]].name, cat.filetab[v[i + 2]].name), 0);
    }
}

TEST(volcmp, by_name_free_space_and_date)
{
    catbuild::fresh();
    struct {
        const char *name;
        uint32_t free;
        uint16_t indexed;
    } vols[] = {
        {"DELTA", 500, dosdate(1988, 7, 1)},
        {"ALPHA", 100, dosdate(2060, 1, 1)}, // beyond a signed 16-bit difference
        {"CHARLIE", 3000000000u, dosdate(1988, 7, 1)},
        {"BRAVO", 500, dosdate(1981, 1, 1)},
    };
    for (auto &v : vols) {
        disk d(v.name, 4000000000u, v.free);
        cat.disktab[cat.nv].indexed = v.indexed;
        d.done();
    }
    struct {
        int volsort;
        const char *order;
    } cases[] = {
        {0, "ALPHA BRAVO CHARLIE DELTA"},
        {1, "CHARLIE BRAVO DELTA ALPHA"},
        {2, "ALPHA CHARLIE DELTA BRAVO"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.volsort);
        srt.volsort = c.volsort;
        std::vector<uint16_t> v = {0, 1, 2, 3};
        isort(v.data(), 4, volcmp);
        std::string s;
        for (uint16_t i : v) {
            std::string n = cat.disktab[i].name;
            s += (s.empty() ? "" : " ") + n.substr(0, n.find(' '));
        }
        EXPECT_EQ(s, c.order);
    }
    srt.volsort = 3;
    uint16_t a = 0, b = 1;
    EXPECT_EQ(volcmp(&a, &b), 0);
}

TEST(setkeys, presets_and_the_rest_cleared)
{
    setkeylist({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1});
    const uint16_t bk[] = {1, 2, 11, 6};
    const int16_t bd[] = {1, 1, 1, -1};
    setkeys(bk, bd, 4);
    EXPECT_EQ(srt.nkeys, 4);
    EXPECT_EQ(std::vector<uint16_t>(srt.key, srt.key + 11),
              (std::vector<uint16_t>{1, 2, 11, 6, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<int16_t>(srt.dir, srt.dir + 4), (std::vector<int16_t>{1, 1, 1, -1}));
    std::vector<uint16_t> many(14, 1);
    std::vector<int16_t> dirs(14, -1);
    setkeys(many.data(), dirs.data(), 14);
    EXPECT_EQ(srt.nkeys, 11);
}

// The packed sort keys against the comparison they stand for: for each key
// list, a sort of packed keys leaves the records in exactly the order isort
// with keycmprec leaves them, ties, case differences, equal names on other
// disks and directories, .ARC members and the backup disk's rule included,
// within one catalogue and across two.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "report/isortt.h"
#include "report/keypack.h"
#include "report/select.h"
#include "report/sort.h"
#include "tests/index/catbuild.h"
#include "tests/support/dosstamp.h"

using catbuild::disk;

namespace
{

// A catalogue of many ties: few names (one in two cases), extensions,
// sizes and dates; volumes and directories whose names repeat; .ARC files
// with members; comments and categories that differ by case.
void tiedtable(std::mt19937 &rng, unsigned disks, const char *volfmt)
{
    auto r = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
    catbuild::fresh(4000, 200, 60);
    const char *names[] = {"READ", "read", "READ1", "SETUP", "A", "AB", "ZZZZZZZZ", "X"};
    const char *exts[] = {"COM", "com", "EXE", "", "TXT", "TX"};
    const char *texts[] = {"alpha", "Alpha", "beta", "ALPHA", "b"};
    for (unsigned d = 0; d < disks; d++) {
        char vol[12];
        snprintf(vol, sizeof vol, volfmt, r(4));
        disk k(vol);
        for (unsigned n = 0; n < 60; n++) {
            if (r(15) == 0) {
                char path[16];
                snprintf(path, sizeof path, r(2) ? "\\D%u" : "\\d%u", r(3));
                k.dir(path);
            }
            const char *c = r(3) ? nullptr : texts[r(5)];
            const char *g = r(4) ? nullptr : texts[r(5)];
            auto date = static_cast<uint16_t>(support::dosdate(1987, 1, 1) + r(3));
            if (r(12) == 0) {
                k.file(names[r(8)], "ARC", r(3) * 100, date, c, g);
                for (unsigned m = r(4); m > 0; m--)
                    k.member(names[r(8)], exts[r(6)], r(3), date);
            } else {
                k.file(names[r(8)], exts[r(6)], r(4) * 10, date, c, g);
            }
        }
        k.done();
    }
    // Times that tie as often as the dates.
    for (unsigned i = 0; i < cat.nf; i++)
        cat.filetab[i].time = static_cast<uint16_t>(r(2) << 5);
}

struct rec {
    const catalogue *c;
    uint16_t idx;
};

std::vector<rec> recsof(const catalogue &c)
{
    std::vector<rec> v;
    for (uint16_t i = 0; i < c.nf; i++)
        v.push_back({&c, i});
    return v;
}

int bykeys(const rec &a, const rec &b)
{
    return keycmpin(*a.c, a.idx, *b.c, b.idx, srt.nkeys);
}

// The order isort with the comparison gives.
std::vector<rec> compared(std::vector<rec> v)
{
    isortt(v.data(), v.size(), [](const rec *a, const rec *b) { return bykeys(*a, *b); });
    return v;
}

// The order the packed keys give.
std::vector<rec> packed(const std::vector<rec> &v, const keylayout &l)
{
    std::vector<packedrec> k(v.size());
    for (size_t i = 0; i < v.size(); i++) {
        keypack(*v[i].c, v[i].c->filetab[v[i].idx], l, k[i].w);
        k[i].at = static_cast<uint32_t>(i);
    }
    size_t rests = 0;
    keypacksort(k.data(), k.size(), l, [&](uint32_t a, uint32_t b) {
        rests++;
        return bykeys(v[a], v[b]);
    });
    if (l.complete) {
        EXPECT_EQ(rests, 0u);
    }
    std::vector<rec> out;
    for (const packedrec &p : k)
        out.push_back(v[p.at]);
    return out;
}

struct keycase {
    std::vector<int> keys;
    bool packs;    // at least the first key packs
    bool complete; // every key packs
};

const keycase keycases[] = {
    {{1, 2, 6, 5, 3, 4}, true, false}, // the duplicates report
    {{1, 2, 11, -6}, true, true},      // the backups report
    {{1}, true, true},
    {{-1, 2}, true, true},
    {{2, -5, 1}, true, true},
    {{-6, -2}, true, true},
    {{5, 6, 1, 2, 9}, true, true},
    {{9, 10, 1}, true, false}, // the .ARC file before its members
    {{9, 1, 10, 2}, true, false},
    {{-9, -10, -2}, true, false},
    {{10, 1, 1, 1}, true, true},
    {{1, 1, 1, 1, 1}, true, false}, // 40 columns: the fifth key is left over
    {{3, 1}, false, false},
    {{6, 8, 1}, true, false},
    {{2, 7}, true, false},
    {{11, 1, -5}, true, true},
};

std::string nameof(const keycase &k)
{
    std::string s;
    for (int v : k.keys)
        s += std::to_string(v) + " ";
    return s;
}

void expectsameorder(const std::vector<rec> &all, std::mt19937 &rng)
{
    for (const keycase &k : keycases) {
        SCOPED_TRACE(nameof(k));
        std::vector<uint16_t> keys;
        std::vector<int16_t> dirs;
        for (int v : k.keys) {
            keys.push_back(static_cast<uint16_t>(v < 0 ? -v : v));
            dirs.push_back(static_cast<int16_t>(v < 0 ? -1 : 1));
        }
        setkeys(keys.data(), dirs.data(), static_cast<uint16_t>(keys.size()));
        keylayout l = keypacklayout();
        EXPECT_EQ(l.words > 0, k.packs);
        EXPECT_EQ(l.complete, k.complete);
        if (l.words == 0) continue;
        std::vector<rec> v = all;
        std::shuffle(v.begin(), v.end(), rng);
        std::vector<rec> want = compared(v), got = packed(v, l);
        ASSERT_EQ(got.size(), want.size());
        size_t differ = 0;
        for (size_t i = 0; i < got.size(); i++)
            if (got[i].c != want[i].c || got[i].idx != want[i].idx) differ++;
        EXPECT_EQ(differ, 0u);
    }
}

} // namespace

TEST(keypack, sorts_one_catalogue_as_the_comparison_does)
{
    std::mt19937 rng(1988);
    tiedtable(rng, 30, "VOL%u");
    srt.bakcat = nullptr;
    srt.bakdisk = 3;
    expectsameorder(recsof(cat), rng);
    srt.bakdisk = 0;
    setkeys(nullptr, nullptr, 0);
}

TEST(keypack, sorts_two_catalogues_as_the_comparison_does)
{
    std::mt19937 rng(2024);
    tiedtable(rng, 20, "VOL%u");
    catalogue first = cat;
    cat = catalogue{};
    tiedtable(rng, 25, "vol%u");
    catalogue second = cat;
    std::vector<rec> all = recsof(first), more = recsof(second);
    all.insert(all.end(), more.begin(), more.end());
    // The backup disk is one of the second catalogue's: the first's disk of
    // the same number is not it.
    srt.bakcat = &second;
    srt.bakdisk = 2;
    expectsameorder(all, rng);
    srt.bakcat = nullptr;
    srt.bakdisk = 0;
    setkeys(nullptr, nullptr, 0);
    catrelease();
    cat = first;
    catrelease();
}

// The configuration file's flag bytes: each setting changed on its own moves
// exactly its own byte, at its place in the fixed order, and reads back alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catalog/catalog.h"
#include "config/conffile.h"
#include "config/config.h"
#include "console/conmode.h"
#include "tests/catalog/dbfix.h"
#include "tests/harness/session.h"

namespace
{

struct flagrow {
    const char *name;
    int *flag;
};

// The 20 flags in the order the file keeps them.
const flagrow flagrows[] = {
    {"snowchk", &conset.snowchk},  {"wantraw", &conset.wantraw}, {"expert", &cfg.expert},
    {"makebak", &cat.makebak},     {"arcinfo", &cfg.arcinfo},    {"pfibm", &conset.pfibm},
    {"color", &conset.color},      {"truncate", &cfg.truncate},  {"oneline", &cfg.oneline},
    {"pagepause", &cfg.pagepause}, {"dupflag", &cfg.dupflag},    {"prsize", &cfg.prsize},
    {"prdate", &cfg.prdate},       {"prtime", &cfg.prtime},      {"prsecs", &cfg.prsecs},
    {"prvol", &cfg.prvol},         {"prsubdir", &cfg.prsubdir},  {"prarcname", &cfg.prarcname},
    {"prcomment", &cfg.prcomment}, {"prcateg", &cfg.prcateg},
};
constexpr int nflags = 20;
static_assert(std::size(flagrows) == nflags);

std::string key(int base, int changed)
{
    return std::to_string(base) + "-" + std::to_string(changed);
}

std::string filename(const std::string &dir, int base, int changed)
{
    return dir + "/cnf-" + key(base, changed);
}

void setflags(int base, int changed)
{
    for (int i = 0; i < nflags; i++)
        *flagrows[i].flag = i == changed ? !base : base;
}

// In the child: every flag at base, then each one turned over alone (changed
// -1 turns none), written; each file read back and the flags it gave handed
// back.
void writeall(const std::string &dir)
{
    for (int base = 0; base < 2; base++)
        for (int changed = -1; changed < nflags; changed++) {
            setflags(base, changed);
            FILE *fp = std::fopen(filename(dir, base, changed).c_str(), "wb");
            if (!fp) return;
            writeconf(fp);
            std::fclose(fp);
        }
    for (int base = 0; base < 2; base++)
        for (int changed = -1; changed < nflags; changed++) {
            setflags(!base, -1);
            std::string name = filename(dir, base, changed);
            FILE *fp = std::fopen(name.c_str(), "rb");
            if (!fp) return;
            int rc = readconf(fp, name.c_str());
            std::fclose(fp);
            std::string seen = rc == 0 ? "" : "failed";
            for (const flagrow &r : flagrows)
                seen += *r.flag ? 'Y' : 'N';
            result_put(key(base, changed), seen);
        }
}

// Where the flags start: after the magic line, the two drive letters and the
// 26 category lines.
size_t flagsat(const std::string &data)
{
    size_t at = data.find('\n') + 1 + 2;
    for (int i = 0; i < 26 && at < data.size(); i++)
        at = data.find('\n', at) + 1;
    return at;
}

std::string expected(int base, int changed)
{
    std::string s;
    for (int i = 0; i < nflags; i++)
        s += (i == changed ? !base : base) ? 'Y' : 'N';
    return s;
}

} // namespace

TEST(conffile_layout, each_flag_has_its_own_byte_in_the_fixed_order)
{
    std::string dir = scratchdir("conffile-layout");
    session s;
    s.cwd = dir;
    screenshot sh = run_child(s, [&] { writeall(dir); });
    ASSERT_EQ(sh.status, 0) << sh.all();
    for (int base = 0; base < 2; base++) {
        std::string plain = dbfix::readfile(filename(dir, base, -1));
        size_t at = flagsat(plain);
        ASSERT_GT(plain.size(), at + nflags + 10) << "base " << base;
        EXPECT_EQ(plain.substr(at, nflags), expected(base, -1));
        EXPECT_EQ(plain.substr(at + nflags, 10), std::string(10, 'N')); // reserved
        for (int i = 0; i < nflags; i++) {
            SCOPED_TRACE(std::string(flagrows[i].name) + (base ? " off" : " on"));
            std::string data = dbfix::readfile(filename(dir, base, i));
            ASSERT_EQ(data.size(), plain.size());
            std::string want = plain;
            want[at + size_t(i)] = base ? 'N' : 'Y';
            EXPECT_EQ(data, want); // this flag's byte and no other
        }
    }
}

TEST(conffile_layout, each_flag_byte_reads_back_into_its_own_setting)
{
    std::string dir = scratchdir("conffile-layout-read");
    session s;
    s.cwd = dir;
    screenshot sh = run_child(s, [&] { writeall(dir); });
    ASSERT_EQ(sh.status, 0) << sh.all();
    for (int base = 0; base < 2; base++)
        for (int changed = -1; changed < nflags; changed++) {
            SCOPED_TRACE(changed < 0 ? "none" : flagrows[changed].name);
            EXPECT_EQ(sh.value<std::string>(key(base, changed)), expected(base, changed));
        }
}

// zorv over a collection read ahead on the workers: with any number of
// workers (none, one, the default) the listings, their order and the
// messages of databases that cannot be read are those of the databases read
// one by one in order.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/clifix.h"
#include "tests/support/catalogue.h"

namespace
{

constexpr uint16_t d88 = (8 << 9) | (3 << 5) | 17;

// Databases D00..D11: each its own disk with files named after it and a
// few names every database shares (duplicates across the collection, some
// with a comment); D03 is not a database, D07 is cut short, D09 is missing.
std::string collection()
{
    std::string dir = scratchdir("cli-readahead");
    for (int k = 0; k < 12; k++) {
        char name[16];
        snprintf(name, sizeof name, "/D%02d.DIR", k);
        std::string path = dir + name;
        if (k == 9) continue;
        if (k == 3) {
            support::writefile(path, "not a database\n");
            continue;
        }
        clifix::makedb(
            path,
            [k] {
                char vol[12], file[9];
                snprintf(vol, sizeof vol, "VOL%02d", k);
                catfix::disk d(vol);
                for (int i = 0; i < 30; i++) {
                    snprintf(file, sizeof file, "F%02d%03d", k, i);
                    d.file(file, i % 2 ? "EXE" : "TXT", static_cast<uint32_t>(i * 10 + k),
                           static_cast<uint16_t>(d88 + i % 3), i % 4 ? nullptr : "a note");
                }
                d.file("SHARED", "EXE", 100, d88).file(k % 2 ? "ODD" : "EVEN", "COM", 5, d88);
                d.done();
            },
            k == 0);
        if (k == 7) {
            std::string bytes = support::readfile(path);
            support::writefile(path, bytes.substr(0, bytes.size() - 40));
        }
    }
    return dir;
}

clifix::zrun zorvwith(const std::string &threads, const std::string &args, const std::string &dir)
{
    clifix::zrun r;
    std::string err = dir + "/zorv.err";
    std::string cmd = "cd " + support::q(dir) + " && env -u ZORVDIR -u ZORVCNF -u ZORVHEAP " +
                      (threads.empty() ? "-u ZORVTHREADS" : "ZORVTHREADS=" + threads) + " " +
                      support::q(ZORV_CLI) + " " + args + " </dev/null 2>" + support::q(err);
    r.out = support::output(cmd, &r.status);
    r.err = support::readfile(err);
    return r;
}

std::string dbargs()
{
    std::string a;
    for (int k = 0; k < 12; k++)
        a += " -d D" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".DIR";
    return a;
}

} // namespace

TEST(zorv_readahead, any_number_of_workers_lists_as_one_by_one)
{
    std::string dir = collection();
    const std::string all = " -c T.CNF" + dbargs();
    // The databases one at a time, in order: what the collection must give.
    std::string listed, err;
    for (int k = 0; k < 12; k++) {
        std::string one =
            " -c T.CNF -d D" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".DIR";
        clifix::zrun z = zorvwith("0", "find" + one + " '*.EXE' --show-db", dir);
        listed += z.out;
        err += z.err;
    }
    EXPECT_NE(err.find("D03.DIR is not a ZORVELIN database!"), std::string::npos) << err;
    EXPECT_NE(err.find("Error reading database"), std::string::npos) << err;
    EXPECT_NE(err.find("File D09.DIR not found"), std::string::npos) << err;
    EXPECT_LT(err.find("D03.DIR"), err.find("Error reading")) << err;
    EXPECT_LT(err.find("Error reading"), err.find("D09.DIR")) << err;
    for (const char *threads : {"0", "1", "3", ""}) {
        SCOPED_TRACE(std::string("ZORVTHREADS=") + threads);
        clifix::zrun f = zorvwith(threads, "find" + all + " '*.EXE' --show-db", dir);
        EXPECT_EQ(f.status, 2);
        EXPECT_EQ(f.out, listed);
        EXPECT_EQ(f.err, err);
    }
    // Sorted and compared across the collection: the same with any workers.
    for (const char *cmd : {"list --sort -size,name", "dups", "uniques --format csv"}) {
        SCOPED_TRACE(cmd);
        clifix::zrun one = zorvwith("0", std::string(cmd) + all, dir);
        EXPECT_EQ(one.status, 2);
        EXPECT_FALSE(one.out.empty());
        for (const char *threads : {"1", "3", ""}) {
            SCOPED_TRACE(std::string("ZORVTHREADS=") + threads);
            clifix::zrun z = zorvwith(threads, std::string(cmd) + all, dir);
            EXPECT_EQ(z.status, one.status);
            EXPECT_EQ(z.out, one.out);
            EXPECT_EQ(z.err, one.err);
        }
    }
}

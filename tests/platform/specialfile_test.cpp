// Files that are not plain files: FIFOs, devices and symbolic links as
// drives, files to read and files the safe replacement writes. Nothing may
// wait in open() for the other end of a FIFO, and a replaced file that is a
// link keeps the link and gets the new bytes at its target.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"
#include "tests/support/files.h"

namespace
{

using support::readstream;

std::set<std::string> listing(const std::string &dir)
{
    std::set<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

bool islink(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string linkof(const std::string &path)
{
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, size_t(n)) : "";
}

// A folder of this test as drive D:, with a FIFO, a link to it, a plain file
// and a link to /dev/null (a character device).
std::string specialdir(const std::string &name)
{
    std::string dir = scratchdir(name);
    EXPECT_EQ(mkfifo((dir + "/PIPE.DIR").c_str(), 0600), 0) << strerror(errno);
    std::filesystem::create_symlink("PIPE.DIR", dir + "/VIAPIPE.DIR");
    std::filesystem::create_symlink("/dev/null", dir + "/NULL.DIR");
    support::writefile(dir + "/PLAIN.DIR", "plain");
    return dir;
}

} // namespace

// Every open runs in a child under a short watchdog: an open that waits for
// the FIFO's writer ends the run by time, and the test fails on that.
TEST(specialfile, fifos_and_devices_are_refused_at_once_as_files)
{
    std::string dir = specialdir("specialfile-open");
    struct {
        const char *name, *mode;
        int err; // 0: opens
    } cases[] = {
        {"D:\\PIPE.DIR", "rb", doserr_access},    {"D:\\PIPE.DIR", "r", doserr_access},
        {"D:\\PIPE.DIR", "w", doserr_access},     {"D:\\PIPE.DIR", "a", doserr_access},
        {"D:\\VIAPIPE.DIR", "rb", doserr_access}, {"D:\\NULL.DIR", "rb", doserr_access},
        {"D:\\NULL.DIR", "w", doserr_access},     {"D:\\PLAIN.DIR", "rb", 0},
        {"D:\\NONE.DIR", "rb", doserr_nofile},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode);
        session s;
        s.timeout_s = 5;
        screenshot sh = run_child(s, [&] {
            mapdrives("D=" + dir);
            int err = 0;
            FILE *fp = dos_fopen(c.name, c.mode, &err);
            result_put("opened", fp != nullptr);
            result_put("err", fp ? 0 : err);
            if (fp) fclose(fp);
        });
        ASSERT_FALSE(sh.timed_out);
        EXPECT_EQ(sh.value<int>("opened"), c.err == 0);
        EXPECT_EQ(sh.value<int>("err"), c.err);
    }
    // The FIFO is still a FIFO, and nothing was created beside it.
    struct stat st;
    ASSERT_EQ(lstat((dir + "/PIPE.DIR").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(listing(dir),
              (std::set<std::string>{"PIPE.DIR", "VIAPIPE.DIR", "NULL.DIR", "PLAIN.DIR"}));
}

// A read-only folder drive gives no host path for the check before the
// open, so the open itself must not wait and must refuse what is not a file.
TEST(specialfile, fifos_and_devices_on_a_read_only_folder_are_refused_at_once)
{
    std::string dir = specialdir("specialfile-ro");
    struct {
        const char *name, *mode;
        int err; // 0: opens
    } cases[] = {
        {"D:\\PIPE.DIR", "rb", doserr_access},
        {"D:\\PIPE.DIR", "r", doserr_access},
        {"D:\\VIAPIPE.DIR", "rb", doserr_access},
        {"D:\\NULL.DIR", "rb", doserr_access},
        {"D:\\PIPE.DIR", "w", doserr_access},
        {"D:\\PLAIN.DIR", "w", doserr_access},
        {"D:\\PLAIN.DIR", "rb", 0},
        {"D:\\NONE.DIR", "rb", doserr_nofile},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode);
        session s;
        s.timeout_s = 5;
        screenshot sh = run_child(s, [&] {
            mapdrives("D=" + dir + ":ro");
            int err = 0;
            FILE *fp = dos_fopen(c.name, c.mode, &err);
            result_put("opened", fp != nullptr);
            result_put("err", fp ? 0 : err);
            result_put("text", fp ? readstream(fp) : "");
        });
        ASSERT_FALSE(sh.timed_out);
        EXPECT_EQ(sh.value<int>("opened"), c.err == 0);
        EXPECT_EQ(sh.value<int>("err"), c.err);
        EXPECT_EQ(sh.value<std::string>("text"), c.err == 0 ? "plain" : "");
    }
    struct stat st;
    ASSERT_EQ(lstat((dir + "/PIPE.DIR").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(support::readfile(dir + "/PLAIN.DIR"), "plain");
}

TEST(specialfile, the_safe_replacement_refuses_a_fifo_and_leaves_it)
{
    std::string dir = specialdir("specialfile-temp");
    for (const char *name : {"D:\\PIPE.DIR", "D:\\VIAPIPE.DIR", "D:\\NULL.DIR"}) {
        SCOPED_TRACE(name);
        session s;
        s.timeout_s = 5;
        screenshot sh = run_child(s, [&] {
            mapdrives("D=" + dir);
            int err = 0;
            FILE *fp = dos_fcreatetemp(name, &err);
            result_put("err", fp ? 0 : err);
            if (fp) dos_fdiscard(fp);
        });
        ASSERT_FALSE(sh.timed_out);
        EXPECT_EQ(sh.value<int>("err"), doserr_access);
    }
    struct stat st;
    ASSERT_EQ(lstat((dir + "/PIPE.DIR").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(linkof(dir + "/NULL.DIR"), "/dev/null");
    EXPECT_EQ(listing(dir),
              (std::set<std::string>{"PIPE.DIR", "VIAPIPE.DIR", "NULL.DIR", "PLAIN.DIR"}));
}

TEST(specialfile, a_fifo_or_device_as_a_drive_is_no_disk_at_once)
{
    std::string dir = specialdir("specialfile-drive");
    support::writefile(dir + "/short.img", std::string(100, 'x'));
    struct {
        std::string source;
        int rc;
    } cases[] = {
        {dir + "/PIPE.DIR", abserr_badmedia},
        {dir + "/VIAPIPE.DIR", abserr_badmedia},
        {"/dev/null", abserr_badmedia},
        {dir + "/PIPE.DIR," + dir + "/short.img", abserr_badmedia}, // a changer's first image
        {dir + "/short.img", abserr_nosector},                      // a file is still read
        {dir + "/none.img", abserr_notready},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.source);
        session s;
        s.timeout_s = 5;
        screenshot sh = run_child(s, [&] {
            mapdrives("A=" + c.source);
            unsigned char sec[1024];
            result_put("rc", dos_absread(0, 0, sec));
            int err = 0;
            FILE *fp = dos_fopen("A:\\ANY.TXT", "rb", &err);
            result_put("err", fp ? 0 : err);
            if (fp) fclose(fp);
        });
        ASSERT_FALSE(sh.timed_out);
        EXPECT_EQ(sh.value<int>("rc"), c.rc);
        EXPECT_EQ(sh.value<int>("err"), doserr_notready);
    }
}

// A configuration kept elsewhere through a link: the safe replacement writes
// beside the link's target and renames over it, so the link stays.
TEST(specialfile, a_replaced_link_stays_a_link_and_its_target_gets_the_bytes)
{
    struct {
        const char *what;
        std::string link; // what X.CNF links to, below the test's folder
        std::string target;
    } cases[] = {
        {"relative", "dots/real.cnf", "dots/real.cnf"},
        {"absolute", "(abs)dots/real.cnf", "dots/real.cnf"},
        {"chain of two", "dots/second.cnf", "dots/real.cnf"},
        {"dangling", "dots/new.cnf", "dots/new.cnf"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = scratchdir(std::string("specialfile-link-") + c.what[0]);
        std::filesystem::create_directories(dir + "/here");
        std::filesystem::create_directories(dir + "/dots");
        support::writefile(dir + "/dots/real.cnf", "old bytes");
        chmod((dir + "/dots/real.cnf").c_str(), 0640);
        std::filesystem::create_symlink("real.cnf", dir + "/dots/second.cnf");
        std::string to =
            c.link.rfind("(abs)", 0) == 0 ? dir + "/" + c.link.substr(5) : "../" + c.link;
        std::filesystem::create_symlink(to, dir + "/here/X.CNF");
        mapdrives("D=" + dir + "/here");

        FILE *fp = dos_fcreatetemp("D:\\X.CNF");
        ASSERT_NE(fp, nullptr);
        fputs("new bytes", fp);
        ASSERT_EQ(dos_fcommit(fp, "D:\\X.CNF"), 0);

        EXPECT_TRUE(islink(dir + "/here/X.CNF"));
        EXPECT_EQ(linkof(dir + "/here/X.CNF"), to);
        EXPECT_EQ(support::readfile(dir + "/" + c.target), "new bytes");
        EXPECT_EQ(readstream(dos_fopen("D:\\X.CNF", "rb")), "new bytes");
        EXPECT_EQ(listing(dir + "/here"), (std::set<std::string>{"X.CNF"}));
        std::set<std::string> dots = {"real.cnf", "second.cnf"};
        dots.insert(c.target.substr(5));
        EXPECT_EQ(listing(dir + "/dots"), dots); // no temporary left at the target
        if (c.target == "dots/real.cnf") {
            struct stat st;
            ASSERT_EQ(stat((dir + "/dots/real.cnf").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0640u); // the target's mode is kept
        }
    }
}

TEST(specialfile, a_failed_write_through_a_link_keeps_target_and_link)
{
    std::string dir = scratchdir("specialfile-linkfail");
    std::filesystem::create_directories(dir + "/here");
    std::filesystem::create_directories(dir + "/dots");
    support::writefile(dir + "/dots/real.cnf", "old bytes");
    std::filesystem::create_symlink("../dots/real.cnf", dir + "/here/X.CNF");
    std::filesystem::create_symlink("LOOP2", dir + "/here/LOOP1");
    std::filesystem::create_symlink("LOOP1", dir + "/here/LOOP2");
    mapdrives("D=" + dir + "/here");

    FILE *fp = dos_fcreatetemp("D:\\X.CNF");
    ASSERT_NE(fp, nullptr);
    dosfile_failafter(3);
    fputs("new bytes that do not fit", fp);
    EXPECT_NE(dos_fcommit(fp, "D:\\X.CNF"), 0);
    dosfile_failafter(-1);
    EXPECT_TRUE(islink(dir + "/here/X.CNF"));
    EXPECT_EQ(support::readfile(dir + "/dots/real.cnf"), "old bytes");
    EXPECT_EQ(listing(dir + "/dots"), (std::set<std::string>{"real.cnf"}));

    // A loop of links is refused, and both links stay.
    int err = 0;
    EXPECT_EQ(dos_fcreatetemp("D:\\LOOP1", &err), nullptr);
    EXPECT_NE(err, 0);
    EXPECT_EQ(listing(dir + "/here"), (std::set<std::string>{"X.CNF", "LOOP1", "LOOP2"}));
}

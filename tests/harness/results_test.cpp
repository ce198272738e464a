// The result channel of session children: typed values by name, what a
// wrong read does, and LeakSanitizer's look at every child in the sanitizer
// build.
#include "tests/harness/session.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos/conio.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/heap.h"
#include "platform/sys/pc.h"
#include "tests/support/files.h"

#if defined(__SANITIZE_ADDRESS__)
// Checks the way back from a session child: a lambda run by run_child puts named values, and the
// test reads them from the returned screenshot. The lambda works in a forked copy, so what it
// assigns to variables is lost and result_put is its means of answering. The later tests look at
// leaks, where the outcome is a failure raised in the parent as well as the leaked flag.
// LEAKS_CHECKED is set when the compiler reports AddressSanitizer and decides whether the leaking
// child is run or its test skipped.
#define LEAKS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEAKS_CHECKED 1
#endif
#endif

namespace
{

// Every byte value, NUL first, and then some: bytes go through whole.
std::string allbytes(size_t n)
{
    std::string b;
    // As 7 and 256 share no factor, each stretch of 256 bytes holds every value once, starting 0,
    // 7, 14.
    for (size_t i = 0; i < n; i++)
        b += static_cast<char>(i * 7 % 256);
    return b;
}

TEST(Results, ValuesOfEveryTypeComeBackByName)
{
    session s;
    screenshot r = run_child(s, [] {
        result_put("zero", 0);
        // Too large for 32 bits, so a value cut short on the way would show.
        result_put("negative", -123456789012LL);
        result_put("u16", static_cast<uint16_t>(65535));
        result_put("yes", true);
        result_put("text", "hello, world");
        // The length is given because a string made from the bare literal would stop at the NUL.
        result_put("withnul", std::string("a\0b", 3));
        std::string b = allbytes(300000); // far more than a pipe holds at once
        result_putbytes("blob", b.data(), b.size());
        result_put("again", 1);
        result_put("again", 2); // the later value wins
        pc_exit(3);
    });
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.value<int>("zero"), 0);
    EXPECT_EQ(r.value<int64_t>("negative"), -123456789012LL);
    EXPECT_EQ(r.value<uint16_t>("u16"), 65535);
    EXPECT_TRUE(r.value<bool>("yes"));
    EXPECT_EQ(r.value<std::string>("text"), "hello, world");
    EXPECT_EQ(r.value<std::string>("withnul"), std::string("a\0b", 3));
    std::vector<uint8_t> blob = r.value<std::vector<uint8_t>>("blob");
    std::string want = allbytes(300000);
    EXPECT_EQ(std::string(blob.begin(), blob.end()), want);
    EXPECT_EQ(r.value<int>("again"), 2);
    // Nine puts under eight names, as "again" is replaced rather than added.
    EXPECT_EQ(r.values.size(), 8u);
    EXPECT_EQ(r.row(0), "") << "values never reach the screen";
}

TEST(Results, ValuesPutBeforeTheScriptRunsOutArrive)
{
    session s;
    s.keys = {"x"};
    screenshot r = run_child(s, [] {
        for (int n = 1;; n++) {
            // With one scripted key this stores 0 and then 1, while "read" stays at 1 because the
            // second dos_conin does not return.
            result_put("keys", n - 1);
            dos_conin(); // the second read finds the script used up
            result_put("read", n);
        }
    });
    EXPECT_TRUE(r.script_ended);
    EXPECT_EQ(r.value<int>("keys"), 1);
    EXPECT_EQ(r.value<int>("read"), 1);
}

TEST(Results, OutsideASessionChildNothingIsSent)
{
    // The test process itself is not a session child, so both kinds of put answer false.
    EXPECT_FALSE(result_put("lost", 1));
    EXPECT_FALSE(result_put("lost", "text"));
}

// The screenshots the failure checks read (gtest-spi's checks take no locals).
screenshot readback;

TEST(Results, AMissingOrMistypedValueFailsTheTest)
{
    session s;
    readback = run_child(s, [] {
        result_put("n", 70000);
        result_put("neg", -1);
        result_put("t", "text");
        pc_exit(0);
    });
    EXPECT_NONFATAL_FAILURE(readback.value<int>("absent"), "no value \"absent\"");
    EXPECT_NONFATAL_FAILURE(readback.value<int>("t"), "of type 's'");
    EXPECT_NONFATAL_FAILURE(readback.value<std::string>("n"), "of type 'i'");
    // 70000 is above 65535, the largest uint16_t, yet the same value reads well as an int below.
    EXPECT_NONFATAL_FAILURE(readback.value<uint16_t>("n"), "does not fit");
    EXPECT_NONFATAL_FAILURE(readback.value<unsigned>("neg"), "does not fit");
    EXPECT_EQ(readback.value<int>("n"), 70000);
    EXPECT_FALSE(readback.has("absent"));
    EXPECT_TRUE(readback.has("t"));
}

#ifdef LEAKS_CHECKED
// Leaves blocks nobody points to; noinline so no frame of the caller keeps
// their addresses.
void *volatile sink;
// The volatile sink forces the stores to happen. Each one overwrites the previous address and the
// last store clears it, leaving eight blocks of each allocator without a pointer.
__attribute__((noinline)) void dropblocks()
{
    for (int i = 0; i < 8; i++) {
        sink = malloc(48);
        sink = zmalloc(48);
    }
    sink = nullptr;
}

// Holds the whole run in one call, so the failure that run_child raises falls inside the statement
// the expectation watches.
void leakychild()
{
    session s;
    readback = run_child(s, [] {
        dropblocks();
        pc_exit(0);
    });
}

#endif

TEST(Results, AChildThatLeaksFailsTheTest)
{
#ifndef LEAKS_CHECKED
    GTEST_SKIP() << "LeakSanitizer runs in the sanitizer build only";
#else
    EXPECT_NONFATAL_FAILURE(leakychild(), "LeakSanitizer found memory");
    EXPECT_TRUE(readback.leaked);
    // A leak is reported beside the exit status and does not change it.
    EXPECT_EQ(readback.status, 0) << "the run itself ended normally";
#endif
}

// The counterpart of the leaking child: the same two allocators, each block given back through its
// own free, must raise no failure.
TEST(Results, AChildThatFreesEverythingPasses)
{
    session s;
    screenshot r = run_child(s, [] {
        void *p = malloc(48);
        void *z = zmalloc(48);
        free(p);
        zfree(z);
        pc_exit(0);
    });
    EXPECT_FALSE(r.leaked);
    EXPECT_EQ(r.status, 0);
}

TEST(Results, FilesLeftOpenAreClosedAsDosClosesThemNotTakenForLeaks)
{
    session s;
    s.cwd = scratchdir("results-openfile");
    screenshot r = run_child(s, [] {
        FILE *fp = dos_fopen("OPEN.TXT", "w");
        result_put("opened", fp != nullptr);
        if (fp) fputs("written, never closed\n", fp);
        pc_exit(0);
    });
    EXPECT_EQ(r.value<int>("opened"), 1);
    EXPECT_FALSE(r.leaked);
    // The text is on disk although the child never closed the file, and the newline written in
    // text mode has become CR LF.
    EXPECT_EQ(support::readfile(s.cwd + "/OPEN.TXT"), "written, never closed\r\n");
}

} // namespace

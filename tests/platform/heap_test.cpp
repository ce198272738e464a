// The budgeted heap: allocations charged to one budget, failures over it,
// the free-heap query, and ZORVHEAP.
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "tests/harness/probe.h"
#include "tests/harness/pty.h"

namespace
{

struct heapfixture : ::testing::Test {
    void SetUp() override { heap_setbudget(1000 + heap_inuse()); }
    void TearDown() override { heap_setbudget(16u << 20); }
};

TEST_F(heapfixture, AllocationsAreChargedAndGivenBack)
{
    size_t base = heap_inuse();
    EXPECT_EQ(coreleft(), 1000);
    void *a = zmalloc(600);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(coreleft(), 400);
    EXPECT_EQ(zmalloc(401), nullptr); // over the budget
    void *b = zmalloc(400);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(coreleft(), 0);
    zfree(a);
    EXPECT_EQ(coreleft(), 600);
    zfree(b);
    zfree(nullptr);
    EXPECT_EQ(heap_inuse(), base);
}

TEST_F(heapfixture, CallocZeroesAndRefusesOverflow)
{
    auto *p = static_cast<unsigned char *>(zcalloc(10, 20));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(p[i], 0);
    zfree(p);
    EXPECT_EQ(zcalloc(SIZE_MAX / 2, 4), nullptr);
    EXPECT_EQ(zcalloc(100, 11), nullptr);
}

TEST_F(heapfixture, StrdupCopiesIntoTheBudget)
{
    char *s = zstrdup("ZORVELIN");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "ZORVELIN");
    EXPECT_EQ(coreleft(), 1000 - 9);
    zfree(s);
    heap_setbudget(heap_inuse() + 4);
    EXPECT_EQ(zstrdup("ZORVELIN"), nullptr);
}

// Prints the budget a freshly started process finds.
int heapprobe()
{
    printf("coreleft=%ld\n", static_cast<long>(coreleft()));
    return 0;
}
probe heapbudget("heapbudget", heapprobe);

TEST(Heap, ZorvheapSetsTheBudgetAtStart)
{
    struct heapcase {
        const char *env;
        long want;
    };
    const heapcase cases[] = {
        {"5000", 5000}, {"", 16 << 20}, {"lots", 16 << 20}, {"12x", 16 << 20}};
    for (const heapcase &c : cases) {
        ptyrun p;
        ptyjob s;
        s.binary = probe_binary();
        s.env = {{probevar, "heapbudget"}, {"ZORVHEAP", c.env}};
        ASSERT_TRUE(pty_start(p, s));
        std::string want = "coreleft=" + std::to_string(c.want) + "\r\n";
        EXPECT_TRUE(pty_waitfor(p, want, 10000)) << c.env << ": " << p.out;
        EXPECT_TRUE(pty_wait(p, 5000));
        EXPECT_EQ(pty_exitcode(p), 0);
        pty_close(p);
    }
}

} // namespace

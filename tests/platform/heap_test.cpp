// The budgeted heap: allocations charged to one budget, failures over it,
// the free-heap query, and ZORVHEAP.
#include "platform/sys/heap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

struct faultfixture : heapfixture {
    void SetUp() override
    {
        heapfixture::SetUp();
        heap_setbudget(heap_inuse() + 100000);
    }
    void TearDown() override
    {
        heap_failat(0);
        heap_setfaulthook(nullptr);
        heapfixture::TearDown();
    }
};

// Which of ten allocations in a row succeed, as a string of 'y' and 'n'.
std::string tenallocs()
{
    std::string got;
    for (int i = 0; i < 10; i++) {
        void *p = i % 3 == 0 ? zmalloc(8) : i % 3 == 1 ? zcalloc(2, 4) : zstrdup("seven");
        got += p ? 'y' : 'n';
        zfree(p);
    }
    return got;
}

TEST_F(faultfixture, FailatPicksTheNthCountedAllocation)
{
    struct failcase {
        long n;
        bool persist;
        const char *want;
        long faults;
    };
    const failcase cases[] = {
        {0, false, "yyyyyyyyyy", 0},  {1, false, "nyyyyyyyyy", 1},  {4, false, "yyynyyyyyy", 1},
        {10, false, "yyyyyyyyyn", 1}, {11, false, "yyyyyyyyyy", 0}, {4, true, "yyynnnnnnn", 7},
        {-3, true, "yyyyyyyyyy", 0},
    };
    for (const failcase &c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + (c.persist ? " persist" : " once"));
        size_t base = heap_inuse();
        heap_failat(c.n, c.persist);
        EXPECT_EQ(tenallocs(), c.want);
        EXPECT_EQ(heap_allocs(), 10);
        EXPECT_EQ(heap_faults(), c.faults);
        EXPECT_EQ(heap_inuse(), base) << "a failed allocation is not charged";
    }
}

TEST_F(faultfixture, FailatCountsFromTheCallAndNotFreesOrOverflow)
{
    zfree(zmalloc(8)); // before the call: not counted
    heap_failat(2);
    void *a = zmalloc(8);
    zfree(a);
    zfree(nullptr);
    EXPECT_EQ(zcalloc(SIZE_MAX / 2, 4), nullptr); // refused before any allocation
    EXPECT_EQ(heap_allocs(), 1);
    EXPECT_EQ(zstrdup("x"), nullptr);
    EXPECT_EQ(heap_faults(), 1);
    void *b = zmalloc(8);
    EXPECT_NE(b, nullptr) << "once: the next one succeeds";
    zfree(b);
    heap_failat(1); // a new call restarts the count
    EXPECT_EQ(heap_allocs(), 0);
    EXPECT_EQ(heap_faults(), 0);
    EXPECT_EQ(zmalloc(8), nullptr);
}

int hookcalls = 0;
void counthook()
{
    hookcalls++;
}

TEST_F(faultfixture, HookRunsAtEveryInjectedFailureOnly)
{
    hookcalls = 0;
    heap_setfaulthook(counthook);
    heap_setbudget(heap_inuse() + 10);
    EXPECT_EQ(zmalloc(100), nullptr); // over budget: not injected
    EXPECT_EQ(hookcalls, 0);
    heap_setbudget(heap_inuse() + 100000);
    heap_failat(3, true);
    tenallocs();
    EXPECT_EQ(hookcalls, 8);
    EXPECT_EQ(heap_faults(), 8);
}

// Prints the budget a freshly started process finds.
int heapprobe()
{
    printf("coreleft=%ld\n", static_cast<long>(coreleft()));
    return 0;
}
probe heapbudget("heapbudget", heapprobe);

// Small blocks freed are taken again by later allocations: whatever the
// sizes and the order, every live block keeps all of its bytes to itself.
TEST(Heap, BlocksFreedAndTakenAgainKeepTheirBytesApart)
{
    heap_setbudget(16u << 20);
    size_t base = heap_inuse();
    struct live {
        unsigned char *p;
        size_t n;
        unsigned char mark;
    };
    std::vector<live> blocks;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t m) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % m;
    };
    auto intact = [](const live &b) {
        for (size_t i = 0; i < b.n; i++)
            if (b.p[i] != b.mark) return false;
        return true;
    };
    for (int step = 0; step < 20000; step++) {
        if (blocks.empty() || next(3) != 0) {
            size_t n = next(4) == 0 ? next(2000) : next(600); // around the kept sizes and past them
            auto *p = static_cast<unsigned char *>(zmalloc(n));
            ASSERT_NE(p, nullptr);
            auto mark = static_cast<unsigned char>(step);
            memset(p, mark, n);
            blocks.push_back({p, n, mark});
        }
        if (blocks.size() > 40 || next(2) == 0) {
            size_t i = next(uint32_t(blocks.size()));
            ASSERT_TRUE(intact(blocks[i])) << "block of " << blocks[i].n;
            zfree(blocks[i].p);
            blocks[i] = blocks.back();
            blocks.pop_back();
        }
    }
    for (auto &b : blocks) {
        EXPECT_TRUE(intact(b));
        zfree(b.p);
    }
    EXPECT_EQ(heap_inuse(), base);
}

#if defined(__SANITIZE_ADDRESS__)
// A freed block kept for reuse is still out of bounds to the checker.
TEST(HeapDeathTest, ReadingAKeptBlockIsCaught)
{
    EXPECT_DEATH(
        {
            auto *p = static_cast<volatile char *>(zmalloc(40));
            zfree(const_cast<char *>(p));
            char c = p[5];
            (void)c;
        },
        "use-after-poison");
}

// A block's size class has room past its bytes, still out of bounds to the
// checker, whether the block is new or was kept.
TEST(HeapDeathTest, ReadingPastASmallBlockIsCaught)
{
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "new");
        EXPECT_DEATH(
            {
                if (kept) zfree(zmalloc(13));
                auto *p = static_cast<volatile char *>(zmalloc(13));
                p[12] = 1; // its last byte
                char c = p[13];
                (void)c;
            },
            "AddressSanitizer");
    }
}
#endif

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

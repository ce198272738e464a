// GET_LIST alone in a forked child, the heap failing at each of its
// allocations in turn: the list is whole or abandoned, and nothing it took
// stays allocated.
#include <gtest/gtest.h>

#include <string>

#include "console/input.h"
#include "console/msgbuf.h"
#include "platform/sys/heap.h"
#include "tests/console/screenfix.h"
#include "tests/harness/faultloop.h"

TEST(getlist_oom, list_is_whole_or_abandoned_and_nothing_stays_allocated)
{
    session s;
    s.keys = {"*.BAK", "Enter", "*.TMP", "Enter", "Enter", "k", "k", "k"};
    faultresult r = faultloop(s, [] {
        screenfix::fresh(0);
        msgalloc();
        size_t base = heap_inuse();
        fault_arm();
        specnode *list = GET_LIST();
        heap_failat(0);
        int nodes = 0;
        for (specnode *n = list; n; n = n->next)
            nodes++;
        result_put("nodes", nodes);
        result_put("abandoned", escaped);
        freelist(list);
        result_put("kept", static_cast<long>(heap_inuse() - base));
    });
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.trouble(), "");
    // A line buffer and a node for each entry, and the empty line's buffer.
    EXPECT_EQ(r.runs.size(), 6u);
    EXPECT_NE(r.firstseen("Out of memory in GET_LIST"), 0);
    EXPECT_NE(r.firstseen("Out of memory in getname"), 0);
    for (const faultrun &f : r.runs) {
        SCOPED_TRACE("allocation " + std::to_string(f.n));
        int nodes = f.shot.value<int>("nodes");
        EXPECT_EQ(f.shot.value<long>("kept"), 0);
        if (f.hit) {
            EXPECT_EQ(nodes, 0);
            EXPECT_EQ(f.shot.value<int>("abandoned"), 1);
        } else {
            EXPECT_EQ(nodes, 2);
        }
    }
}

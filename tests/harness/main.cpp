// The test binary's entry: a session child runs the program, anything else
// runs the tests.
#include <gtest/gtest.h>

#include "tests/harness/probe.h"
#include "tests/harness/session.h"

int main(int argc, char **argv)
{
    if (harness_child(argc, argv)) return 0;
    if (int rc; probe_child(&rc)) return rc;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Test helper: a routine of the add-disks family run in a forked child on
// the headless console over a drive map, with a fresh catalogue of chosen
// limits; the screen and the catalogue (as a value) come back.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/pc.h"
#include "tests/harness/session.h"
#include "tests/index/catbuild.h"
#include "tests/index/idxfix.h"
#include "console/sysinfo.h"

struct limits {
    uint16_t files = 400, subdirs = 60, disks = 20;
    int arcinfo = 0;
    const char *second = "A";      // letter of the second indexing drive
    std::function<void()> prepare; // run on the fresh catalogue before the body
};

struct added {
    screenshot shot;
    catbuild::snapshot cat;
};

inline std::string testname()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Runs body in a forked child on the headless console with the keys, the
// drive map and a fresh catalogue; the catalogue comes back as a snapshot.
inline added runadd(const std::string &drives, const std::vector<std::string> &keys,
                    const std::function<void()> &body, limits l = {})
{
    session s;
    s.keys = keys;
    s.env = idxfix::sessionenv(drives);
    screenshot shot = run_child(s, [&] {
        drivemap_reset();
        screenfix::fresh(0);
        catbuild::fresh(l.files, l.subdirs, l.disks);
        if (l.prepare) l.prepare();
        sys.today = {1988, 7, 1, 9, 0, 0};
        cfg.arcinfo = l.arcinfo;
        snprintf(cfg.idxroot[1], sizeof cfg.idxroot[1], "%s:\\", l.second);
        snprintf(cfg.idxspec[1], sizeof cfg.idxspec[1], "%s:\\*.*", l.second);
        body();
        result_put("catalogue", catfix::encode(catfix::take()));
        pc_exit(0);
    });
    EXPECT_FALSE(shot.timed_out);
    EXPECT_EQ(shot.status, 0) << shot.all();
    catbuild::snapshot back;
    if (shot.has("catalogue")) back = catfix::decode(shot.value<std::string>("catalogue"));
    return {shot, back};
}

// Fault-injection loops: one session run again and again, the Nth heap
// allocation failing in run N (N = 1, 2, 3, ...), until a run ends without
// reaching its Nth allocation. Every run's screenshot is kept.
//
//   session s;
//   s.keys = {"n", "Enter", "n", "n", "G", "Enter", "k", "Q"};
//   faultresult r = faultloop(s);           // the whole program, fresh each run
//   EXPECT_TRUE(r.completed);
//   EXPECT_EQ(r.trouble(), "");             // no signal, no watchdog
//   EXPECT_NE(r.firstseen("Out of core in routine getzor"), 0);
//
//   faultresult u = faultloop(s, [] {       // a routine in a forked child
//       setup();                            // (allocations counted from here on,
//       fault_arm();                        //  or from the start without this)
//       routine();
//   });
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tests/harness/session.h"

struct faultrun {
    long n = 0;       // the allocation made to fail
    bool hit = false; // the run reached it
    screenshot shot;
};

struct faultopts {
    long maxruns = 1000;                // the loop gives up (completed stays false) after this many
    bool persist = false;               // allocation N and every later one fail, not N alone
    std::function<void(long n)> before; // in the test, before run N (fresh files)
    std::function<void(const faultrun &)> after; // in the test, after each run (check files)
};

struct faultresult {
    std::vector<faultrun> runs; // N = 1, 2, ...; when completed the last one did not hit
    bool completed = false;

    long firstseen(const std::string &s) const; // N of the first run that showed s, else 0
    std::vector<long> seenin(const std::string &s) const; // every run that showed s
    // "" when every run ended by the program's exit or the end of its
    // script; else what went wrong in the first run that did not.
    std::string trouble() const;
};

// Runs the program (as run_session does) once for each N.
faultresult faultloop(const session &s, faultopts o = {});

// Runs fn in a forked child (as run_child does) once for each N; the count
// starts just before fn.
faultresult faultloop(const session &s, const std::function<void()> &fn, faultopts o = {});

// In a loop's child: starts the count again from here, for the same N.
void fault_arm();

// Small programs the end-to-end tests start on a pseudo-terminal: the test
// binary runs one by name (ZORV_HARNESS_PROBE) instead of the tests.
#pragma once
#include <string>

using probefn = int (*)();

// Registers a probe at start-up: static probe p("name", fn);
struct probe {
    probe(const char *name, probefn fn);
};

// The test binary itself, to start with ZORV_HARNESS_PROBE=name.
std::string probe_binary();
constexpr const char *probevar = "ZORV_HARNESS_PROBE";

// In main: runs the probe the environment names and stores its result.
bool probe_child(int *rc);

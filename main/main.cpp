// The program's entry: --help and --version, the environment and terminal
// checks, then the emulated PC and the system.
#include <cstdio>
#include <cstring>

#include "console/sysinfo.h"
#include "main/program.h"
#include "platform/env.h"
#include "platform/pc.h"

static const char usage[] =
    "usage: zorvelin [CONFIG-FILE [DATABASE-FILE]]\n"
    "  CONFIG-FILE    configuration file (* for the default ZORVELIN.CNF)\n"
    "  DATABASE-FILE  database loaded at start-up (* for the default ZORVELIN.DIR)\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "Drives are mapped with ZORVDRIVES; see the README.\n";

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "--help") == 0) {
        fputs(usage, stdout);
        return 0;
    }
    if (argc > 1 && strcmp(argv[1], "--version") == 0) {
        printf("zorvelin %s\n", zversion);
        return 0;
    }
    if (const char *problem = env_check()) {
        fputs(problem, stderr);
        return 2;
    }
    if (pc_initterm() != 0) {
        fputs("zorvelin: standard input is not a terminal\n", stderr);
        return 2;
    }
    zmain(argc, argv);
}

// The program's entry: --help and --version, the environment and terminal
// checks, then the emulated PC and the system.
#include <cstdio>
#include <cstring>

#include "console/sysinfo.h"
#include "main/program.h"
#include "platform/sys/env.h"
#include "platform/sys/pc.h"

// The exit status 2 described at the end matches the two early returns in main, so text and code
// must change together.
static const char usage[] =
    "usage: zorvelin [CONFIG-FILE [DATABASE-FILE]]\n"
    "  CONFIG-FILE    configuration file (* for the default ZORVELIN.CNF)\n"
    "  DATABASE-FILE  database loaded at start-up (* for the default ZORVELIN.DIR)\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "Drives are mapped with ZORVDRIVES; see the README and zorvelin(1). A drive\n"
    "may be a host folder, a FAT image or device, a changer of images, an\n"
    "ImageDisk, TeleDisk, CopyQM, CPCEMU DSK or other libdsk image, a gzip image\n"
    "(.img.gz), or a ZIP or 7z archive of images (read-only).\n"
    "ZORVARCHIVES names the archives whose members are catalogued (default\n"
    "ARC,ZIP,LZH; also LHA, 7Z, TAR; empty for none).\n"
    "Exit status 2: no terminal on standard input, or a ZORVHEAP or ZORVCLOCK\n"
    "value that cannot be read.\n";

int main(int argc, char **argv)
{
    // Only the first argument is compared; in second place --help would be taken as a database
    // name. Both options return before pc_initterm, so they also work without a terminal on
    // standard input.
    if (argc > 1 && strcmp(argv[1], "--help") == 0) {
        pc_hostout(usage);
        return 0;
    }
    if (argc > 1 && strcmp(argv[1], "--version") == 0) {
        char line[40];
        snprintf(line, sizeof line, "zorvelin %s\n", zversion);
        pc_hostout(line);
        return 0;
    }
    // A non-null result is the message to print. This comes before the terminal check, so if both
    // fail the environment problem is the one reported.
    if (const char *problem = env_check()) {
        pc_hosterr(problem);
        return 2;
    }
    if (pc_initterm() != 0) {
        pc_hosterr("zorvelin: standard input is not a terminal\n");
        return 2;
    }
    // zmain is [[noreturn]], so no return statement follows; a normal quit ends in leave, which
    // passes its status to pc_exit.
    zmain(argc, argv);
}

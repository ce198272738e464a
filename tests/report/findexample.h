// The first screen page of F over the disk SYSTEM (COMMAND.COM in the root;
// README, TOOLS.ARC and its member GREP.EXE in \\UTIL), at 9:05 on 3 December
// 1988 under the default settings: the rows every layer of the tests expects.
#pragma once
#include <string>
#include <vector>

inline const std::vector<std::string> findexample = {
    "        ZORVELIN Listing  9:05  December 3, 1988              page 1",
    "  File name     Size     Last updated     Disk volume Subdirectory",
    "Volume label                              SYSTEM      Root",
    "COMMAND  COM    8192   3/17/87  12:00:00  SYSTEM      Root",
    "Subdirectory                              SYSTEM      \\UTIL",
    "README          1234  11/ 2/88   9:30:14  SYSTEM      \\UTIL",
    "TOOLS    ARC    4821   6/ 1/88  18:02:40  SYSTEM      \\UTIL",
    "GREP     EXE    1534   5/30/88  22:14:06  SYSTEM      \\UTIL[TOOLS.ARC]",
    "Hit any key for main menu...",
};

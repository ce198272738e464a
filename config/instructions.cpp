// The instructions screen offered at start-up.
#include <cstdio>

#include "platform/dos/conio.h"

// Writes a fixed notice to standard output, waits for a key whose value is discarded, then moves
// on with four newlines.
void instructions()
{
    fputs("\n\n\nThe skimpy help screen which used to be displayed here has been replaced\n"
          "by separate documentation and tips files.  Please refer to the DOC files\n"
          "for detailed instructions, including a way to supress this message.\n\n"
          "Hit any key to continue...",
          dos_stdout());
    dos_conin();
    fputs("\n\n\n\n", dos_stdout());
}

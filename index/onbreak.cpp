// The Ctrl-Break handler: it only sets the abort flag; scans and listings
// that poll it decide how to stop.
#include "index/onbreak.h"

#include "main/mainstate.h"

void onbreak()
{
    ms.aborted = 1;
}

// The machine facts read at start-up.
#include "console/sysinfo.h"

sysinfo sys;

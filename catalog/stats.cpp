// The D command: counts and capacities of the tables and the free heap.
#include <cstdio>

#include "catalog/catalog.h"
#include "console/screen.h"
#include "catalog/stats.h"
#include "platform/sys/heap.h"
#include "console/msgbuf.h"

void statstext(char *out, int size)
{
    snprintf(out, static_cast<size_t>(size),
             "\n%10d  files          (%d max)\n%10d  subdirectories (%d max)\n%10d  disks    "
             "      (%d max)\n%10ld  bytes of (contiguous) core remaining.",
             cat.nf, cat.maxfiles, cat.ns, cat.maxsubdirs, cat.nv, cat.maxdisks,
             static_cast<long>(coreleft()));
}

void statistics()
{
    statstext(msgbuf, msgbufsize);
    putmsg(msgbuf, 1);
}

// The message buffer, allocated once from the budgeted heap.
#include "console/msgbuf.h"

#include "platform/sys/heap.h"

char *msgbuf = nullptr;

// Stands in when the heap has no room for the buffer, so that no message
// writes through a null pointer.
static char spare[msgbufsize];

int msgalloc()
{
    if (!msgbuf) msgbuf = static_cast<char *>(zcalloc(msgbufsize, 1));
    if (msgbuf) return 0;
    msgbuf = spare;
    return 1;
}

void msgrelease()
{
    if (msgbuf != spare) zfree(msgbuf);
    msgbuf = nullptr;
}

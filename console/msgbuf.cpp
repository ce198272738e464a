// The message buffer, allocated once from the budgeted heap.
#include "console/msgbuf.h"

#include "platform/heap.h"

char *msgbuf = nullptr;

int msgalloc()
{
    if (!msgbuf) msgbuf = static_cast<char *>(zcalloc(msgbufsize, 1));
    return msgbuf ? 0 : 1;
}

void msgrelease()
{
    zfree(msgbuf);
    msgbuf = nullptr;
}

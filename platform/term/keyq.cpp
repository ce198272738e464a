// The type-ahead queue and the hooks of the current key source.
#include "platform/term/keyq.h"

keyqueue keyq;

namespace
{
keysource source;
}

bool kq_push(uint16_t key)
{
    if (keyq.count == keyqsize) return false;
    keyq.keys[(keyq.head + keyq.count) % keyqsize] = key;
    keyq.count++;
    return true;
}

int kq_pop()
{
    if (!keyq.count) return -1;
    int k = keyq.keys[keyq.head];
    keyq.head = (keyq.head + 1) % keyqsize;
    keyq.count--;
    return k;
}

void kq_clear()
{
    keyq.head = 0;
    keyq.count = 0;
}

void kq_setsource(const keysource &src)
{
    source = src;
}

void kq_poll()
{
    if (source.poll) source.poll();
}

uint64_t kq_waits = 0;

bool kq_wait()
{
    if (!source.wait) return false;
    kq_waits++;
    source.wait();
    return true;
}

void kq_idle()
{
    if (source.idle) source.idle();
}

// The shared 512-byte scratch buffer in which messages are formatted before
// they are shown.
#pragma once

constexpr int msgbufsize = 512;
extern char *msgbuf;

// Allocates msgbuf from the heap when it is not there yet. Returns 0, or 1
// when there was no memory for it (msgbuf is then a static stand-in).
int msgalloc();

// Releases msgbuf.
void msgrelease();

// The type-ahead queue of PC key codes, and where its keys come from (the
// terminal or the headless script).
#pragma once
#include <cstdint>

constexpr int keyqsize = 256;

struct keyqueue {
    uint16_t keys[keyqsize]; // characters 1..255, extended keys scan code x 256
    int head = 0, count = 0;
};
extern keyqueue keyq;

bool kq_push(uint16_t key); // false when the queue is full (the key is lost)
// The next key, or -1.
inline int kq_peek()
{
    return keyq.count ? keyq.keys[keyq.head] : -1;
}
int kq_pop(); // the next key removed, or -1
void kq_clear();

// The source of keys: the terminal installs its own, the headless console its
// script. poll moves input that is already waiting into the queue without
// blocking; wait blocks until the queue holds a key (it draws the screen
// first); idle lets the screen catch up on a status poll.
struct keysource {
    void (*poll)() = nullptr;
    void (*wait)() = nullptr;
    void (*idle)() = nullptr;
};
void kq_setsource(const keysource &src);
void kq_poll();
bool kq_wait(); // false when there is no source to wait on
// Waits for a key so far: while it stays the same the user has had no turn,
// so what the program read from the host a moment ago still holds.
extern uint64_t kq_waits;
void kq_idle();

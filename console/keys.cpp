// Single keys: getkey (upper-cased and echoed), getxkey (the full key code,
// with the function-key layout), and the letters of the Alt keys.
#include "console/input.h"
#include "console/screen.h"
#include "platform/dos/conio.h"
#include "console/conmode.h"

// The program's function key for each physical F2..F9 with the IBM PC
// layout (left column F1 F3 F5 F7 F9 = PF1..PF5, right column = PF6..PF10).
//                                   F2    F3    F4    F5    F6    F7    F8    F9
constexpr uint8_t pfibmscan[8] = {0x40, 0x3C, 0x41, 0x3D, 0x42, 0x3E, 0x43, 0x3F};

// Letters of the scan codes 0x10..0x32; blanks are keys that are no letter.
constexpr char scanletters[] = "QWERTYUIOP    ASDFGHJKL     ZXCVBNM";
static_assert(sizeof scanletters - 1 == 0x32 - 0x10 + 1);

int altletter(int scan)
{
    if (scan < 0x10 || scan > 0x32) return 0;
    char c = scanletters[scan - 0x10];
    return c == ' ' ? 0 : c;
}

int getxkey()
{
    int c = dos_conin();
    if (c != 0) return c;
    c = dos_conin() << 8;
    if (conset.pfibm && c > key_f1 && c < key_f10) c = pfibmscan[(c >> 8) - 0x3C] << 8;
    return c;
}

int getkey()
{
    synccur(1);
    int c = dos_conin();
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c < 32) {
        if (c != key_enter) {
            putch('^', 1);
            putch(c + 64, 1);
        }
    } else {
        putch(c, 1);
    }
    newline(1);
    return c;
}

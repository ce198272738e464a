// The console device's raw mode, switched through the device information of
// standard output and given back as it was found.
#include <cstdint>

#include "console/conmode.h"
#include "console/input.h"
#include "console/screen.h"
#include "platform/dos/conio.h"

struct rawstate {
    int saved = 0;         // 1 once the device information was read
    uint8_t savedbyte = 0; // its low byte as first read
};
static rawstate raw;

conmode conset;

void rawmode(int mode)
{
    if ((mode == 2 && !raw.saved) || (mode != 2 && !conset.wantraw)) return;
    uint16_t info;
    if (dos_getdevinfo(1, &info) != 0) {
        hitkey("Error getting raw/cooked mode", hk_plain);
        return;
    }
    if (!raw.saved) {
        raw.savedbyte = static_cast<uint8_t>(info);
        raw.saved = 1;
    }
    uint16_t next = info & 0xDF;
    if (mode == 1)
        next |= 0x20;
    else if (mode == 2)
        next = raw.savedbyte;
    if (dos_setdevinfo(1, next) != 0) hitkey("Error setting raw/cooked mode", hk_plain);
    synccur(1);
}

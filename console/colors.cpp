// Attributes: the attribute byte of a colour slot, the attribute of normal
// text, the colours and video mode, and the colour adapter's registers.
#include <cstdio>

#include "console/direct.h"
#include "console/screen.h"
#include "platform/dos/conio.h"
#include "console/conmode.h"

// PC colour number of each ANSI colour (black red green yellow blue magenta cyan white).
constexpr uint8_t pccolor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Intensity and blink bits of the attrib values 0..3.
constexpr uint8_t attribbits[4] = {0, 8, 128, 136};

uint8_t attrof(int slot)
{
    if (slot < 0 || slot > slot_border) return 0;
    const colorslot &c = conset.colortab[slot];
    unsigned a = pccolor[c.fore & 7] + 16u * pccolor[c.back & 7];
    if (c.attrib >= 0 && c.attrib <= 3) a += attribbits[c.attrib];
    return static_cast<uint8_t>(a);
}

void setattr(int slot)
{
    if (!direct()) {
        if (slot < 0 || slot > slot_border) return;
        const colorslot &c = conset.colortab[slot];
        fprintf(dos_stdout(), "\x1b[%u;3%u;4%um", static_cast<unsigned>(c.attrib),
                static_cast<unsigned>(c.fore), static_cast<unsigned>(c.back));
        return;
    }
    switch (slot) {
    case slot_normal:
        scr.normattr = scr.basenorm;
        break;
    case slot_hl:
        scr.normattr = scr.hlattr;
        break;
    case slot_status:
        scr.normattr = scr.statattr;
        break;
    default:
        break;
    }
}

void setcolors(int flag)
{
    scr.basenorm = attrof(slot_normal);
    scr.hlattr = attrof(slot_hl);
    scr.statattr = attrof(slot_status);
    scr.normattr = scr.basenorm;
    scr.blank = static_cast<uint16_t>((scr.basenorm << 8) | ' ');
    if (!direct()) {
        if (flag) fprintf(dos_stdout(), "\x1b[=%uh", 2u + (conset.color ? 1u : 0u));
        return;
    }
    if (conset.scrmode != 2) return;
    scr.onval = static_cast<uint8_t>(0x2D - 4 * (conset.color ? 1 : 0));
    setcga(scr.onval, attrof(slot_border) + 0x30);
}

void setcga(int mode, int colsel)
{
    outp(cga_colsel, static_cast<uint8_t>(colsel));
    outp(cga_mode, static_cast<uint8_t>(mode));
}

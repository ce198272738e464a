// The print routines: text to the screen in the three screen modes (DOS calls
// with ANSI sequences, monochrome or colour adapter direct writes), or with
// toscreen 0 the same bytes unchanged to outfp. \f starts the highlight, \t
// ends it, when written to the screen by putmsg.
#pragma once
#include <cstdint>
#include <cstdio>

struct screenstate {
    uint16_t vpos = 0;       // direct modes: byte offset of the next cell
    uint8_t basenorm = 0x07; // attribute of normal text (slot 0)
    uint8_t normattr = 0x07; // attribute used for normal cells now
    uint8_t hlattr = 0x0F;   // highlight (slot 1)
    uint8_t statattr = 0x70; // status (slot 2)
    uint16_t blank = 0x0720; // blank cell in the base normal attribute
    uint8_t offval = 1;      // colour adapter mode-control value, display off
    uint8_t onval = 0x2D;    // and on
    FILE *outfp = nullptr;   // where toscreen 0 output goes
    int menushown = 0;       // the main menu and its prompt are on the screen
    int belowused = 0;       // output may stand below the prompt
};
extern screenstate scr;

uint8_t attrof(int slot);

void putmsg(const char *s, int toscreen);
void putline(const char *s, int toscreen);
void putmsghl(const char *s, int flag);
void putch(int c, int toscreen);
void puthl(int c);
void spaces(int n, int toscreen);
void putfield(int width, const char *s, int toscreen);
void putchars(const char *s, int n, int toscreen); // the first n bytes of s, no padding
void putfieldhl(int width, const char *s);
int putlong(int32_t v, int width, int toscreen); // returns the digits written
int putint(int16_t v, int width, int toscreen);
void newline(int toscreen);
void cret();
void curpos(int col, int row, int toscreen);
void synccur(int flag);
void cls(int flag);
void clreol(int flag);
void clreos(int flag);
void clrlines(int top, int bottom);
void scrollchk(int count);
void setattr(int slot);
void setcolors(int flag);
void setcga(int mode, int colsel);
void beep();

// Sets up the console layer at start-up: outfp = standard output.
void coninit();

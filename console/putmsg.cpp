// Texts and single characters: putmsg with its highlight markers, putline,
// putmsghl, putch, puthl and the bell.
#include <cstdio>
#include <cstring>

#include "console/direct.h"
#include "console/screen.h"
#include "platform/dos/conio.h"
#include "console/conmode.h"

// DOS mode: every character through the console, \n as CR LF, the markers as
// attribute changes.
static void dosmsg(const char *s)
{
    for (; *s; s++) {
        switch (*s) {
        case '\n':
            dosout('\r');
            dosout('\n');
            break;
        case '\f':
            setattr(slot_hl);
            break;
        case '\t':
            setattr(slot_normal);
            break;
        default:
            dosout(static_cast<unsigned char>(*s));
        }
    }
}

// Direct modes: one scroll check for the whole text (markers counted), then
// cells; \f and \t switch between hlattr and normattr.
static void directmsg(const char *s)
{
    scrollchk(static_cast<int>(strlen(s)));
    uint16_t *vm = vmem();
    uint8_t attr = scr.normattr;
    for (; *s; s++) {
        switch (*s) {
        case '\n':
            newline(1);
            break;
        case '\f':
            attr = scr.hlattr;
            break;
        case '\t':
            attr = scr.normattr;
            break;
        default:
            storecell(vm, static_cast<unsigned char>(*s), attr);
        }
    }
}

// A missing text writes nothing.
void putmsg(const char *s, int toscreen)
{
    if (!s) return;
    if (!toscreen)
        fputs(s, outstream());
    else if (direct())
        directmsg(s);
    else
        dosmsg(s);
}

void putline(const char *s, int toscreen)
{
    putmsg(s, toscreen);
    newline(toscreen);
}

void putmsghl(const char *s, int flag)
{
    if (!s) return;
    if (!direct()) {
        setattr(slot_hl);
        for (; *s; s++) {
            if (*s == '\n') {
                dosout('\r');
                dosout('\n');
            } else {
                dosout(static_cast<unsigned char>(*s));
            }
        }
        setattr(slot_normal);
        return;
    }
    scrollchk(static_cast<int>(strlen(s)));
    uint16_t *vm = vmem();
    for (; *s; s++) {
        if (*s == '\n')
            newline(flag);
        else
            storecell(vm, static_cast<unsigned char>(*s), scr.hlattr);
    }
}

void putch(int c, int toscreen)
{
    if (!toscreen) {
        fputc(c & 0xFF, outstream());
    } else if (direct()) {
        scrollchk(1);
        storecell(vmem(), c, scr.normattr);
    } else {
        dosout(c);
    }
}

void puthl(int c)
{
    if (direct()) {
        scrollchk(1);
        storecell(vmem(), c, scr.hlattr);
        return;
    }
    const colorslot &h = conset.colortab[slot_hl], &n = conset.colortab[slot_normal];
    fprintf(dos_stdout(), "\x1b[%u;3%u;4%um%c\x1b[%u;3%u;4%um", static_cast<unsigned>(h.attrib),
            static_cast<unsigned>(h.fore), static_cast<unsigned>(h.back), c & 0xFF,
            static_cast<unsigned>(n.attrib), static_cast<unsigned>(n.fore),
            static_cast<unsigned>(n.back));
}

void beep()
{
    fputc(7, dos_stdout());
}

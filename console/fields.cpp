// Blanks, fixed-width fields and numbers.
#include <cstdio>
#include <cstring>

#include "console/conmode.h"
#include "console/direct.h"
#include "console/screen.h"
#include "console/msgbuf.h"

// Writes blanks, padded text fields and right-aligned numbers, to the output stream when toscreen
// is 0, otherwise into video memory or through the DOS console. The field and number routines
// leave their padding to spaces, where a negative count steps the screen position back without
// erasing; putfieldhl pads its own cells in direct mode.
void spaces(int n, int toscreen)
{
    if (n < 0) {
        if (!toscreen) return;
        if (direct()) {
            scr.vpos = static_cast<uint16_t>(scr.vpos - 2 * -n);
        } else {
            for (int i = 0; i < -n; i++)
                dosout('\b');
        }
        return;
    }
    if (!toscreen) {
        for (int i = 0; i < n; i++)
            fputc(' ', outstream());
    } else if (direct()) {
        scrollchk(n);
        // Read after scrollchk, which may have moved vpos up a row.
        unsigned from = scr.vpos / 2u;
        fillcells(from, from + static_cast<unsigned>(n),
                  static_cast<uint16_t>((scr.normattr << 8) | ' '));
        scr.vpos = static_cast<uint16_t>(scr.vpos + 2 * n);
    } else {
        for (int i = 0; i < n; i++)
            dosout(' ');
    }
}

// The characters of s that fit in width columns.
static int fieldlen(int width, const char *s)
{
    size_t n = strlen(s);
    return n < static_cast<size_t>(width) ? static_cast<int>(n) : width;
}

// A missing text (a record without a comment) is an empty field.
// The n bytes at s; room is made on the screen for width columns.
static void putbytes(const char *s, int n, int width, int toscreen)
{
    if (!toscreen) {
        fwrite(s, 1, static_cast<size_t>(n), outstream());
    } else if (direct()) {
        scrollchk(width);
        uint16_t *vm = vmem();
        for (int i = 0; i < n; i++)
            storecell(vm, static_cast<unsigned char>(s[i]), scr.normattr);
    } else {
        for (int i = 0; i < n; i++)
            dosout(static_cast<unsigned char>(s[i]));
    }
}

void putfield(int width, const char *s, int toscreen)
{
    if (width <= 0) return;
    if (!s) s = "";
    int n = fieldlen(width, s);
    putbytes(s, n, width, toscreen);
    spaces(width - n, toscreen);
}

// A field exactly as wide as its n bytes (s holds at least n), written
// without measuring s again. On the screen the (empty) padding still comes
// after it, as its scroll check does.
void putchars(const char *s, int n, int toscreen)
{
    if (n <= 0) return;
    putbytes(s, n, n, toscreen);
    if (toscreen) spaces(0, toscreen);
}

void putfieldhl(int width, const char *s)
{
    if (width <= 0) return;
    if (!s) s = "";
    int n = fieldlen(width, s);
    if (direct()) {
        // The whole field, padding included, stands in the highlight.
        scrollchk(width);
        uint16_t *vm = vmem();
        for (int i = 0; i < width; i++)
            storecell(vm, i < n ? static_cast<unsigned char>(s[i]) : ' ', scr.hlattr);
        return;
    }
    setattr(slot_hl);
    for (int i = 0; i < n; i++)
        dosout(static_cast<unsigned char>(s[i]));
    setattr(slot_normal);
    // Padding follows the switch back to normal, so in DOS mode just the text is highlighted.
    spaces(width - n, 1);
}

// Writes the formatted number right-aligned in width columns (no padding
// when it is wider) and returns its length.
static int putnumber(const char *digits, int width, int toscreen)
{
    int n = static_cast<int>(strlen(digits));
    // A width of 0, or one the digits already fill, gives no padding.
    if (width - n > 0) spaces(width - n, toscreen);
    putmsg(digits, toscreen);
    return n;
}

int putlong(int32_t v, int width, int toscreen)
{
    char local[16];
    char *buf = msgbuf ? msgbuf : local;
    // The bound is the size of local whichever buffer is used; the longest value, -2147483648,
    // needs 12 bytes with its terminator.
    snprintf(buf, sizeof local, "%ld", static_cast<long>(v));
    return putnumber(buf, width, toscreen);
}

int putint(int16_t v, int width, int toscreen)
{
    char local[16];
    char *buf = msgbuf ? msgbuf : local;
    snprintf(buf, sizeof local, "%d", static_cast<int>(v));
    return putnumber(buf, width, toscreen);
}

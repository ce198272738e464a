// The file viewer: a catalogued file read from the disk in the first
// indexing drive and shown as text, nine lines at a time, in the editor's
// help area.
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "comment/comment.h"
#include "config/config.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/readychk.h"
#include "console/screen.h"
#include "index/scan.h"
#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/heap.h"

constexpr int pagelines = 9;
constexpr int toprow = 14, lastrow = 22, promptrow = 23, promptcol = 20;
constexpr int lineroom = 80;              // readstr's buffer: at most 79 characters a line
constexpr int pathsize = msgbufsize - 32; // room for the name in "File %s not found"

// 0 when the disk in the first indexing drive has no label or the label of
// disk d; otherwise 1 after saying which label it has.
static int rightdisk(uint16_t d)
{
    char *label = FILEDIRX(cfg.idxspec[0], fa_label, 0);
    if (!label) return 0;
    int wrong = d >= cat.nv || memcmp(label, cat.disktab[d].name, 11) != 0;
    if (wrong) {
        snprintf(msgbuf, msgbufsize, "Wrong disk, label is %s", label);
        hitkey(msgbuf, hk_bottom | hk_nobell);
    }
    zfree(label);
    return wrong;
}

// The path of record f on the first indexing drive: its root, the
// subdirectory's path in place of the root's backslash, the name.
static void buildpath(const filerec &f, char *path)
{
    const char *root = cfg.idxroot[0];
    if (f.sub != 0 && f.sub < cat.ns && cat.subpath[f.sub])
        snprintf(path, pathsize, "%.*s%s\\%s.%s", static_cast<int>(strlen(root)) - 1, root,
                 cat.subpath[f.sub], f.name, f.ext);
    else
        snprintf(path, pathsize, "%s%s.%s", root, f.name, f.ext);
}

static void prompt(const char *text)
{
    curpos(promptcol, promptrow, 1);
    putmsg(text, 1);
    clreol(1);
}

// The next line of fp as readstr reads it from a text stream (a line feed,
// or a carriage return and line feed, ends it; bit 7 cleared; room - 1
// characters kept, the byte after them dropped), but from the bytes
// themselves: a Ctrl-Z or a NUL shows like any other control byte. Returns
// the count, or -1 at the end of the file before a line feed.
static int viewline(char *buf, int room, FILE *fp)
{
    int n = 0;
    for (int read = 0; read < room; read++) {
        int c = getc(fp);
        if (c == EOF) return -1;
        if (c == '\r') {
            int next = getc(fp);
            if (next == '\n') break;
            if (next != EOF) ungetc(next, fp);
        }
        if (c == '\n') break;
        if (n < room - 1) buf[n++] = static_cast<char>(c & 0x7F);
    }
    buf[n] = '\0';
    return n;
}

// One line as text: no carriage return at its end, a tab as a blank, every
// other control byte as a dot.
static void showline(char *line, int n)
{
    if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
    for (int i = 0; i < n; i++) {
        auto c = static_cast<unsigned char>(line[i]);
        if (c == '\t')
            line[i] = ' ';
        else if (c < 0x20 || c > 0x7E)
            line[i] = '.';
    }
    putmsg(line, 1);
    newline(1);
}

// Pages through the open file. Returns 1 when the user left with F10.
static int pages(FILE *fp)
{
    char line[lineroom];
    int shown = 0;
    for (int n; (n = viewline(line, lineroom, fp)) >= 0;) {
        showline(line, n);
        if (++shown % pagelines == 0) {
            synccur(1);
            if (getxkey() == key_f10) return 1;
            clrlines(toprow, lastrow);
        }
    }
    return 0;
}

void viewfile(uint16_t i)
{
    const filerec &f = cat.filetab[i];
    if (f.disk & arcmember) {
        hitkey("Sorry, viewing member of .ARC file not implemented", hk_bottom | hk_nobell);
        return;
    }
    dos_diskreset();
    if (rightdisk(f.disk)) return;
    char path[pathsize];
    buildpath(f, path);
    // The readiness dialogue goes below the form, where the editor redraws.
    curpos(0, toprow - 1, 1);
    if (readychk(cfg.idxroot[0])) return;
    FILE *fp = dos_fopen(path, "rb"); // bytes: a Ctrl-Z is a dot like the rest
    if (!fp) {
        snprintf(msgbuf, msgbufsize, "File %s not found", path);
        hitkey(msgbuf, hk_bottom | hk_nobell);
        return;
    }
    setattr(slot_hl);
    prompt("PF10 to return, any other to continue");
    clrlines(toprow, lastrow);
    int left = pages(fp);
    fclose(fp);
    if (left) return;
    prompt("PF10 to return");
    do
        synccur(1);
    while (getxkey() != key_f10);
}

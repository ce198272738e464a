// The main menu drawn from the command table: line k holds the k-th left
// item and, from column 46, the k-th right item.
#include <cstring>

#include "config/config.h"
#include "console/screen.h"
#include "main/commands.h"

constexpr int leftwidth = 37; // a left item and the blanks before the right item
constexpr int linesize = 160; // room for a line with its markers

// The row of the k-th item at place at, or nullptr.
static const cmd_entry *itemrow(place at, int k)
{
    for (int i = 0; i < cmd_count; i++)
        if (cmd_table[i].at == at && k-- == 0) return &cmd_table[i];
    return nullptr;
}

// Columns a text takes on the screen: the highlight markers take none.
static int textwidth(const char *s)
{
    int n = 0;
    for (; *s; s++)
        n += *s != '\f' && *s != '\t';
    return n;
}

// Appends the item of row c and the inline texts after it to line; returns
// the columns they take.
static int additem(char *line, const cmd_entry *c)
{
    int width = 0;
    const cmd_entry *end = cmd_table + cmd_count;
    do {
        strncat(line, c->text, linesize - 1 - strlen(line));
        width += textwidth(c->text);
    } while (++c != end && c->at == place::joined);
    return width;
}

// Writes a line through putmsg; the drive letters in it go through putch
// and puthl.
static void putmenuline(char *s)
{
    while (*s) {
        size_t n = strcspn(s, "\001\002\003");
        char mark = s[n];
        s[n] = '\0';
        if (n) putmsg(s, 1);
        if (mark == menu_drive1) putch(cfg.idxroot[0][0], 1);
        if (mark == menu_drive2) putch(cfg.idxroot[1][0], 1);
        if (mark == menu_drive1hl) puthl(cfg.idxroot[0][0]);
        s += n + (mark != '\0');
    }
}

// Builds line k: the lead, the left item, blanks to the right item, the
// right item, the line end.
static void buildline(char *line, int k)
{
    strcpy(line, k == 0 ? "Options: " : "         ");
    int width = additem(line, itemrow(place::left, k));
    if (const cmd_entry *right = itemrow(place::right, k)) {
        size_t len = strlen(line);
        while (width < leftwidth && len < linesize - 1) {
            line[len++] = ' ';
            width++;
        }
        line[len] = '\0';
        additem(line, right);
    }
    strncat(line, "\n", linesize - 1 - strlen(line));
}

void drawmenu()
{
    char line[linesize];
    for (int k = 0; itemrow(place::left, k); k++) {
        buildline(line, k);
        putmenuline(line);
    }
}

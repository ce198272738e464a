// The settings record: every setting of the program as plain global state
// (the console's own settings live in conset, the backup flag in cat), with
// configure, which gives them their defaults and (re)allocates the tables.
#pragma once
#include <cstdint>

#include "console/conmode.h"
#include "console/input.h"

struct config {
    char idxroot[2][4] = {"A:\\", "A:\\"};       // roots of the two indexing drives
    char idxspec[2][7] = {"A:\\*.*", "A:\\*.*"}; // their search specifications
    int arcinfo = 0;                             // catalogue .ARC members
    int prwidth = 80;                            // printer columns
    int prlines = 60;                            // printable lines per page
    int lmargin = 0;                             // left margin spaces
    int oneline = 1;
    int truncate = 0;
    int pagepause = 0;
    int dupflag = 0;
    int prsize = 1, prdate = 1, prtime = 1, prsecs = 1, prvol = 1, prsubdir = 1;
    int prarcname = 1, prcomment = 1, prcateg = 1;
    uint16_t datestyle = 0; // 0 mm/dd/yy, 1 dd/mm/yy, 2 yy/mm/dd, 3 01-Jan-87
    int expert = 0;         // menu not displayed
    specnode *exceptions = nullptr;
    char *cfgname = nullptr; // configuration file named on the command line, then completed
};
extern config cfg;

// The order of month, day and year for printing dates, from datestyle.
struct dateorder_t {
    int *first;
    int *second;
    int *third;
};

// The month, day and year of the date being printed: the date printing code
// fills them and prints *dateorder.first, *dateorder.second, *dateorder.third.
struct datevals {
    int month;
    int day;
    int year;
};
extern datevals datefields;
extern dateorder_t dateorder;

// Sets dateorder from datestyle (a style above 3 becomes 0 first).
void setdateorder();

// The defaults of every setting, before any configuration file is read
// (configure's first step at start-up; the command line starts so too).
void cfgdefaults();

// configure's modes: the start-up (defaults, the file or the dialog, the
// tables, the database), the O command's dialog, and after the categories
// were edited (only the save question).
constexpr int conf_startup = 0, conf_dialog = 1, conf_aftercats = 2;
void configure(int mode);

// The configuration dialog: passes of the display and the questions (or
// reading another file) until the user wants no more changes. Mode 0 is the
// first pass at start-up.
void confdlg(int mode);

// Writes the current configuration on the screen.
void showconf();

constexpr const char *cfgdefault = "ZORVELIN.CNF";

// Reads the configuration file name into the settings, field by field.
// Returns 0 when the whole file was read, 1 otherwise (after telling the user).
int getconf(const char *name);

// Writes the settings to the configuration file name (replaced only when
// every write succeeded); failures are reported on the screen.
void putconf(const char *name);

// Asks for a configuration file name, the current one as default, and
// completes cfg.cfgname from the answer. Returns 0, or 1 when the input was
// abandoned with ESC or no name could be made.
int askcfgname();

// The two indexing drives (the I command and the O dialog).
void askdrives();

// The screen colours dialog.
void colordlg();

// The 26 predefined categories in three columns from the cursor line.
void listcats();

// The predefined categories: cats_init creates the defaults, cats_edit is the
// E command, cats_list lists them under the comment editor's help.
constexpr int cats_init = 0, cats_edit = 1, cats_list = 2;
void categories(int mode);

// The instructions screen: a pointer to the documentation and a key wait.
void instructions();

// 1 when the file is caught by the configured exceptions list.
int isexception(const char *name, const char *ext);

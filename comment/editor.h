// The comment editor's state for one run and the pieces that share it: the
// form, the field editing, the actions of the function keys.
#pragma once
#include <cstdint>

constexpr int fieldroom = 65; // bytes of each buffer; a field holds 64 characters
constexpr int fieldmax = fieldroom - 1;
constexpr int fieldcol = 13; // column of the copy buffer, the file's texts and the new texts
constexpr int comrow = 11;   // row of the new comment; the new category is below it

struct editor {
    char *copycom = nullptr; // copy buffer: the last comment stored in this run
    char *copycat = nullptr; // and the last category
    char *newcom = nullptr;  // the comment being typed
    char *newcat = nullptr;  // the category being typed
    int field = 0;           // active field: 0 comment, 1 category
    int cursor = 0;          // 0..64 in the active field
    int insert = 0;          // insert mode
    int dir = 1;             // search direction, +1 or -1
    int pos = 0;             // position in cat.sellist
    uint16_t file = 0;       // the file record on the screen
};
extern editor ed;

// 0 function-key help, 1 predefined categories; kept for the whole program run.
extern int helpmode;

// What a key's action asks the editor to do next.
enum class step { stay, next, leave };

// The form (form.cpp).
void drawform();
void showfile();
void drawhelp();
void showinsert();
void showdir();
void tofield();

// The text of the active field, and drawing it (fielddraw.cpp).
char *activetext();
void puttext(const char *s, int width);
void drawfield();
void drawrest(int from);

// Editing keys on the active field (fieldkeys.cpp): returns 1 when the key
// was one of them.
int fieldkey(int key);

// The function-key actions and the other keys of the form (actions.cpp).
step editkey(int key);

// Storing the typed texts into the file record (store.cpp). Returns 0, or 1
// after "Out of memory in addcom".
int storetexts();

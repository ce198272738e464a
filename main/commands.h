// The main menu's command table: one row per key with its menu text, its
// guard, the state it sets, its action and what happens to the menu after.
#pragma once

// Checked before anything of the command runs.
enum class guard {
    none,
    disks, // no disks: "No disks in database"
    files, // no files: "No files in database"
    wsave, // no disks: "No files in database" (W says so)
};

// Done before the action.
enum class first {
    none,
    newline,    // a new line under the prompt
    redraw_dos, // menushown = 0 in DOS-call mode
};

// What happens to the menu after the action.
enum class after {
    stay,          // menushown is left as the command left it
    redraw,        // menushown = 0: the next pass clears and redraws
    redraw_dos,    // redraw in DOS-call mode, stay in direct-video modes
    wait_noexpert, // unless expert: "Hit any key for main menu...", then redraw
    redraw_noesc,  // redraw unless the action returned 1 (input abandoned with ESC)
};

// Where the key's text stands in the menu. The k-th left item and the k-th
// right item share the k-th line; a joined text continues the item above it.
enum class place { none, left, right, joined };

struct cmd_entry {
    int key;                  // upper-cased key, or a control code
    const char *text;         // its menu text; \f \t mark the highlight, see below
    place at = place::none;   // where the text stands
    guard need = guard::none; // checked first
    int skipid = -1;          // sel.skipid before the action: 1 or 0, -1 leaves it
    int volsort = -1;         // srt.volsort before the action, -1 leaves it;
                              // both set by the menu loop after the guard
    first before = first::none;
    int (*exec)(const cmd_entry *self) = nullptr; // the action; its result matters only
                                                  // for after::redraw_noesc (1: ESC)
    int arg[2] = {};                              // the action's arguments
    after then = after::stay;
};

// In menu texts \001 and \002 stand for the letters of indexing drives 1 and
// 2, \003 for drive 1's letter in the highlight.
constexpr char menu_drive1 = '\001', menu_drive2 = '\002', menu_drive1hl = '\003';

extern const cmd_entry cmd_table[];
extern const int cmd_count;

// The option prompt: "Enter option " and the letter keys of the table.
extern const char *const cmd_prompt;
constexpr int promptlen = 52; // its length, where the cursor waits for the key

// The row of key, or nullptr.
const cmd_entry *cmd_find(int key);

// Draws the menu's ten lines from the table's texts.
void drawmenu();

// Sets the selection and sort state a row asks for (skipid, volsort).
void cmd_setstate(const cmd_entry *c);

// The exec of a row whose action is a plain routine: run<diskadd> calls
// diskadd(arg[0], arg[1]), run<statistics> calls statistics(). An int result
// is the command's; a routine without one gives 0.
inline int cmd_call(void (*fn)(), const int *)
{
    fn();
    return 0;
}
inline int cmd_call(int (*fn)(), const int *)
{
    return fn();
}
inline int cmd_call(void (*fn)(int), const int *a)
{
    fn(a[0]);
    return 0;
}
inline int cmd_call(void (*fn)(int, int), const int *a)
{
    fn(a[0], a[1]);
    return 0;
}

template <auto fn> int run(const cmd_entry *self)
{
    return cmd_call(fn, self->arg);
}

// The subcommands of zorv: one record each, in one table. A subcommand is a
// file of its own that defines its record; the table lists them.
#pragma once

namespace CLI
{
class App;
}
struct clictx;

struct subcommand {
    const char *name;
    const char *help;
    // Adds the subcommand's own flags and arguments to its parser.
    void (*flags)(CLI::App &app, clictx &ctx);
    // Runs it after the settings were read: the exit status (0 something was
    // listed or done, 1 nothing matched, 2 an error).
    int (*run)(clictx &ctx);
};

extern const subcommand cmd_find, cmd_list, cmd_dups, cmd_uniques, cmd_nobackup, cmd_volumes,
    cmd_stats, cmd_add, cmd_sums, cmd_verify, cmd_identify;

// Every subcommand, in the order --help lists them; nullptr ends the table.
extern const subcommand *const subcommands[];

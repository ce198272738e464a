// The table of zorv's subcommands. A new subcommand is its own file with its
// record, and one line here.
#include "cli/commands.h"

const subcommand *const subcommands[] = {
    &cmd_find,  &cmd_list, &cmd_dups, &cmd_uniques, &cmd_nobackup, &cmd_volumes,
    &cmd_stats, &cmd_add,  &cmd_sums, &cmd_verify,  &cmd_identify, nullptr,
};

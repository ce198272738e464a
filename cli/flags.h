// The flags the subcommands share: databases and settings, output format,
// selection, sort.
#pragma once

namespace CLI
{
class App;
}
struct clictx;

// -d/--db, -c/--config.
void dbflags(CLI::App &app, clictx &ctx);

// --format, --sep, --headings, --show-db.
void formatflags(CLI::App &app, clictx &ctx);

// The selection: SPEC... (unless withspecs is false) and one flag per option.
void selectionflags(CLI::App &app, clictx &ctx, bool withspecs = true);

// --sort KEYS.
void sortflag(CLI::App &app, clictx &ctx);

// The shared flags, declared once for every subcommand that takes them.
#include "cli/flags.h"

#include <CLI/CLI.hpp>

#include "cli/context.h"

void dbflags(CLI::App &app, clictx &ctx)
{
    app.add_option("-d,--db", ctx.dbargs,
                   "Database file, or a folder standing for every *.DIR file in it (may be "
                   "repeated; default: ZORVDIR, else ZORVELIN.DIR)")
        ->type_name("FILE")
        ->allow_extra_args(false);
    app.add_option("-c,--config", ctx.config,
                   "Configuration file (default: ZORVCNF, else ZORVELIN.CNF; none: the defaults)")
        ->type_name("FILE");
}

void formatflags(CLI::App &app, clictx &ctx)
{
    app.add_option("--format", ctx.formatname,
                   "lines (the listing lines), csv (the export records) or json (JSON Lines)")
        ->check(CLI::IsMember({"lines", "csv", "json"}))
        ->type_name("FORMAT");
    app.add_option("--sep", ctx.sep, "Field separator of --format csv (default ,)")
        ->type_name("C")
        ->check([](const std::string &s) {
            return s.size() == 1 ? std::string() : std::string("one character");
        });
    app.add_flag("--headings", ctx.headings,
                 "Page headings and page breaks, as in a disk file (lines)");
    app.add_flag("--show-db", ctx.showdb, "Begin each line with the database it came from");
}

void selectionflags(CLI::App &app, clictx &ctx, bool withspecs)
{
    selflags &s = ctx.sel;
    if (withspecs)
        app.add_option("SPEC", s.specs,
                       "File names and extensions, DOS wild cards (*.EXE, READ*.*)");
    app.add_option("--dir", s.dir, "Subdirectory pattern (\\UTIL, ROOT, *ARC)")
        ->each([&s](const std::string &) { s.hasdir = true; })
        ->type_name("PAT");
    app.add_option("--disk", s.disk, "Disk name pattern (WORK, WO*, *RK)")
        ->each([&s](const std::string &) { s.hasdisk = true; })
        ->type_name("PAT");
    app.add_option("--comment", s.comment, "Comment pattern (* any comment, '' none)")
        ->each([&s](const std::string &) { s.hascomment = true; })
        ->type_name("PAT");
    app.add_option("--category", s.category, "Category pattern (* any category, '' none)")
        ->each([&s](const std::string &) { s.hascategory = true; })
        ->type_name("PAT");
    app.add_option("--date", s.date,
                   "Date range FROM..TO (MM/DD/YY or YYYY-MM-DD; an end may be "
                   "left out)")
        ->type_name("FROM..TO");
    app.add_option("--size", s.size, "Size range MIN..MAX in bytes (an end may be left out)")
        ->type_name("MIN..MAX");
    app.add_flag("--no-exceptions", s.noexceptions, "Leave out the configured exceptions");
    app.add_flag("--no-members", s.nomembers, "Leave out members of archive files");
    app.add_flag("--archives", s.archives, "Only archive files and their members");
    app.add_option("--not-name", s.notnames, "Leave out these file names (may be repeated)")
        ->type_name("SPEC")
        ->allow_extra_args(false);
    app.add_option("--not-dir", s.notdir, "Leave out subdirectories matching PAT")
        ->each([&s](const std::string &) { s.hasnotdir = true; })
        ->type_name("PAT");
    app.add_option("--not-disk", s.notdisk, "Leave out disks matching PAT")
        ->each([&s](const std::string &) { s.hasnotdisk = true; })
        ->type_name("PAT");
    app.add_option("--not-comment", s.notcomment, "Leave out comments matching PAT (* any)")
        ->each([&s](const std::string &) { s.hasnotcomment = true; })
        ->type_name("PAT");
    app.add_option("--not-category", s.notcategory, "Leave out categories matching PAT (* any)")
        ->each([&s](const std::string &) { s.hasnotcategory = true; })
        ->type_name("PAT");
}

void sortflag(CLI::App &app, clictx &ctx)
{
    app.add_option("--sort", ctx.sortkeys,
                   "Sort keys, comma-separated, by number 1..10 or name (name, ext, disk, dir, "
                   "size, date, category, comment, arc, arcext); a leading - decreases")
        ->type_name("KEYS");
}

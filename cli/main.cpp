// zorv: the command line for scripts and whole collections. Parses the
// subcommand and its flags, brings up the headless PC, reads the settings
// and the databases' names, and runs the subcommand.
#include <CLI/CLI.hpp>

#include <cstring>

#include "cli/commands.h"
#include "cli/collection.h"
#include "cli/context.h"
#include "cli/setup.h"
#include "console/sysinfo.h"
#include "platform/sys/pc.h"

namespace
{

clictx run; // this run's record, alive to the end (the parser holds its fields)

const char *const about =
    "zorv: finds, lists and reports the files of ZORVELIN databases from the shell.\n"
    "Several databases (-d FILE or -d FOLDER, repeated) are one collection.\n"
    "Exit status: 0 something was listed, 1 nothing matched, 2 an error.";

int parse(CLI::App &app, int argc, char **argv, const subcommand **chosen)
{
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        pc_hostout(app.help().c_str());
        return 0;
    } catch (const CLI::CallForAllHelp &) {
        pc_hostout(app.help("", CLI::AppFormatMode::All).c_str());
        return 0;
    } catch (const CLI::CallForVersion &e) {
        pc_hostout((std::string(e.what()) + "\n").c_str());
        return 0;
    } catch (const CLI::ParseError &e) {
        climsg("%s", e.what());
        pc_hosterr("Try 'zorv --help' or 'zorv COMMAND --help'.\n");
        return 2;
    }
    for (const subcommand *const *s = subcommands; *s; s++)
        if (app.got_subcommand((*s)->name)) *chosen = *s;
    return -1;
}

// The subcommand the arguments name: the first of them that is not a flag
// (the program's own flags take no value), as the parser takes it.
const subcommand *named(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        if (argv[i][0] == '-') continue;
        for (const subcommand *const *s = subcommands; *s; s++)
            if (strcmp(argv[i], (*s)->name) == 0) return *s;
        return nullptr;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app{about, "zorv"};
    app.set_version_flag("--version", std::string("zorv ") + zversion);
    app.require_subcommand(1, 1);
    app.failure_message(CLI::FailureMessage::simple);
    // Every subcommand is there for the list of them, but only the one named
    // gets its flags: the others' would be set up for nothing, at every start.
    const subcommand *wanted = named(argc, argv);
    for (const subcommand *const *s = subcommands; *s; s++) {
        CLI::App *sub = app.add_subcommand((*s)->name, (*s)->help);
        if (*s == wanted) (*s)->flags(*sub, run);
    }
    const subcommand *chosen = nullptr;
    int rc = parse(app, argc, argv, &chosen);
    if (rc >= 0) return rc;
    run.format = run.formatname == "csv"    ? outformat::csv
                 : run.formatname == "json" ? outformat::json
                                            : outformat::lines;
    if ((rc = startpc()) != 0) return rc;
    if ((rc = readsettings(run)) != 0) return finish(rc);
    if ((rc = finddbs(run)) != 0) return finish(rc);
    return finish(chosen->run(run));
}

// zorv add SOURCE...: each source one disk, read from the drive map or from
// a spare letter pointed at it, entered into the database with the scan,
// records, limits and replacement of A; the database saved with W's rule
// only when something changed.
#include "cli/add.h"

#include <CLI/CLI.hpp>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "cli/addsave.h"
#include "cli/addsums.h"
#include "cli/commands.h"
#include "cli/context.h"
#include "cli/flags.h"
#include "cli/setup.h"
#include "console/input.h"
#include "index/batchadd.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/hostname.h"
#include "platform/sys/hostio.h"

std::vector<adddiskstep> adddisksteps;

namespace
{

// The flags of add beside the shared ones.
struct addflags {
    std::vector<std::string> sources;
    std::string name;
    bool replace = false;
    bool dryrun = false;
};
addflags af;

// What the run has done so far, for the progress line and the status.
struct addtally {
    size_t done = 0, total = 0;
    unsigned long files = 0;
    int status = 0;
    bool progress = false; // a progress line may stand on standard error
    int spare = -2;        // the letter every source but a drive is read from (-2: not chosen)
    const char *stopped = nullptr; // why the sources left are not read
    const std::string *current = nullptr;
};
addtally tally;

void addflagsof(CLI::App &app, clictx &ctx)
{
    app.add_option("SOURCE", af.sources,
                   "A drive letter (A:), a disk image of any form the drives read, a folder "
                   "read as a host folder, or a device; one disk each")
        ->required();
    dbflags(app, ctx);
    app.add_flag("--replace", af.replace,
                 "Replace a disk already in the database (its comments carried over)");
    app.add_option("--name", af.name,
                   "Volume name for a disk without a label (one SOURCE only; default: the "
                   "image's file name)")
        ->type_name("NAME");
    app.add_flag("--dry-run", af.dryrun, "Read and report everything, write nothing");
    app.add_flag("-q,--quiet", ctx.quiet, "No progress line");
    addsumsflag(app);
}

void clearprogress()
{
    if (!tally.progress) return;
    FILE *err = host_stderr(hc_bytes);
    fputs("\r\033[K", err);
    fflush(err);
}

void showprogress()
{
    if (!tally.progress) return;
    FILE *err = host_stderr(hc_bytes);
    fprintf(err, "\r\033[K%zu/%zu disks, %lu files  %s", tally.done, tally.total, tally.files,
            tally.current ? tally.current->c_str() : "");
    fflush(err);
}

// A message of the system about the current source: "zorv: SOURCE: " and
// the message (CP437) on standard error.
void sourcemsg(const char *msg)
{
    clearprogress();
    while (*msg == '\n')
        msg++;
    size_t n = strlen(msg);
    while (n > 0 && msg[n - 1] == '\n')
        n--;
    FILE *err = host_stderr(hc_bytes);
    fprintf(err, "%s: ", zorvname);
    if (tally.current) fprintf(err, "%s: ", tally.current->c_str());
    fflush(err);
    FILE *cp = host_stderr(hc_cp437);
    fprintf(cp, "%.*s\n", static_cast<int>(n), msg);
    fflush(cp);
}

// "A:" or "a:" (nothing after the colon, or a backslash): the drive, else -1.
int driveletter(const std::string &s)
{
    bool letter = s.size() >= 2 && s[1] == ':' && isalpha(static_cast<unsigned char>(s[0]));
    if (!letter || (s.size() > 2 && (s.size() > 3 || s[2] != '\\'))) return -1;
    return toupper(static_cast<unsigned char>(s[0])) - 'A';
}

// Maps the source to a drive. False after saying why not.
bool mapsource(addsource &src)
{
    src.drive = driveletter(src.given);
    if (src.drive >= 0) {
        if (!drive_get(src.drive)) {
            climsg("%s: the drive map has no drive %c:", src.given.c_str(), 'A' + src.drive);
            return false;
        }
        src.unnamed = af.name.empty() ? "" : labelname(af.name);
    } else {
        if (tally.spare == -2) tally.spare = drive_spare();
        src.drive = tally.spare;
        if (src.drive < 0 || !drive_point(src.drive, src.given)) {
            climsg("%s: no free drive letter to read it from", src.given.c_str());
            return false;
        }
        src.unnamed = af.name.empty() ? namefromsource(src.given) : labelname(af.name);
    }
    snprintf(src.root, sizeof src.root, "%c:\\", 'A' + src.drive);
    snprintf(src.spec, sizeof src.spec, "%c:\\*.*", 'A' + src.drive);
    return true;
}

// A message naming the disk (CP437) about the current source.
void diskmsg(const char *name, const char *what)
{
    std::string n = name;
    n.erase(n.find_last_not_of(' ') + 1);
    std::string m = "Volume " + n + " " + what;
    sourcemsg(m.c_str());
}

// Reports a disk's outcome; true when the run may go on with the next source.
bool report(const batchoutcome &o)
{
    switch (o.result) {
    case batchresult::added:
    case batchresult::replaced:
        tally.files += cat.disktab[o.disk].files;
        if (o.cut) {
            diskmsg(o.name, "entered with only the files that fitted");
            tally.status = 2;
        }
        return true;
    case batchresult::skipped:
        diskmsg(o.name, "is already in the database, not added (--replace replaces it)");
        return true;
    case batchresult::unnamed:
        sourcemsg("No volume name found: give one with --name");
        break;
    case batchresult::full:
        tally.stopped = "the database is full";
        tally.status = 2;
        return false;
    case batchresult::failed:
        // As A ends the command: the memory ran out.
        tally.stopped = "out of memory";
        tally.status = 2;
        return false;
    case batchresult::unreadable:
    case batchresult::baddrive:
    case batchresult::notreplaced:
        break;
    }
    tally.status = 2;
    return true;
}

// Reads one source into the catalogue. False when the run must stop.
bool addone(clictx &ctx, addsource &src)
{
    tally.current = &src.given;
    showprogress();
    if (!mapsource(src)) {
        tally.status = 2;
        tally.done++;
        return true;
    }
    batchdisk b;
    b.root = src.root;
    b.spec = src.spec;
    b.unnamed = src.unnamed.empty() ? nullptr : src.unnamed.c_str();
    b.replace = af.replace;
    batchoutcome o = batchadd(b);
    bool go = report(o);
    if (o.disk >= 0)
        for (adddiskstep step : adddisksteps)
            if (step(ctx, src, o.disk) != 0) tally.status = 2;
    tally.done++;
    return go;
}

int runadd(clictx &ctx)
{
    if (!af.name.empty() && af.sources.size() != 1) {
        climsg("--name: takes exactly one SOURCE");
        return 2;
    }
    if (addsumsready() != 0) return 2;
    addtarget db;
    if (opentarget(ctx, &db) != 0) return 2;
    tally = addtally{};
    tally.total = af.sources.size();
    tally.progress = !ctx.quiet && host_isatty(2);
    hitkeysink keep = hitkeyto;
    hitkeyto = sourcemsg;
    for (const std::string &given : af.sources) {
        addsource src;
        src.given = given;
        if (!addone(ctx, src)) {
            size_t left = tally.total - tally.done;
            clearprogress();
            if (left)
                climsg("%zu more source%s not read: %s", left, left == 1 ? "" : "s", tally.stopped);
            break;
        }
    }
    tally.current = nullptr;
    clearprogress();
    bool save = cat.dirty && !af.dryrun;
    int sumrc = addsumstake(db.name, db.dosname, save);
    int rc = closetarget(db, save);
    if (rc == 0 && save && addsumssave(db.name, db.dosname) != 0) sumrc = 2;
    hitkeyto = keep;
    if (af.dryrun && !ctx.quiet) climsg("--dry-run: %s not written", db.name.c_str());
    return rc != 0 || sumrc != 0 ? 2 : tally.status;
}

} // namespace

std::string namefromsource(const std::string &path)
{
    std::string base = path;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    if (size_t slash = base.rfind('/'); slash != std::string::npos) base.erase(0, slash + 1);
    auto dropext = [&base] {
        size_t dot = base.rfind('.');
        if (dot == std::string::npos || dot == 0) return std::string();
        std::string ext = base.substr(dot + 1);
        base.erase(dot);
        for (char &c : ext)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return ext;
    };
    if (dropext() == "gz") dropext();
    return labelname(base);
}

const subcommand cmd_add = {
    "add",
    "Index disks into the database without a question, as A does: one disk per SOURCE",
    addflagsof,
    runadd,
};

// zorv's listing lines and export records under the settings that place an
// entry's comment and category (one line, truncate, the page width, the
// print flags): byte for byte what the file listings' own entry routine
// writes into a disk file or an export file for the same catalogue.
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/heap.h"
#include "tests/cli/clifix.h"

namespace
{

// The export records the file listings write for every entry of the
// selection into an export file (ID records left out, as the walk does).
std::string exportlisting()
{
    std::string path =
        std::string(ZORV_BUILD_DIR) + "/test-tmp/export-" + std::to_string(getpid()) + ".txt";
    FILE *fp = fopen(path.c_str(), "wb");
    out.outdest = 'E';
    out.exporting = 1;
    out.headers = 0;
    out.fieldsep = ',';
    out.pagelen = static_cast<uint16_t>(cfg.prlines);
    out.curmargin = 0;
    out.pagewidth = unlimited;
    out.opened = 0;
    scr.outfp = fp;
    lst.kind = 0;
    lst.page = 1;
    lst.previdx = -1;
    for (unsigned i = 0; i < cat.nsel; i++)
        if (cat.sellist[i] < cat.nf && !idrecord(cat.sellist[i])) listentry(cat.sellist[i], 0);
    fclose(fp);
    scr.outfp = nullptr;
    std::string text = support::readfile(path);
    remove(path.c_str());
    return text;
}

// Long texts on the records of the catalogue: a comment that no page holds
// beside its line, one with the separator and quotes (quoted in an export),
// a long category.
void longtexts()
{
    std::string c(150, 'x');
    for (size_t k = 0; k < c.size(); k += 7)
        c[k] = ' ';
    cat.filetab[1].comment = zstrdup(c.c_str());
    cat.filetab[1].category = zstrdup("A category long enough to need its own line");
    cat.filetab[4].comment = zstrdup("says \"hi\", twice");
    cat.filetab[11].category = zstrdup("Data, big");
}

// A disk whose entries print much longer than they are stored: many files
// in a deep folder (the path is stored once, printed on every line).
void deepfolder()
{
    catfix::disk d("DEEP");
    d.dir("\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH");
    char name[9];
    for (int i = 0; i < 300; i++) {
        snprintf(name, sizeof name, "F%05d", i);
        d.file(name, "TXT", static_cast<uint32_t>(i), 0x1021, i % 50 ? nullptr : "a note");
    }
    d.done();
}

// zorv with the arguments in folder dir, on the given number of workers.
clifix::zrun zorvon(const char *threads, const std::string &args, const std::string &dir)
{
    clifix::zrun r;
    std::string err = dir + "/zorv.err";
    std::string cmd = "cd " + support::q(dir) +
                      " && env -u ZORVDIR -u ZORVCNF -u ZORVHEAP ZORVTHREADS=" + threads + " " +
                      support::q(ZORV_CLI) + " " + args + " </dev/null 2>" + support::q(err);
    r.out = support::output(cmd, &r.status);
    r.err = support::readfile(err);
    return r;
}

struct entrycase {
    const char *what;
    void (*setup)();
};

void expectsame(const entrycase &c, int n)
{
    SCOPED_TRACE(c.what);
    std::string dir = scratchdir("cli-entries-" + std::to_string(n));
    for (bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "export records" : "listing lines");
        clifix::menuside m = clifix::menu(dir, {"Enter"}, c.setup, [csv] {
            if (getsel(0) != 0) return std::string();
            return csv ? exportlisting() : clifix::listing(0);
        });
        ASSERT_FALSE(m.text.empty()) << m.selected;
        for (const char *threads : {"0", "3"}) {
            SCOPED_TRACE(std::string("ZORVTHREADS=") + threads);
            clifix::zrun z =
                zorvon(threads,
                       csv ? "find -c T.CNF -d T.DIR --format csv" : "find -c T.CNF -d T.DIR", dir);
            EXPECT_EQ(z.status, 0) << z.err;
            EXPECT_EQ(z.out, clifix::nocr(m.text));
            EXPECT_EQ(z.err, "");
        }
    }
}

} // namespace

TEST(zorv_find, entries_placed_and_written_as_the_listing_does)
{
    const entrycase cases[] = {
        {"the defaults", [] { longtexts(); }},
        {"one line on a wide page",
         [] {
             longtexts();
             cfg.oneline = 1;
             cfg.prwidth = 250;
         }},
        {"one line on a narrow page: own lines",
         [] {
             longtexts();
             cfg.oneline = 1;
             cfg.prwidth = 60;
         }},
        {"truncate on a narrow page",
         [] {
             longtexts();
             cfg.oneline = 1;
             cfg.truncate = 1;
             cfg.prwidth = 70;
         }},
        {"no comments",
         [] {
             longtexts();
             cfg.prcomment = 0;
         }},
        {"no categories, one line",
         [] {
             longtexts();
             cfg.prcateg = 0;
             cfg.oneline = 1;
         }},
        {"entries longer than the database holds them", [] { deepfolder(); }},
    };
    int n = 0;
    for (const entrycase &c : cases)
        expectsame(c, n++);
}

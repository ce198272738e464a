// resetall: every record back to its start values, what the records own
// released, the emulated PC's screen and console as after boot.
#include "tests/support/reset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/conmode.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/onbreak.h"
#include "console/screen.h"
#include "console/sysinfo.h"
#include "index/scan.h"
#include "platform/dos/conio.h"
#include "platform/term/headless.h"
#include "platform/sys/heap.h"
#include "platform/video/video.h"
#include "report/lines.h"
#include "report/output.h"
#include "report/select.h"
#include "report/sort.h"
#include "tests/support/catalogue.h"

namespace
{

// Checks the resets through a table of cases, each pairing a change to one record with a test that
// it is back at its start value. One test runs the cases singly with a reset on either side;
// another applies all the changes together and compares heap use before and after. The remaining
// tests pin down what a reset must leave alone: a block the test owns, and, for resetconsole, the
// catalogue and message buffer.
struct recordcase {
    const char *what;
    std::function<void()> change; // moves the record away from its start value
    std::function<bool()> fresh;  // true once it is back
};

specnode *node(const char *name)
{
    // Zeroed memory leaves next null, so a node on its own is already a complete list. The record
    // it is hung on takes ownership.
    auto *n = static_cast<specnode *>(zcalloc(1, sizeof(specnode)));
    snprintf(n->name, sizeof n->name, "%s", name);
    return n;
}

// Each fresh function looks at the same fields its change function sets, or at what follows from
// them. The changes must also work one after another without a reset between them, because the
// release test runs the table that way.
const recordcase records[] = {
    {"cat", [] { catfix::fresh(10, 4, 2), cat.dirty = 1, cat.makebak = 0, cat.dbarg = 1; },
     [] { return !cat.filetab && !cat.dirty && cat.makebak == 1 && !cat.dbarg && !cat.ns; }},
    {"cat.dbname", [] { cat.dbname = zstrdup("A:ZORVELIN.DIR"), cat.dbknown = 1; },
     [] { return !cat.dbname && !cat.dbknown; }},
    {"cfg", [] { cfg.arcinfo = 1, cfg.expert = 1, cfg.prwidth = 132, cfg.datestyle = 2; },
     [] { return !cfg.arcinfo && !cfg.expert && cfg.prwidth == 80 && !cfg.datestyle; }},
    {"cfg.exceptions",
     [] {
         // Two nodes, so that releasing only the head would show up in the heap count; the check
         // below sees just the head pointer.
         cfg.exceptions = node("A");
         cfg.exceptions->next = node("B");
     },
     [] { return !cfg.exceptions; }},
    {"cfg.cfgname", [] { cfg.cfgname = zstrdup("C:X.CNF"); }, [] { return !cfg.cfgname; }},
    {"dateorder",
     [] {
         cfg.datestyle = 2;
         // dateorder is worked out from the style, so it has to be set again after the style
         // changes.
         setdateorder();
     },
     [] { return dateorder.first == &datefields.month && dateorder.third == &datefields.year; }},
    {"conset", [] { conset.scrmode = 2, conset.rows = 43, conset.colortab[0].fore = 3; },
     [] { return !conset.scrmode && conset.rows == 25 && conset.colortab[0].fore == 7; }},
    {"scr", [] { scr.vpos = 320, scr.menushown = 1, scr.normattr = 0x1E; },
     [] { return !scr.vpos && !scr.menushown && scr.normattr == 0x07 && !scr.outfp; }},
    {"sys", [] { sys.dosver = 330, sys.today.year = 1988; },
     [] { return !sys.dosver && !sys.today.year; }},
    {"cbrk", [] { onbreak(); }, [] { return !cbrk.aborted; }},
    {"scan", [] { scan.cursub = 5, scan.linecount = 20, scan.curdrive = 1; },
     [] { return !scan.cursub && !scan.linecount && !scan.curdrive; }},
    {"escaped", [] { escaped = 1; }, [] { return !escaped; }},
    {"msgbuf", [] { msgalloc(); }, [] { return !msgbuf; }},
    {"sel",
     [] {
         sel.nopts = 3, sel.maxsize = 5;
         sel.selspec = node("*");
         sel.subpat = zstrdup("\\UTIL");
     },
     [] { return sel.nopts == 1 && sel.maxsize == 1000000 && !sel.selspec && !sel.subpat; }},
    {"srt", [] { srt.nkeys = 2, srt.key[0] = 3, srt.volsort = 1; },
     [] { return !srt.nkeys && !srt.key[0] && !srt.volsort; }},
    {"out", [] { out.outdest = 'D', out.pagelen = unlimited, out.exporting = 1; },
     [] { return out.outdest == 'S' && out.pagelen == 60 && !out.exporting; }},
    {"lst", [] { lst.page = 4, lst.previdx = 7, lst.lines = 30; },
     [] { return lst.page == 1 && lst.previdx == -1 && !lst.lines; }},
    {"heap budget", [] { heap_setbudget(heap_inuse() + 10); },
     [] { return coreleft() > (1 << 20); }},
    {"screen rows", [] { video_setrows(43); }, [] { return video_rows() == 25; }},
    {"screen cells",
     [] {
         // A cell holds the attribute in its high byte and the character in its low byte: 0x7041
         // is 'A' in reverse video, and the 0x0720 expected after the reset is a blank in
         // attribute 7.
         vram(monoseg)[0] = 0x7041;
         // The '$' ends the string, as DOS string output requires.
         dos_strout("text$");
     },
     [] {
         return hl_visible() == colorseg && hl_cells(monoseg)[0] == 0x0720 &&
                hl_cells(colorseg)[0] == 0x0720 && hl_cursor(colorseg) == 0;
     }},
};

TEST(resetall, every_record_goes_back_to_its_start_value)
{
    for (const recordcase &c : records) {
        SCOPED_TRACE(c.what);
        // Starts each case from a clean state, whatever earlier cases or tests left behind.
        support::resetall();
        c.change();
        // Without this a change that had no effect would let the case pass without proving
        // anything.
        ASSERT_FALSE(c.fresh()) << "the change did not change anything";
        support::resetall();
        EXPECT_TRUE(c.fresh());
    }
}

TEST(resetall, everything_the_records_own_is_released)
{
    // Measured after a reset, so that only what this test allocates can make a difference.
    size_t base = support::resetall();
    for (const recordcase &c : records)
        c.change();
    // Goes into the catalogue that the first case's change allocated.
    catfix::disk d("WORK");
    d.file("A", "TXT", 1, 1, "a comment", "a category").dir("\\SUB", "its comment").done();
    ASSERT_GT(heap_inuse(), base);
    EXPECT_EQ(support::resetall(), base);
}

TEST(resetall, a_test_s_own_block_is_still_counted)
{
    size_t base = support::resetall();
    void *mine = zmalloc(100);
    // The block belongs to no record, so the reset leaves it and the count stays exactly 100 bytes
    // above base.
    EXPECT_EQ(support::resetall(), base + 100);
    zfree(mine);
}

TEST(resetconsole, keeps_the_catalogue_and_the_message_buffer)
{
    support::resetall();
    catfix::fresh(10, 4, 2);
    catfix::disk("WORK").file("A", "TXT").done();
    cfg.cfgname = zstrdup("C:X.CNF");
    conset.rows = 43;
    // Taken after the name is allocated, so the drop measured below includes it.
    size_t held = heap_inuse();
    support::resetconsole();
    EXPECT_EQ(cat.nv, 1);
    // Two file records for one file: the disk's ID record comes before A.TXT.
    EXPECT_EQ(cat.nf, 2);
    EXPECT_NE(msgbuf, nullptr);
    EXPECT_EQ(cfg.cfgname, nullptr);
    EXPECT_EQ(conset.rows, 25);
    // Seven characters and the NUL make 8 bytes.
    EXPECT_EQ(heap_inuse(), held - strlen("C:X.CNF") - 1) << "the name went, nothing else";
    // resetconsole left the catalogue allocated; this releases it before the next test.
    support::resetall();
}

} // namespace

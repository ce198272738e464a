// The headless console: hands the script's keys over at blocking key reads,
// queues type-ahead and breaks as soon as the script reaches them, and ends
// the run through pc_exit when a key read finds the script used up.
#include "platform/term/headless.h"

#include <cstddef>

#include "platform/video/ansi.h"
#include "platform/sys/clock.h"
#include "platform/dos/constate.h"
#include "platform/drives/drivemap.h"
#include "platform/term/keyq.h"
#include "platform/sys/pc.h"
#include "platform/video/vstate.h"

namespace
{

struct headlessstate {
    std::vector<hlkey> script;
    size_t pos = 0;
    bool active = false;
    bool ended = false;
    hl_framefn frame = nullptr;
};
headlessstate hl;

// Everything typed ahead or a break at the script position goes in now.
void queueahead()
{
    while (hl.pos < hl.script.size() && hl.script[hl.pos].how != hl_atread) {
        const hlkey &k = hl.script[hl.pos++];
        kq_push(k.how == hl_break ? 3 : k.code);
    }
}

void hlwait()
{
    if (hl.frame) hl.frame();
    queueahead();
    if (hl.pos >= hl.script.size()) {
        hl.ended = true;
        pc_exit(0);
    }
    kq_push(hl.script[hl.pos++].code);
    queueahead();
}

} // namespace

void pc_initheadless(const std::vector<hlkey> &script)
{
    hl.script = script;
    hl.pos = 0;
    hl.active = true;
    hl.ended = false;
    video_reset();
    ansi_reset();
    con.pendingscan = -1;
    clock_setheadless();
    kq_clear();
    keysource src;
    src.wait = hlwait;
    kq_setsource(src);
    queueahead();
}

bool hl_active()
{
    return hl.active;
}

bool hl_scriptended()
{
    return hl.ended;
}

int hl_keysleft()
{
    return static_cast<int>(hl.script.size() - hl.pos);
}

void hl_setframehook(hl_framefn fn)
{
    hl.frame = fn;
}

uint16_t hl_visible()
{
    return vid.visible;
}

const uint16_t *hl_cells(uint16_t seg)
{
    return video_cells(seg);
}

int hl_cursor(uint16_t seg)
{
    return video_cursor(seg);
}

void hl_resetpc()
{
    video_reset();
    video_setrows(25);
    ansi_reset();
    con = consolestate{};
    drivemap_reset();
    if (!hl.active) kq_clear();
}

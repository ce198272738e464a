// zorv's start: the headless PC, messages on standard error, the settings.
#include "cli/setup.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "catalog/filename.h"
#include "cli/context.h"
#include "config/config.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/screen.h"
#include "console/sysinfo.h"
#include "platform/dos/conio.h"
#include "platform/dos/dosfile.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/clock.h"
#include "platform/sys/env.h"
#include "platform/sys/heap.h"
#include "platform/sys/hostio.h"
#include "platform/sys/pc.h"
#include "platform/term/headless.h"

namespace
{

// A collection of a hundred full databases is held at once when it is
// sorted, far past the menu program's default budget.
constexpr size_t clibudget = size_t(4) << 30;

bool leaving = false;

// pc_exit from the system code: only a key read with no key to give (a
// question zorv should never have reached) or an exit of its own.
void onexit(int status)
{
    if (leaving) return;
    leaving = true;
    if (hl_scriptended()) climsg("internal error: a question was asked");
    finish(status);
    pc_exit(hl_scriptended() ? 2 : status);
}

// A message without its leading and trailing line ends.
void tostderr(const char *msg)
{
    sysmsg(msg);
}

} // namespace

void climsg(const char *fmt, ...)
{
    FILE *err = host_stderr(hc_bytes);
    fflush(host_stderr(hc_cp437));
    fprintf(err, "%s: ", zorvname);
    va_list ap;
    va_start(ap, fmt);
    vfprintf(err, fmt, ap);
    va_end(ap);
    fputc('\n', err);
    fflush(err);
}

void sysmsg(const char *msg)
{
    while (*msg == '\n')
        msg++;
    size_t n = strlen(msg);
    while (n > 0 && msg[n - 1] == '\n')
        n--;
    if (n == 0) return;
    fflush(host_stderr(hc_bytes));
    FILE *err = host_stderr(hc_cp437);
    fprintf(err, "%s: %.*s\n", zorvname, static_cast<int>(n), msg);
    fflush(err);
}

FILE *reportstream(bool cp437, bool keepff)
{
    return host_stdout(cp437 ? hc_cp437 | (keepff ? hc_keepff : 0) : hc_bytes);
}

int finish(int status)
{
    bool bad = false;
    const int convs[] = {hc_bytes, hc_cp437, hc_cp437 | hc_keepff};
    for (int conv : convs) {
        FILE *fp = host_stdout(conv);
        if (fflush(fp) != 0 || ferror(fp)) bad = true;
    }
    fflush(host_stderr(hc_bytes));
    fflush(host_stderr(hc_cp437));
    if (bad && status != 2) {
        climsg("error writing standard output");
        return 2;
    }
    return status;
}

int startpc()
{
    if (const char *problem = env_check()) {
        pc_hosterr(problem);
        return 2;
    }
    if (!dos_getenv("ZORVHEAP")) heap_setbudget(clibudget);
    pc_initheadless({});
    clk.headless = false; // listing titles show the real time (or ZORVCLOCK's)
    pc_setexithook(onexit);
    hitkeyto = tostderr;
    sys.dosver = dos_version();
    coninit();
    drivemap_init();
    int h, m, s, hund, y, mo, d;
    dos_gettime(&h, &m, &s, &hund);
    dos_getdate(&y, &mo, &d);
    sys.today = {y, mo, d, h, m, s};
    return 0;
}

int readsettings(clictx &ctx)
{
    categories(0);
    cfgdefaults();
    char *given = ctx.config.empty() ? nullptr : zstrdup(ctx.config.c_str());
    cfg.cfgname = mkname(given, dos_getenv("ZORVCNF"), cfgdefault, 1, 0);
    if (!cfg.cfgname) {
        climsg("out of memory");
        return 2;
    }
    // Without a configuration file the defaults hold, as the menu program's
    // own dialog would start from them; a file that is there must be read.
    FILE *probe = dos_fopen(cfg.cfgname, "rb");
    if (!probe) {
        if (!ctx.config.empty()) {
            climsg("%s: configuration file not found", ctx.config.c_str());
            return 2;
        }
        return 0;
    }
    fclose(probe);
    if (getconf(cfg.cfgname) != 0) return 2;
    return 0;
}

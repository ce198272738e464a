// Helpers of the label and readiness tests: a routine of the index folder run
// on the headless console with a drive map and a key script.
#pragma once
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/dos/conio.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/pc.h"
#include "tests/console/screenfix.h"
#include "tests/harness/session.h"
#include "console/sysinfo.h"
#include "console/msgbuf.h"

namespace labelfix
{

// Runs body with ZORVDRIVES set to drives (A: and B: unmapped unless named,
// no mtools drives), DOS 5.00 unless dosver says otherwise. The body's result
// comes back as the value "result".
inline screenshot run(const std::string &drives, const std::vector<std::string> &keys,
                      const std::function<std::string()> &body, int dosver = 500)
{
    session s;
    s.keys = keys;
    s.timeout_s = 20;
    s.env = {{"ZORVDRIVES", "A=;B=;" + drives}, {"MTOOLSRC", "/dev/null"}};
    return run_child(s, [&] {
        screenfix::fresh(0);
        msgalloc();
        sys.dosver = dosver;
        drivemap_reset();
        result_put("result", body());
        pc_exit(0);
    });
}

// What the body returned ("" when the run ended before).
inline std::string result(const screenshot &s)
{
    return s.has("result") ? s.value<std::string>("result") : "";
}

} // namespace labelfix

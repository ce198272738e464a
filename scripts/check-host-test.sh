#!/usr/bin/env bash
# Checks scripts/check-host.sh on a planted tree under build/: every line marked
# BAD must be reported, and nothing else (look-alikes, platform/ and tests/).
# Then checks the layers' link check on a planted project built with the
# build's own layer functions: a call that reaches up fails its build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree="$top/build/check-host-test"
rm -rf "$tree"
mkdir -p "$tree/platform/dos" "$tree/platform/drives" "$tree/platform/term" "$tree/platform/video" \
  "$tree/platform/arc" "$tree/platform/sys" "$tree/tests" "$tree/catalog" "$tree/console" \
  "$tree/config" "$tree/scripts"
git -C "$tree" init -q

# The layers, as the build's table gives them.
cat >"$tree/CMakeLists.txt" <<'CMAKE'
set(ZORV_DEPS_platform "") # the bottom
set(ZORV_DEPS_console platform)
set(ZORV_DEPS_catalog console
    platform)
set(ZORV_DEPS_config catalog console platform)
CMAKE
echo "struct scr {};" >"$tree/console/scr.h"
echo "struct cfg {};" >"$tree/config/config.h"

# Includes that climb or reach up, each compiled fine where its folder is
# looked in first or where the whole tree is an include root.
cat >"$tree/console/up.cpp" <<'CPP'
#include "../config/config.h" // BAD
#include "config/config.h" // BAD
#include "TREE/config/config.h" // BAD
#include "scr.h"
#include "console/scr.h"
#include "./scr.h"
#include "platform/dos/dosfile.h"
// #include "../config/config.h" in a comment
#define CFG "config/config.h"
#include CFG // BAD
CPP
sed -i "s|TREE|$tree|" "$tree/console/up.cpp"
cat >"$tree/platform/drives/up.cpp" <<'CPP'
#include "../../console/scr.h" // BAD
#include "console/scr.h" // BAD
#include <console/scr.h> // BAD
#include "../dos/dosfile.h" // BAD
#include "platform/dos/dosfile.h" // BAD
#include "platform/term/term.h" // BAD
#include "platform/dos/dospath.h"
#include "platform/term/keyq.h"
#include "platform/arc/arclist.h"
#include <unistd.h>
CPP
# The one-way rules between platform's rooms.
for h in dos/dospath term/keyq term/term arc/arclist sys/cp437; do
  echo "// $h" >"$tree/platform/$h.h"
done
cat >"$tree/platform/video/up.cpp" <<'CPP'
#include "platform/term/keyq.h" // BAD
#include "platform/video/vstate.h"
CPP
echo "struct vstate {};" >"$tree/platform/video/vstate.h"
cat >"$tree/platform/term/keyup.cpp" <<'CPP'
#include "platform/term/keyq.h"
#include "platform/sys/cp437.h"
#include "platform/term/term.h" // BAD
#include "platform/arc/arclist.h" // BAD
CPP
cat >"$tree/platform/dos/up.cpp" <<'CPP'
#include "platform/term/keyq.h"
#include "platform/dos/dospath.h"
#include "platform/term/term.h" // BAD
#include "platform/arc/arclist.h" // BAD
#include "platform/sandbox/sandbox.h" // BAD
CPP
mkdir -p "$tree/platform/sandbox"
cat >"$tree/platform/sandbox/sandbox.h" <<'CPP'
#include "platform/drives/memdisk.h"
#include "platform/dos/dospath.h" // BAD
CPP
echo "struct memdisk {};" >"$tree/platform/drives/memdisk.h"
cat >"$tree/platform/term/termup.cpp" <<'CPP'
#include "platform/term/keyq.h"
#include "platform/dos/dospath.h"
#include "platform/video/vstate.h"
#include "platform/arc/arclist.h" // BAD
CPP
cat >"$tree/catalog/down.cpp" <<'CPP'
#include "console/scr.h"
#include "platform/dos/dosfile.h"
#include "catalog/fine.h"
#include "config/config.h" // BAD
CPP
cat >"$tree/tests/up_test.cpp" <<'CPP'
#include "config/config.h"
#include "console/scr.h"
#include "../config/config.h" // BAD
CPP

cat >"$tree/platform/dos/dosfile.h" <<'CPP'
#include <unistd.h>
inline int hostread() { return static_cast<int>(read(0, nullptr, 0)); }
CPP
cp "$tree/platform/dos/dosfile.h" "$tree/tests/host_test.cpp"

cat >"$tree/catalog/bad.cpp" <<'CPP'
#include <unistd.h> // BAD
#include <iostream> // BAD
#include <ctime> // BAD
#include "sys/stat.h" // BAD
extern "C" int isatty(int); // BAD
void bad(char *buf, long t)
{
    FILE *f = fopen("x", "r"); // BAD
    std::FILE *g = std::fopen("x", "r"); // BAD
    const char *h = getenv("HOME"); // BAD
    ::exit(1); // BAD
    if (f) exit(2); // BAD
    abort(); // BAD
    void *p = malloc(4); // BAD
    free(p); // BAD
    t = time(nullptr); // BAD
    localtime(&t); // BAD
    printf("x"); // BAD
    puts("x"); // BAD
    std::cout << 1; // BAD
    fprintf(stderr, "x"); // BAD
    fputs("x", stdout); // BAD
    close(3); // BAD
    read(0, buf, 1); // BAD
    system("ls"); // BAD
    g = popen("ls", "r"); // BAD
    int *q = new int; // BAD
    delete q; // BAD
}
int worse(char *buf) { return write(1, buf, 1); } // BAD
CPP

cat >"$tree/catalog/fine.cpp" <<'CPP'
// A file that only looks like it reaches the host: fopen("x"), exit(1), stdout.
#include <cstdio>
#include <cstring>
#include "platform/dos/dosfile.h"
#include "fine.h"
/* malloc(4); free(p);
   getenv("HOME") */
struct rec {
    unsigned free, time;
    int read(char *b);
    int close();
    static int open(const char *n);
};
struct mover {
    mover(const mover &) = delete;
};
int fine(rec &r, rec *d, char *buf)
{
    FILE *f = dos_fopen("x", "r");
    r.free = 3;
    d->close();
    r.read(buf);
    zfree(zmalloc(4));
    dos::exit(1);
    pc_exit(2);
    fputs("exit(1) and stdout, printf(\"x\") in a string", dos_stdout());
    int x = 1'000;
    char c = '(';
    const char *s = R"(printf("x"); time(nullptr))";
    unsigned t = r.time + timeout(x) + c;
    return s[0] + f->fd + t;
}
CPP
echo "int fine();" >"$tree/catalog/fine.h"

want=$(cd "$tree" && grep -rn --include='*.cpp' --include='*.h' '// BAD' . | cut -d: -f1,2 | sed 's|^\./||' | sort)
got=$(bash "$top/scripts/check-host.sh" "$tree" | grep -oE '^[^ :]+:[0-9]+' | sort -u || true)
if [ "$want" != "$got" ]; then
  echo "check-host-test: reported lines differ from the planted ones"
  diff <(echo "$want") <(echo "$got") || true
  exit 1
fi
if bash "$top/scripts/check-host.sh" "$tree" >/dev/null; then
  echo "check-host-test: a tree with violations passed"
  exit 1
fi
(cd "$tree" && grep -rl --include='*.cpp' --include='*.h' '// BAD' . | xargs rm)
if ! out=$(bash "$top/scripts/check-host.sh" "$tree"); then
  echo "check-host-test: a clean tree failed:"
  echo "$out"
  exit 1
fi
echo "check-host-test: $(echo "$want" | wc -l) planted violations found, no look-alike reported"

# The link check. low/ may see nothing, high/ sees low/. low() calls high()
# through a declaration of its own: no include shows it, and the whole
# program links, because it pulls in high's object anyway.
proj="$top/build/check-host-link-test"
rm -rf "$proj"
mkdir -p "$proj/low" "$proj/high" "$proj/main"
cat >"$proj/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(linkplant CXX)
set(ZORV_DEPS_low "")
set(ZORV_DEPS_high low)
set(ZORV_ENTRIES main/main.cpp)
include("$top/cmake/layers.cmake")
zorv_layers()
add_executable(whole main/main.cpp)
target_link_libraries(whole PRIVATE zhigh)
CMAKE
cat >"$proj/low/low.cpp" <<'CPP'
int high();
int low() { return high() + 1; } // BAD
int lower() { return 1; }
CPP
cat >"$proj/high/high.cpp" <<'CPP'
int low();
int lower();
int high() { return 1; }
int both() { return low() + lower(); }
CPP
echo 'int both(); int main() { return both() == 3 ? 0 : 1; }' >"$proj/main/main.cpp"
linkplant() {
  cmake -S "$proj" -B "$proj/build" >/dev/null && cmake --build "$proj/build" --target "$@" >"$proj/log" 2>&1
}
if ! linkplant whole || ! "$proj/build/whole"; then
  echo "check-host-test: the planted program did not build and run:"
  cat "$proj/log"
  exit 1
fi
if linkplant zlinkcheck_low; then
  echo "check-host-test: a layer calling the layer above passed its link check"
  exit 1
fi
if ! grep -q "undefined reference to .high()" "$proj/log"; then
  echo "check-host-test: the link check of low failed, but not for the call that reaches up:"
  cat "$proj/log"
  exit 1
fi
if ! linkplant zlinkcheck_high; then
  echo "check-host-test: a layer calling the layer below failed its link check:"
  cat "$proj/log"
  exit 1
fi
sed -i 's|return high() + 1; } // BAD|return 2; }|' "$proj/low/low.cpp"
if ! linkplant all; then
  echo "check-host-test: a planted project without the upward call failed:"
  cat "$proj/log"
  exit 1
fi
# A table that leaves out a folder under one it names is refused at configure.
sed -i 's|^set(ZORV_DEPS_high low)|&\nset(ZORV_DEPS_top high)|' "$proj/CMakeLists.txt"
if cmake -S "$proj" -B "$proj/build" >"$proj/log" 2>&1 ||
  ! grep -q "layer top sees high but not low" "$proj/log"; then
  echo "check-host-test: a layer table missing a folder below was not refused:"
  cat "$proj/log"
  exit 1
fi
echo "check-host-test: the planted upward call fails its layer's link check, and only it"

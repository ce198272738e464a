#!/usr/bin/env bash
# Checks scripts/check-host.sh on a planted tree under build/: every line marked
# BAD must be reported, and nothing else (look-alikes, platform/ and tests/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree="$top/build/check-host-test"
rm -rf "$tree"
mkdir -p "$tree/platform/dos" "$tree/tests" "$tree/catalog" "$tree/scripts"
git -C "$tree" init -q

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

want=$(grep -n '// BAD' "$tree/catalog/bad.cpp" | cut -d: -f1 | sed 's|^|catalog/bad.cpp:|' | sort)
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
rm "$tree/catalog/bad.cpp"
if ! out=$(bash "$top/scripts/check-host.sh" "$tree"); then
  echo "check-host-test: a clean tree failed:"
  echo "$out"
  exit 1
fi
echo "check-host-test: $(echo "$want" | wc -l) planted violations found, no look-alike reported"

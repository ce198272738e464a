# Reads system-code file names (one a line) and reports every include outside
# the allow-list and every direct host call; exits 1 when there is any.
import os
import re
import sys

# Headers system code may include: the C and C++ standard headers that
# neither reach the host nor bring streams, clocks, threads or signals.
ALLOWED = set("""
cassert cctype cerrno cfloat cinttypes climits cmath cstdarg cstddef cstdint cstdio
cstdlib cstring cuchar cwchar cwctype
algorithm any array bit bitset charconv compare concepts deque forward_list functional
initializer_list iterator limits list map memory new numbers numeric optional queue ratio
set source_location span stack string string_view tuple type_traits unordered_map
unordered_set utility variant vector version
""".split())

# Libraries a front may include besides those: the command line's parser,
# its JSON writer and the XML parser of the DAT files it reads, in cli/ only.
FRONT_HEADERS = {"cli": {"CLI/CLI.hpp", "nlohmann/json.hpp", "expat.h"}}

# Host functions: flagged when called as free functions (plain, std:: or ::),
# never as members, as another namespace's functions or where declared.
CALLS = {}
for why, names in [
    ("files and streams go through platform/dos/dosfile.h",
     "fopen freopen fdopen tmpfile tmpnam remove rename printf vprintf puts putchar getchar "
     "gets scanf vscanf perror"),
    ("the environment goes through platform/sys/env.h",
     "getenv secure_getenv setenv unsetenv putenv"),
    ("programs and exits go through platform/",
     "system popen pclose exit _exit _Exit quick_exit abort atexit at_quick_exit fork vfork "
     "execl execlp execle execv execvp execvpe kill raise signal sigaction wait waitpid"),
    ("memory comes from platform/sys/heap.h (zmalloc/zfree)",
     "malloc calloc realloc free aligned_alloc posix_memalign strdup strndup"),
    ("the clock goes through platform/",
     "time clock localtime localtime_r gmtime gmtime_r mktime gettimeofday clock_gettime "
     "sleep usleep nanosleep"),
    ("file descriptors belong to platform/",
     "open openat creat read write close lseek dup dup2 pipe ioctl fcntl isatty tcgetattr "
     "tcsetattr select poll"),
]:
    for name in names.split():
        CALLS[name] = why

STREAMS = "the standard streams go through platform/ (dos_stdout and the console)"
OBJECTS = {"stdin": STREAMS, "stdout": STREAMS, "stderr": STREAMS,
           "STDIN_FILENO": STREAMS, "STDOUT_FILENO": STREAMS, "STDERR_FILENO": STREAMS,
           "environ": "the environment goes through platform/sys/env.h"}
STD_OBJECTS = {"cout", "cerr", "clog", "cin", "wcout", "wcerr", "wclog", "wcin"}
# Words that may stand before a call without making it a declaration.
NOT_TYPES = {"return", "else", "do", "case", "co_return", "co_yield", "throw", "not", "and",
             "or", "sizeof", "decltype", "noexcept"}


def blank(text):
    """The text with comments, strings and character literals blanked, lines kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
        elif c in "\"'":
            word = re.search(r"\w*$", text[max(0, i - 32):i]).group(0)
            if c == "'" and word[:1].isdigit():  # a digit separator
                out.append(c)
                i += 1
                continue
            raw = re.match(r'"([^ ()\\\t\n]{0,16})\(', text[i:i + 20]) if word.endswith("R") \
                else None
            if raw and c == '"':
                end = text.find(")" + raw.group(1) + '"', i)
                j = n if end < 0 else end + len(raw.group(1)) + 2
            else:
                j = i + 1
                while j < n and text[j] != c and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                j = min(j + 1, n)
        else:
            out.append(c)
            i += 1
            continue
        out.append(re.sub(r"[^\n]", " ", text[i:j]))
        i = j
    return "".join(out)


def before(code, pos):
    """What stands before pos: member, qualified by a name, after an identifier, or other."""
    s = code[:pos].rstrip()
    if s.endswith(".") or s.endswith("->"):
        return "member", ""
    if s.endswith("::"):
        return "qual", re.search(r"(\w*)\s*$", s[:-2]).group(1)
    m = re.search(r"(\w+)$", s)
    if m:
        return "ident", m.group(1)
    return "other", ""


def check_includes(path, text, problems):
    folder = os.path.dirname(path)
    for ln, line in enumerate(text.split("\n"), 1):
        m = re.match(r'\s*#\s*include(?:_next)?\s*([<"])([^>"]*)[>"]', line)
        front = FRONT_HEADERS.get(path.split("/")[0], ())
        if m and m.group(1) == "<" and m.group(2) not in ALLOWED and m.group(2) not in front:
            problems.add((path, ln, "<%s> is not a plain C/C++ standard header; the host is "
                          "reached through platform/" % m.group(2)))
        elif m and m.group(1) == '"':
            name = m.group(2)
            if not (os.path.isfile(name) or os.path.isfile(os.path.join(folder, name))):
                problems.add((path, ln, '"%s" is not a file of this tree' % name))
        elif re.search(r'__has_include|\bextern\s*"C"|\basm\b|__asm__', line):
            problems.add((path, ln, "reaches past C++ to the host: " + line.strip()))


def check_code(path, code, problems):
    def flag(pos, what):
        problems.add((path, code.count("\n", 0, pos) + 1, what))

    for m in re.finditer(r"\b([A-Za-z_]\w*)\s*\(", code):
        name = m.group(1)
        if name not in CALLS:
            continue
        kind, word = before(code, m.start())
        if kind == "member" or (kind == "qual" and word not in ("", "std")):
            continue
        if kind == "ident" and word not in NOT_TYPES:
            continue  # declares a function or member of its own
        flag(m.start(), "%s() called directly; %s" % (name, CALLS[name]))
    for m in re.finditer(r"\b[A-Za-z_]\w*\b", code):
        name = m.group(0)
        kind, word = before(code, m.start())
        if name in OBJECTS and kind != "member" and not (kind == "qual" and word not in ("", "std")):
            flag(m.start(), "%s used directly; %s" % (name, OBJECTS[name]))
        elif name in STD_OBJECTS and kind == "qual" and word == "std":
            flag(m.start(), "std::%s used directly; %s" % (name, STREAMS))
        elif name in ("new", "delete") and (kind != "ident" or word in NOT_TYPES) and \
                not (name == "delete" and code[:m.start()].rstrip().endswith("=")):
            flag(m.start(), "%s expression; memory comes from platform/sys/heap.h" % name)


def allowances(path):
    """(file, name) pairs from the allow file: "FILE NAME... # why" lines."""
    allowed = set()
    if os.path.isfile(path):
        for line in open(path, encoding="utf-8"):
            words = line.split("#", 1)[0].split()
            allowed.update((words[0], name) for name in words[1:])
    return allowed


def main():
    problems = set()
    allowed = allowances(sys.argv[1]) if len(sys.argv) > 1 else set()
    for path in sys.stdin.read().split():
        text = open(path, encoding="utf-8", errors="replace").read()
        check_includes(path, text, problems)
        code = blank(text)
        code = re.sub(r"^[ \t]*#[ \t]*include[^\n]*", lambda m: " " * len(m.group(0)), code,
                      flags=re.M)
        check_code(path, code, problems)
    problems = {p for p in problems if (p[0], re.match(r"[<\"]?(?:std::)?(\w+)", p[2]).group(1))
                not in allowed}
    for path, ln, what in sorted(problems):
        print("%s:%d: %s" % (path, ln, what))
    if problems:
        print("check-host: %d problem(s)" % len(problems))
        return 1
    print("check-host: system code reaches the host only through platform/")
    return 0


sys.exit(main())

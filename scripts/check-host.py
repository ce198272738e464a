# Reads the tree's file names (one a line, from the top of the tree, which is
# the working folder) and reports every include that climbs out of its folder,
# reaches a layer its own may not see (the ZORV_DEPS_ lines of CMakeLists.txt)
# or breaks a one-way rule between the rooms of platform/ (ROOMS), and in
# system code every include outside the allow-list and every direct host
# call; exits 1 when there is any.
import os
import re
import sys

# Folders that are not system code: the emulated PC, the tests and benchmarks.
UNCHECKED = {"platform", "tests", "bench"}

# One-way rules between the rooms of platform/, as ARCHITECTURE.md draws
# them: a file whose path starts with the first string includes nothing that
# starts with one of the second list unless it starts with one of the third.
ROOMS = [
    ("platform/video/", ["platform/"], ["platform/video/"]),
    ("platform/arc/", ["platform/"], ["platform/arc/", "platform/sys/"]),
    ("platform/sys/heap", ["platform/"], ["platform/sys/"]),
    ("platform/sys/env", ["platform/"], ["platform/sys/"]),
    ("platform/sys/cp437", ["platform/"], ["platform/sys/"]),
    ("platform/sys/hostname", ["platform/"], ["platform/sys/"]),
    ("platform/sys/tempreg", ["platform/"], ["platform/sys/"]),
    ("platform/term/key", ["platform/"], ["platform/term/key", "platform/sys/"]),
    ("platform/term/render", ["platform/"], ["platform/term/render", "platform/video/",
                                             "platform/sys/"]),
    ("platform/drives/", ["platform/video/", "platform/term/", "platform/dos/"],
     ["platform/term/keyq.h", "platform/dos/dosdisk.h", "platform/dos/dospath.h",
      "platform/dos/dosstream.h", "platform/dos/conio.h"]),
    ("platform/sandbox/", ["platform/"], ["platform/sandbox/", "platform/drives/"]),
    ("platform/dos/", ["platform/arc/", "platform/sandbox/", "platform/term/"],
     ["platform/term/key"]),
    ("platform/term/", ["platform/arc/", "platform/sandbox/"], []),
    ("platform/sys/", ["platform/arc/", "platform/sandbox/"], []),
]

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


def layer_table(root):
    """{folder: the folders it may see besides its own}, from the ZORV_DEPS_<folder>
    lines of the tree's CMakeLists.txt, which the build makes the layers of."""
    table = {}
    path = os.path.join(root, "CMakeLists.txt")
    if os.path.isfile(path):
        text = re.sub(r"#[^\n]*", "", open(path, encoding="utf-8").read())
        for m in re.finditer(r"\bset\s*\(\s*ZORV_DEPS_(\w+)([^)]*)\)", text):
            table[m.group(1)] = set(m.group(2).replace('"', " ").split())
    return table


def seen_from(path, layers):
    """The folders the file at path may include from, or None outside the layers."""
    top = path.split("/")[0]
    return {top} | layers[top] if top in layers else None


def check_layer(path, ln, name, target, layers, problems):
    """A layer's include of target (a path from the top) must stay in its own
    folder or the folders below it."""
    sees = seen_from(path, layers)
    top = target.split("/")[0]
    if sees is not None and top not in sees:
        below = ", ".join(sorted(sees - {path.split("/")[0]})) or "nothing"
        problems.add((path, ln, '"%s" is in %s/, which %s/ may not see (below it: %s)' %
                      (name, top, path.split("/")[0], below)))


def check_rooms(path, ln, name, target, problems):
    for files, barred, excepted in ROOMS:
        if path.startswith(files) and any(target.startswith(b) for b in barred) and \
                not any(target.startswith(e) for e in excepted):
            who = files if files.endswith("/") else files + "*"
            problems.add((path, ln, '"%s" is out of bounds for %s (the one-way rules between '
                          "the rooms of platform/, ARCHITECTURE.md)" % (name, who)))
            return


def check_quoted(path, ln, name, layers, system, problems):
    if os.path.isabs(name):
        problems.add((path, ln, '"%s" names a file by its absolute path; name the header from '
                      "the top of the tree (folder/file.h)" % name))
        return
    if ".." in re.split(r"[/\\]", name):
        problems.add((path, ln, '"%s" climbs out of its folder; name the header from the top '
                      "of the tree (folder/file.h)" % name))
        return
    # As the compiler looks: beside the including file first, then from the
    # include roots, which hold the top folders.
    beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
    target = beside if os.path.isfile(beside) else os.path.normpath(name)
    if os.path.isfile(target):
        check_layer(path, ln, name, target, layers, problems)
        check_rooms(path, ln, name, target, problems)
    elif system or seen_from(path, layers) is not None:
        problems.add((path, ln, '"%s" is not a file of this tree' % name))


def check_includes(path, text, problems, layers, system):
    for ln, line in enumerate(text.split("\n"), 1):
        m = re.match(r'\s*#\s*include(?:_next)?\s*([<"])([^>"]*)[>"]', line)
        front = FRONT_HEADERS.get(path.split("/")[0], ())
        if m and m.group(1) == '"':
            check_quoted(path, ln, m.group(2), layers, system, problems)
        elif m and system and m.group(2) not in ALLOWED and m.group(2) not in front:
            problems.add((path, ln, "<%s> is not a plain C/C++ standard header; the host is "
                          "reached through platform/" % m.group(2)))
        elif m and m.group(2).split("/")[0] in layers and os.path.isfile(m.group(2)):
            check_layer(path, ln, m.group(2), m.group(2), layers, problems)
            check_rooms(path, ln, m.group(2), m.group(2), problems)
        elif re.match(r"\s*#\s*include", line) and not m:
            problems.add((path, ln, "an include the check cannot follow: " + line.strip()))
        elif system and re.search(r'__has_include|\bextern\s*"C"|\basm\b|__asm__', line):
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
    layers = layer_table(".")
    for path in sys.stdin.read().split():
        text = open(path, encoding="utf-8", errors="replace").read()
        system = path.split("/")[0] not in UNCHECKED
        check_includes(path, text, problems, layers, system)
        if not system:
            continue
        code = blank(text)
        code = re.sub(r"^[ \t]*#[ \t]*include[^\n]*", lambda m: " " * len(m.group(0)), code,
                      flags=re.M)
        check_code(path, code, problems)
    problems = {p for p in problems if (p[0], re.match(r"[<\"]?(?:std::)?(\w*)", p[2]).group(1))
                not in allowed}
    for path, ln, what in sorted(problems):
        print("%s:%d: %s" % (path, ln, what))
    if problems:
        print("check-host: %d problem(s)" % len(problems))
        return 1
    print("check-host: system code reaches the host only through platform/, and every "
          "include stays in its layer or below")
    return 0


sys.exit(main())

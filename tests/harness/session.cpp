// The parent side of a session run: a child per run (the test binary started
// again, so every global is fresh), its environment and folder, the results
// read back from the pipe, and the screenshot's queries.
#include "tests/harness/session.h"
#include "tests/harness/testenv.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/sys/pc.h"
#include "tests/harness/keynames.h"
#include "tests/harness/sessionpriv.h"
#include "tests/harness/wire.h"

// Runs the program or a function in a child process and builds a screenshot from what it sends
// back. run_session starts the test binary again and hands it the encoded plan through a pipe,
// while run_child forks and calls the function directly. Both leave the reading to collect, which
// cuts the stream into messages of a type byte, a 32-bit length and a body, and passes them to the
// take functions. The screenshot's queries then work on that stored data. plan_encode and
// plan_decode describe one format and must change together.
extern char **environ;

namespace
{

constexpr const char *defaultclock = "1988-07-01 09:00:00";

// The machine's own byte order will do, since both ends run on the same machine.
void put32(std::string &s, uint32_t v)
{
    s.append(reinterpret_cast<const char *>(&v), 4);
}

// On false neither at nor v has changed, so collect can try again once more bytes have come.
bool get32(const std::string &s, size_t &at, uint32_t *v)
{
    if (at + 4 > s.size()) return false;
    memcpy(v, s.data() + at, 4);
    at += 4;
    return true;
}

// The counter gives each run in a test its own folder, because scratchdir empties the one it is
// given. Slashes, as in the names of parameterized tests, would otherwise make nested folders.
std::string defaultcwd()
{
    static std::atomic<int> runs{0};
    std::string name = "session";
    if (const auto *t = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(t->test_suite_name()) + "." + t->name();
    for (char &c : name)
        if (c == '/') c = '_';
    return scratchdir(name + "-" + std::to_string(++runs));
}

// The child's common start: environment and folder.
void childsetup(const session &s, const std::string &cwd)
{
    settestenv(s.env, defaultclock);
    if (chdir(cwd.c_str()) != 0) _exit(126);
}

// The first byte is the row count, then come ncols characters for each row. A message shorter than
// its count says still gives the rows that are complete.
void takeframe(screenshot &shot, const std::string &m)
{
    if (m.empty()) return;
    int rows = static_cast<uint8_t>(m[0]);
    std::string frame;
    for (int r = 0; r < rows && static_cast<size_t>(1 + (r + 1) * ncols) <= m.size(); r++) {
        std::string line = m.substr(size_t(1 + r * ncols), ncols);
        for (char &c : line)
            if (c == '\0') c = ' ';
        // For a blank line the search gives npos, and npos + 1 wraps to 0, so the whole line goes.
        line.erase(line.find_last_not_of(' ') + 1);
        if (r) frame += '\n';
        frame += line;
    }
    shot.frames.push_back(frame);
}

// The body is a type byte, a 16-bit name length, the name and then the value, so a value named "n"
// starts at byte 4. A malformed message is dropped, and its name then counts as absent.
void takevalue(screenshot &shot, const std::string &m)
{
    uint16_t nl;
    if (m.size() < 3) return;
    memcpy(&nl, m.data() + 1, 2);
    if (m.size() < 3u + nl) return;
    resultvalue v;
    v.type = m[0];
    std::string name = m.substr(3, nl);
    std::string body = m.substr(3u + nl);
    if (v.type == static_cast<char>(wire_int)) {
        if (body.size() != 8) return;
        memcpy(&v.num, body.data(), 8);
    } else {
        v.bytes = body;
    }
    shot.values[name] = v;
}

// Bytes 0 to 3 hold the status, 4 the flags, 5 the row count, 6 and 7 the cursor cell, and then
// two bytes follow for each cell. With 25 rows of 80 columns that is 8 + 4000 bytes. A shorter
// message changes nothing in shot.
void takeend(screenshot &shot, const std::string &m)
{
    if (m.size() < 8) return;
    int32_t st;
    memcpy(&st, m.data(), 4);
    uint8_t flags = static_cast<uint8_t>(m[4]);
    int rows = static_cast<uint8_t>(m[5]);
    uint16_t cur;
    memcpy(&cur, m.data() + 6, 2);
    if (m.size() < static_cast<size_t>(8 + rows * ncols * 2)) return;
    // A run stopped by the end of its script or by the watchdog has no exit code of its own.
    shot.status = (flags & wire_scriptended) || (flags & wire_timedout) ? -1 : st;
    shot.script_ended = flags & wire_scriptended;
    shot.timed_out = flags & wire_timedout;
    shot.rows = rows;
    // With 80 columns, cell 165 is row 2, column 5.
    shot.currow = cur / ncols;
    shot.curcol = cur % ncols;
    shot.text.assign(size_t(rows), std::string(ncols, ' '));
    shot.attr.assign(size_t(rows), std::vector<uint8_t>(ncols, 0));
    for (int i = 0; i < rows * ncols; i++) {
        uint16_t cell;
        memcpy(&cell, m.data() + 8 + i * 2, 2);
        // The character is the low byte and the attribute the high one: 0x0741 is an A with
        // attribute 7.
        char ch = static_cast<char>(cell & 0xFF);
        size_t y = size_t(i / ncols), x = size_t(i % ncols);
        shot.text[y][x] = ch ? ch : ' ';
        shot.attr[y][x] = static_cast<uint8_t>(cell >> 8);
    }
}

// Reads the child's messages until it closes the pipe. The child's own
// watchdog ends a stuck run; this one catches a child that is silent far
// longer (it is re-armed whenever something arrives).
void collect(screenshot &shot, int fd, pid_t pid, int timeout_s)
{
    std::string buf;
    // The extra 15 seconds let the child's own watchdog act first and still send its final screen.
    time_t deadline = time(nullptr) + timeout_s + 15;
    bool ended = false;
    for (;;) {
        int left = static_cast<int>(deadline - time(nullptr));
        pollfd p{fd, POLLIN, 0};
        int r = left > 0 ? poll(&p, 1, left * 1000) : 0;
        if (r < 0 && errno == EINTR) continue;
        // Reached when poll times out and also when the deadline had already passed before it was
        // called.
        if (r == 0) {
            kill(pid, SIGKILL);
            shot.timed_out = true;
            break;
        }
        char tmp[65536];
        ssize_t n = read(fd, tmp, sizeof tmp);
        if (n < 0 && errno == EINTR) continue;
        // Zero means end of file, which comes only when every copy of the write end is closed.
        if (n <= 0) break;
        buf.append(tmp, static_cast<size_t>(n));
        deadline = time(nullptr) + timeout_s + 15;
        // One read may bring several messages or stop inside one. Whole messages are taken here,
        // and the rest stays in buf for the next read.
        size_t at = 0;
        for (;;) {
            uint32_t len;
            size_t hdr = at + 1;
            // get32 moves hdr past the length, so from here on it marks the body: for a message at
            // 0 it goes from 1 to 5.
            if (at >= buf.size() || !get32(buf, hdr, &len) || hdr + len > buf.size()) break;
            std::string m = buf.substr(hdr, len);
            if (buf[at] == static_cast<char>(wire_frame))
                takeframe(shot, m);
            else if (buf[at] == static_cast<char>(wire_value))
                takevalue(shot, m);
            else if (buf[at] == static_cast<char>(wire_leak))
                shot.leaked = true;
            else if (buf[at] == static_cast<char>(wire_end)) {
                takeend(shot, m);
                ended = true;
            }
            at = hdr + len;
        }
        buf.erase(0, at);
    }
    int ws = 0;
    // Done on every way out of the loop, also after the kill, so that no zombie process is left.
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    if (shot.leaked)
        ADD_FAILURE() << "LeakSanitizer found memory the session child never freed (its report "
                         "is on standard error)";
    // Once an end message has come, the way the process died no longer counts. Without one, a
    // plain exit such as the 126 of a failed chdir gives -1.
    if (!ended && WIFSIGNALED(ws))
        shot.signal = WTERMSIG(ws);
    else if (!ended && !shot.timed_out)
        shot.signal = -1; // left without a final screen
}

std::string selfexe()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return buf;
}

// A pipe may take only part of the data, so each write goes on from where the last one stopped.
void writeall(int fd, const std::string &s)
{
    size_t at = 0;
    while (at < s.size()) {
        ssize_t w = write(fd, s.data() + at, s.size() - at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        at += static_cast<size_t>(w);
    }
}

} // namespace

// Lists are written as a count and then their items. An argument has its length in front, and a
// key takes five bytes, four for the code and one for how.
std::string plan_encode(const runplan &s)
{
    std::string out;
    put32(out, static_cast<uint32_t>(s.timeout));
    put32(out, static_cast<uint32_t>(s.args.size()));
    for (const std::string &a : s.args) {
        put32(out, static_cast<uint32_t>(a.size()));
        out += a;
    }
    put32(out, static_cast<uint32_t>(s.script.size()));
    for (const hlkey &k : s.script) {
        put32(out, k.code);
        out += static_cast<char>(k.how);
    }
    return out;
}

// Appends to args and script, so s should start empty, and a false result can leave it partly
// filled.
bool plan_decode(const std::string &in, runplan *s)
{
    size_t at = 0;
    uint32_t v, n;
    if (!get32(in, at, &v)) return false;
    s->timeout = static_cast<int>(v);
    if (!get32(in, at, &n)) return false;
    for (uint32_t i = 0; i < n; i++) {
        if (!get32(in, at, &v) || at + v > in.size()) return false;
        s->args.push_back(in.substr(at, v));
        at += v;
    }
    if (!get32(in, at, &n)) return false;
    for (uint32_t i = 0; i < n; i++) {
        if (!get32(in, at, &v) || at >= in.size()) return false;
        s->script.push_back({static_cast<uint16_t>(v), static_cast<uint8_t>(in[at++])});
    }
    // Bytes left over mean that the data does not have the expected format.
    return at == in.size();
}

screenshot run_session(const session &s)
{
    screenshot shot;
    std::string cwd = s.cwd.empty() ? defaultcwd() : s.cwd;
    std::string exe = selfexe();
    runplan plan{s.timeout_s, s.args, keyscript(s.keys)};
    int planp[2], resp[2];
    shot.signal = -1; // until a child has run
    if (exe.empty() || pipe2(planp, O_CLOEXEC) != 0) return shot;
    if (pipe2(resp, O_CLOEXEC) != 0) {
        close(planp[0]);
        close(planp[1]);
        return shot;
    }
    pid_t pid = fork();
    if (pid == 0) {
        childsetup(s, cwd);
        // The two ends the child uses survive the exec.
        fcntl(planp[0], F_SETFD, 0);
        fcntl(resp[1], F_SETFD, 0);
        std::string v = std::to_string(planp[0]) + ":" + std::to_string(resp[1]);
        setenv(childvar, v.c_str(), 1);
        execl(exe.c_str(), exe.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(planp[0]);
    // If the parent kept this write end open, collect would never see the end of the child's
    // output.
    close(resp[1]);
    if (pid > 0) writeall(planp[1], plan_encode(plan));
    // Gives the child end of file after the last byte of the plan.
    close(planp[1]);
    if (pid > 0) {
        shot.signal = 0;
        collect(shot, resp[0], pid, s.timeout_s);
    }
    close(resp[0]);
    return shot;
}

screenshot run_child(const session &s, const std::function<void()> &fn)
{
    screenshot shot;
    std::string cwd = s.cwd.empty() ? defaultcwd() : s.cwd;
    int resp[2];
    if (pipe2(resp, O_CLOEXEC) != 0) return shot;
    // Text still buffered at the fork would exist in both processes and could be written twice.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(resp[0]);
        childsetup(s, cwd);
        child_begin(resp[1], s.timeout_s, keyscript(s.keys));
        fn();
        // Ends the child when fn simply returns; otherwise it would carry on as a second copy of
        // the test run.
        pc_exit(0);
    }
    close(resp[1]);
    if (pid > 0) collect(shot, resp[0], pid, s.timeout_s);
    close(resp[0]);
    return shot;
}

// Deletes whatever the folder held before, so two users of one name would destroy each other's
// files. Errors do not throw here.
std::string scratchdir(const std::string &name)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(ZORV_BUILD_DIR) / "test-tmp" / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir.string();
}

// Joins rows the screen had wrapped: a row of 80 characters followed by "end" becomes one line. A
// text row that happens to fill all 80 columns is joined to the next as well.
std::string unwrap(const std::string &screen)
{
    std::string text;
    for (size_t a = 0; a <= screen.size();) {
        size_t b = screen.find('\n', a);
        if (b == std::string::npos) b = screen.size();
        std::string row = screen.substr(a, b - a);
        text += row;
        if (row.size() < 80) text += '\n'; // a full row runs on into the next
        a = b + 1;
    }
    return text;
}

// A row outside the screen is an empty string, so a screenshot that never got a final screen reads
// as blank.
std::string screenshot::row(int r) const
{
    if (r < 0 || r >= static_cast<int>(text.size())) return {};
    std::string s = text[size_t(r)];
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string screenshot::all() const
{
    std::string s;
    for (int r = 0; r < static_cast<int>(text.size()); r++) {
        if (r) s += '\n';
        s += row(r);
    }
    return s;
}

// Rows are joined by newlines, so text that wraps onto the next row is not found; unwrap the
// result of all() for that.
bool screenshot::contains(const std::string &s) const
{
    return all().find(s) != std::string::npos;
}

// Looks at the final screen first and then at the stored frames, which can hold text that was
// later overwritten.
bool screenshot::seen(const std::string &s) const
{
    if (contains(s)) return true;
    for (const std::string &f : frames)
        if (f.find(s) != std::string::npos) return true;
    return false;
}

bool screenshot::has(const std::string &name) const
{
    return values.count(name) != 0;
}

const resultvalue *screenshot::lookup(const std::string &name, const char *types) const
{
    auto it = values.find(name);
    if (it == values.end()) {
        ADD_FAILURE() << "the session child handed back no value \"" << name << "\"";
        return nullptr;
    }
    // strchr also finds the NUL that ends types, so a type of 0 has to be refused before it.
    if (it->second.type == 0 || !strchr(types, it->second.type)) {
        ADD_FAILURE() << "the value \"" << name << "\" is of type '" << it->second.type
                      << "', not one of \"" << types << "\"";
        return nullptr;
    }
    return &it->second;
}

// Hands fit back unchanged, so a caller can report the failure and branch on it in one step.
bool screenshot::fits(const std::string &name, int64_t v, bool fit) const
{
    if (!fit) ADD_FAILURE() << "the value \"" << name << "\" (" << v << ") does not fit the type";
    return fit;
}

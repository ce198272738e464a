// Shared by the benchmarks that time whole processes: the milliseconds
// between two instants, one process run with its output thrown away, and
// the floor of reading the same files once in this process.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char **environ;

inline double msbetween(std::chrono::steady_clock::time_point a,
                        std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Milliseconds of one process started in cwd, its standard output and
// errors thrown away; -1 when it could not run or exited with a status
// above maxstatus.
inline double runms(const std::vector<std::string> &args, const std::string &cwd, int maxstatus = 1)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    int st = 0;
    if (rc == 0) waitpid(pid, &st, 0);
    auto t1 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0 || !WIFEXITED(st) || WEXITSTATUS(st) > maxstatus) return -1;
    return msbetween(t0, t1);
}

// The floor: every file's bytes read once in this process; -1 when one
// could not be opened.
inline double readall(const std::vector<std::string> &files)
{
    static char buf[1 << 16];
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string &f : files) {
        int fd = open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        while (read(fd, buf, sizeof buf) > 0) {
        }
        close(fd);
    }
    return msbetween(t0, std::chrono::steady_clock::now());
}

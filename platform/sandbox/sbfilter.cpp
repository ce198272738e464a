// The decoder's seccomp filter through libseccomp: a list of allowed calls,
// every other call kills the process.
#include "platform/sandbox/sbfilter.h"

#include <cerrno>
#include <fcntl.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>

#include "platform/sandbox/sbproto.h"

namespace
{

struct rule {
    int sys;
    unsigned n;
    scmp_arg_cmp a[2];
};

// Argument conditions (libseccomp's own macros are C compound literals).
scmp_arg_cmp is(unsigned arg, scmp_datum_t v)
{
    return scmp_arg_cmp{arg, SCMP_CMP_EQ, v, 0};
}

scmp_arg_cmp atleast(unsigned arg, scmp_datum_t v)
{
    return scmp_arg_cmp{arg, SCMP_CMP_GE, v, 0};
}

scmp_arg_cmp masked(unsigned arg, scmp_datum_t mask, scmp_datum_t v)
{
    return scmp_arg_cmp{arg, SCMP_CMP_MASKED_EQ, mask, v};
}

bool add(scmp_filter_ctx f, uint32_t action, const rule &r)
{
    return seccomp_rule_add_array(f, action, r.sys, r.n, r.a) == 0;
}

// The calls decoding makes: reading the image (stdio of the disk-image
// library included), memory, the socket and writing the scratch file the
// program hands it, the clock for the process's CPU budget, the end. A
// stat by name must name the image.
bool allowall(scmp_filter_ctx f, int sock, const char *name, uintptr_t floor)
{
    using u = scmp_datum_t;
    const u fixed = MREMAP_FIXED, exec = PROT_EXEC;
    const u named = reinterpret_cast<uintptr_t>(name);
    const rule rules[] = {
        {SCMP_SYS(read), 0, {}},
        {SCMP_SYS(readv), 0, {}},
        {SCMP_SYS(pread64), 0, {}},
        {SCMP_SYS(lseek), 0, {}},
        {SCMP_SYS(fstat), 0, {}},
        {SCMP_SYS(newfstatat), 1, {masked(3, AT_EMPTY_PATH, AT_EMPTY_PATH)}},
        {SCMP_SYS(newfstatat), 1, {is(1, named)}},
        {SCMP_SYS(stat), 1, {is(0, named)}},
        {SCMP_SYS(close), 0, {}},
        {SCMP_SYS(dup2), 1, {is(1, u(sb_imagefd))}},
        {SCMP_SYS(brk), 0, {}},
        {SCMP_SYS(mmap), 2, {is(0, 0), masked(2, exec, 0)}},
        {SCMP_SYS(mmap), 2, {atleast(0, floor), masked(2, exec, 0)}},
        {SCMP_SYS(mprotect), 2, {atleast(0, floor), masked(2, exec, 0)}},
        {SCMP_SYS(munmap), 1, {atleast(0, floor)}},
        {SCMP_SYS(madvise), 1, {atleast(0, floor)}},
        {SCMP_SYS(mremap), 2, {atleast(0, floor), masked(3, fixed, 0)}},
        // Any descriptor it holds: the socket, the scratch file; the image
        // is read-only and standard error closed (the library's complaints
        // there are lost, not fatal).
        {SCMP_SYS(write), 0, {}},
        {SCMP_SYS(writev), 0, {}},
        {SCMP_SYS(fcntl), 1, {is(1, F_GETFL)}},
        {SCMP_SYS(sendmsg), 1, {is(0, u(sock))}},
        {SCMP_SYS(sendto), 1, {is(0, u(sock))}},
        {SCMP_SYS(recvmsg), 1, {is(0, u(sock))}},
        {SCMP_SYS(recvfrom), 1, {is(0, u(sock))}},
        {SCMP_SYS(clock_gettime), 0, {}},
        // The C library's scratch names draw on it now and then, when the
        // clock's bits fall outside the fair range; it reaches nothing.
        {SCMP_SYS(getrandom), 0, {}},
        {SCMP_SYS(exit), 0, {}},
        {SCMP_SYS(exit_group), 0, {}},
    };
    for (const rule &r : rules)
        if (!add(f, SCMP_ACT_ALLOW, r)) return false;
    // An open by name for reading, or of a new scratch file, is the
    // program's to answer (it hands the image or a file in memory); the
    // library asks to open an image for writing first, which is refused
    // here, and its removal of its scratch file is let pass as done.
    const u creating = O_ACCMODE | O_CREAT | O_EXCL;
    const rule notified[] = {
        {SCMP_SYS(openat), 1, {masked(2, O_ACCMODE, O_RDONLY)}},
        {SCMP_SYS(openat), 1, {masked(2, creating, O_RDWR | O_CREAT | O_EXCL)}},
    };
    const rule refused[] = {
        {SCMP_SYS(openat), 1, {masked(2, O_ACCMODE, O_WRONLY)}},
        {SCMP_SYS(openat), 1, {masked(2, O_ACCMODE | O_CREAT, O_RDWR)}},
    };
    for (const rule &r : notified)
        if (!add(f, SCMP_ACT_NOTIFY, r)) return false;
    for (const rule &r : refused)
        if (!add(f, SCMP_ACT_ERRNO(EROFS), r)) return false;
    return add(f, SCMP_ACT_ERRNO(0), {SCMP_SYS(unlink), 0, {}}) &&
           add(f, SCMP_ACT_ERRNO(0), {SCMP_SYS(unlinkat), 0, {}});
}

} // namespace

int sb_seal(int sockfd, const char *imagename, uintptr_t floor)
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
    scmp_filter_ctx f = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!f) return -1;
    int fd =
        allowall(f, sockfd, imagename, floor) && seccomp_load(f) == 0 ? seccomp_notify_fd(f) : -1;
    seccomp_release(f);
    return fd;
}

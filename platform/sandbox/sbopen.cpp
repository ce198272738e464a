// The decoder's opens by name, answered from the program's side: the
// filter holds each open until this answers it, and the answer is always
// the image lent for the request or the scratch file made for it (opened
// afresh, with its own position). The name the decoder gave only chooses
// between those two, so a name changed behind our back gains it nothing.
#include "platform/sandbox/sbopen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/sandbox/sbproto.h"

namespace
{

// Does the name at addr in the decoder's memory name the image?
bool namesimage(pid_t pid, uint64_t addr)
{
    char name[sizeof sb_imagename] = {};
    iovec here{name, sizeof name};
    iovec there{reinterpret_cast<void *>(addr), sizeof name};
    return process_vm_readv(pid, &here, 1, &there, 1, 0) == ssize_t(sizeof name) &&
           memcmp(name, sb_imagename, sizeof name) == 0;
}

// A descriptor of fd with a position of its own.
int reopen(int fd)
{
    char name[32];
    snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
    return open(name, O_RDONLY | O_CLOEXEC);
}

// Places fd in the decoder as the answer to open id: its number there, or
// -errno. *answered when the open is answered with it already (kernels
// before 5.14 take the two steps apart).
int place(int listener, uint64_t id, int fd, bool *answered)
{
    seccomp_notif_addfd add{};
    add.id = id;
    add.srcfd = uint32_t(fd);
    add.flags = SECCOMP_ADDFD_FLAG_SEND;
    int remote = ioctl(listener, SECCOMP_IOCTL_NOTIF_ADDFD, &add);
    *answered = remote >= 0;
    if (remote < 0 && errno == EINVAL) {
        add.flags = 0;
        remote = ioctl(listener, SECCOMP_IOCTL_NOTIF_ADDFD, &add);
    }
    return remote >= 0 ? remote : -EMFILE;
}

// The descriptor that answers the open: a new scratch file, or a fresh
// one of the image or the scratch file (-1: none could be made).
int answerfor(const seccomp_notif &req, sblent *lent)
{
    if (req.data.args[2] & O_CREAT) {
        int m = memfd_create("zorvscratch", MFD_CLOEXEC);
        if (m < 0) return -1;
        if (lent->scratch >= 0) close(lent->scratch);
        lent->scratch = m;
        return dup(m);
    }
    bool image = lent->scratch < 0 || namesimage(pid_t(req.pid), req.data.args[1]);
    return reopen(image ? lent->image : lent->scratch);
}

} // namespace

bool sb_answeropen(int listener, sblent *lent)
{
    static seccomp_notif *req = nullptr;
    static seccomp_notif_resp *resp = nullptr;
    if (!req && seccomp_notify_alloc(&req, &resp) != 0) return false;
    // The kernel takes only a zeroed record.
    memset(req, 0, sizeof *req);
    if (seccomp_notify_receive(listener, req) != 0) return false;
    if (lent->image < 0 || req->data.nr != SYS_openat) return false;
    int fd = answerfor(*req, lent);
    bool answered = false;
    int rc = fd >= 0 ? place(listener, req->id, fd, &answered) : -EACCES;
    if (fd >= 0) close(fd);
    if (answered) return true;
    resp->id = req->id;
    resp->flags = 0;
    resp->val = rc >= 0 ? rc : 0;
    resp->error = rc >= 0 ? 0 : rc;
    // The decoder may have died meanwhile: its end shows on the socket.
    seccomp_notify_respond(listener, resp);
    return true;
}

// The decoder's opens by name, answered from the program's side: the
// filter holds each open until this answers it, and the answer is always
// the image lent for the request (opened afresh, with its own position)
// or a refusal; the name the decoder gave is never looked at.
#include "platform/sandbox/sbopen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// The open's answer: the number of a new descriptor in the decoder, or -errno.
int openimage(int listener, uint64_t id, uint64_t flags, int image, bool *answered)
{
    *answered = false;
    const uint64_t writing = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND;
    if ((flags & writing) != 0) return -EROFS;
    char name[32];
    snprintf(name, sizeof name, "/proc/self/fd/%d", image);
    int fresh = open(name, O_RDONLY | O_CLOEXEC);
    if (fresh < 0) return -EACCES;
    // The descriptor placed and the open answered with its number in one
    // call; kernels before 5.14 take the two steps apart.
    seccomp_notif_addfd add{};
    add.id = id;
    add.srcfd = uint32_t(fresh);
    add.flags = SECCOMP_ADDFD_FLAG_SEND;
    int remote = ioctl(listener, SECCOMP_IOCTL_NOTIF_ADDFD, &add);
    *answered = remote >= 0;
    if (remote < 0 && errno == EINVAL) {
        add.flags = 0;
        remote = ioctl(listener, SECCOMP_IOCTL_NOTIF_ADDFD, &add);
    }
    close(fresh);
    return remote >= 0 ? remote : -EMFILE;
}

} // namespace

bool sb_answeropen(int listener, int image)
{
    static seccomp_notif *req = nullptr;
    static seccomp_notif_resp *resp = nullptr;
    if (!req && seccomp_notify_alloc(&req, &resp) != 0) return false;
    // The kernel takes only a zeroed record.
    memset(req, 0, sizeof *req);
    if (seccomp_notify_receive(listener, req) != 0) return false;
    if (image < 0 || req->data.nr != SYS_openat) return false;
    bool answered = false;
    int rc = openimage(listener, req->id, req->data.args[2], image, &answered);
    if (answered) return true;
    resp->id = req->id;
    resp->flags = 0;
    resp->val = rc >= 0 ? rc : 0;
    resp->error = rc >= 0 ? 0 : rc;
    // The decoder may have died meanwhile: its end shows on the socket.
    seccomp_notify_respond(listener, resp);
    return true;
}

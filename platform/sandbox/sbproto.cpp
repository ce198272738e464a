// Passing a descriptor with a message over the decoder's socket.
#include "platform/sandbox/sbproto.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

bool sendwithfd(int sock, const void *p, size_t n, int fd)
{
    alignas(cmsghdr) char ctl[CMSG_SPACE(sizeof(int))] = {};
    iovec iov{const_cast<void *>(p), n};
    msghdr m{};
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    if (fd >= 0) {
        m.msg_control = ctl;
        m.msg_controllen = sizeof ctl;
        cmsghdr *c = CMSG_FIRSTHDR(&m);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        memcpy(CMSG_DATA(c), &fd, sizeof fd);
    }
    ssize_t w;
    while ((w = sendmsg(sock, &m, MSG_NOSIGNAL)) < 0 && errno == EINTR)
        ;
    return w == ssize_t(n);
}

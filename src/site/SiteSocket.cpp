/*
 * Gathers the few POSIX calls the site makes on sockets and descriptors and turns their errno
 * results into small return codes the caller can branch on without reading errno itself. The calls
 * are Linux ones (accept4 and the SOCK_NONBLOCK and SOCK_CLOEXEC flags), so each new descriptor
 * gets its flags in the same call that creates it. Interrupted reads and writes are retried here,
 * so callers see only data, "nothing now" or a real connection error.
 */
#include "SiteSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zahlora::sitesocket {

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

int listenOn(const QHostAddress &address, quint16 port, int backlog, QString *error)
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    // QHostAddress::Any becomes one IPv6 socket on :: with IPV6_V6ONLY off, so IPv4 peers reach it
    // too; AnyIPv4 stays a plain IPv4 socket.
    const bool dual = address == QHostAddress::Any;
    int family = AF_INET;
    if (address.protocol() == QAbstractSocket::IPv4Protocol || address == QHostAddress::AnyIPv4) {
        auto *a = reinterpret_cast<sockaddr_in *>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        // toIPv4Address() gives host byte order, so htonl is needed like htons for the port.
        a->sin_addr.s_addr = htonl(address == QHostAddress::AnyIPv4 ? INADDR_ANY : address.toIPv4Address());
        length = sizeof(sockaddr_in);
    } else {
        family = AF_INET6;
        auto *a = reinterpret_cast<sockaddr_in6 *>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = dual ? Q_IPV6ADDR{} : address.toIPv6Address();
        std::memcpy(&a->sin6_addr, &bytes, sizeof(bytes));
        if (!dual)
            a->sin6_scope_id = address.scopeId().toUInt();
        length = sizeof(sockaddr_in6);
    }
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = systemText(errno);
        return -1;
    }
    const int on = 1;
    const int off = 0;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (family == AF_INET6)
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, dual ? &off : &on, sizeof(int));
    // errno is read before close() so the message names the failing bind or listen call.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&storage), length) != 0 || ::listen(fd, backlog) != 0) {
        *error = systemText(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

quint16 localPort(int fd)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof(storage);
    // Returns 0 on failure, which is also how the caller can tell nothing was bound; useful after
    // listening on port 0.
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return 0;
    if (storage.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in *>(&storage)->sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6 *>(&storage)->sin6_port);
}

Accepted acceptOne(int listener, int *connection, QHostAddress *peer)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof(storage);
    const int fd = ::accept4(listener, reinterpret_cast<sockaddr *>(&storage), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return Accepted::None;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            return Accepted::OutOfDescriptors;
        case EBADF:
        case EINVAL:
        case ENOTSOCK:
        case EOPNOTSUPP:
        case EFAULT:
            return Accepted::Failed;
        // These mean the listener itself cannot work, so retrying would loop forever.
        default:
            // ECONNABORTED, EINTR, EPROTO, EPERM and the network errors Linux passes on.
            return Accepted::Skip;
        }
    }
    const int on = 1;
    // Answers go out as soon as they are written, not held back for more.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    peer->setAddress(reinterpret_cast<sockaddr *>(&storage));
    *connection = fd;
    return Accepted::Connection;
}

// A result of 0 from recv is passed through as the peer's end of stream.
qint64 readSome(int fd, char *buffer, qint64 size)
{
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, size_t(size), 0);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? -1 : -2;
    }
}

qint64 writeSome(int fd, QByteArrayView bytes)
{
    for (;;) {
        // MSG_NOSIGNAL makes a write to a peer that has gone away fail with EPIPE (here -2)
        // instead of raising SIGPIPE, which would end the process.
        const ssize_t n = ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -2;
    }
}

bool endWriting(int fd)
{
    return ::shutdown(fd, SHUT_WR) == 0;
}

void closeDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Example: soft limit 1024, hard limit 4096, wanted 100000 gives a soft limit raised to 4096 and
// 4096 returned; if setrlimit fails the old 1024 is returned, and if getrlimit fails 1024 is
// assumed.
qint64 descriptorLimit(qint64 wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    if (limit.rlim_cur != RLIM_INFINITY && rlim_t(wanted) > limit.rlim_cur) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? rlim_t(wanted) : std::min(rlim_t(wanted), limit.rlim_max);
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? wanted : qint64(limit.rlim_cur);
}

} // namespace zahlora::sitesocket

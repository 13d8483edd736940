#pragma once

// Runs a write in a child process where the disk cannot take it, the way a full disk stops a
// write:
// - underFileSizeLimit: RLIMIT_FSIZE with SIGXFSZ ignored makes every write past the limit fail
//   with EFBIG ("File too large"), for root too;
// - onFullTmpfs: a 64 KiB tmpfs mounted in a mount namespace of the child alone (as root, or in
//   a user namespace where the system allows one) and filled up, so that writes fail with ENOSPC
//   ("No space left on device").
// Either gives nullopt when this system does not allow it; the test then skips. The file size
// limit needs a POSIX system, the tmpfs Linux; elsewhere both give nullopt.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <sched.h>
#include <sys/mount.h>
#endif

namespace zahlora::test {

struct LimitedWrite
{
    bool succeeded = false;   // what the writer returned
    QString error;            // the error text it gave
};

#if defined(Q_OS_UNIX)
namespace detail {

constexpr int SetupImpossible = 3;

inline bool writeAllTo(int fd, const std::string &text)
{
    size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0)
            return false;
        at += size_t(n);
    }
    return true;
}

// Forks; the child runs setup (false: exit SetupImpossible) and then the writer, and reports
// back. No destructors and no test-framework teardown run in the child.
inline std::optional<LimitedWrite> inChild(const std::function<bool()> &setup, const std::function<bool(QString &)> &writer)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        if (!setup())
            ::_exit(SetupImpossible);
        QString error;
        const bool ok = writer(error);
        writeAllTo(fds[1], (ok ? "1" : "0") + error.toStdString());
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            report.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == SetupImpossible)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty())
        return LimitedWrite{false, QStringLiteral("the writer did not finish normally (status %1)").arg(status)};
    return LimitedWrite{report[0] == '1', QString::fromStdString(report.substr(1))};
}

#if defined(Q_OS_LINUX)
inline bool writeProcFile(const char *path, const std::string &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = writeAllTo(fd, text);
    ::close(fd);
    return ok;
}

// A mount namespace of this process alone: directly as root, else inside a user namespace.
inline bool privateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        writeProcFile("/proc/self/setgroups", "deny");
        if (!writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    // Nothing mounted here may reach the rest of the system.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
#endif

} // namespace detail
#endif

// The writer runs with files limited to limitBytes.
inline std::optional<LimitedWrite> underFileSizeLimit(long limitBytes, const std::function<bool(QString &)> &writer)
{
#if !defined(Q_OS_UNIX)
    Q_UNUSED(limitBytes);
    Q_UNUSED(writer);
    return std::nullopt;
#else
    return detail::inChild(
        [limitBytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        writer);
#endif
}

// `folder` becomes a 64 KiB tmpfs for the child; prepare (in the child) puts the old files there,
// then the rest of the file system is filled up and the writer runs.
inline std::optional<LimitedWrite> onFullTmpfs(const QString &folder, const std::function<void()> &prepare,
                                                const std::function<bool(QString &)> &writer)
{
#if !defined(Q_OS_LINUX)
    Q_UNUSED(folder);
    Q_UNUSED(prepare);
    Q_UNUSED(writer);
    return std::nullopt;
#else
    return detail::inChild(
        [folder, prepare] {
            if (!detail::privateMountNamespace())
                return false;
            if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
                return false;
            prepare();
            QFile filler(QDir(folder).filePath(QStringLiteral(".filler")));
            if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return false;
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) {
            }
            return true;
        },
        writer);
#endif
}

// The system's words for the two ways a write does not fit.
inline QString fileTooLargeText()
{
    return QString::fromLocal8Bit(std::strerror(EFBIG));
}

inline QString diskFullText()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

} // namespace zahlora::test

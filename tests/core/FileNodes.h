#pragma once

// What the tests of the readers and the writer put where a regular file is expected: a FIFO, a
// socket or device node, a hard link; what a path names; a child process and a held file lock.
// They need a POSIX system. Elsewhere the tests that need them skip (ZAHLORA_NEEDS_POSIX), so
// that the suite still builds and runs there.

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <functional>
#include <string>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(Q_OS_LINUX)
#include <sys/sysmacros.h>
#endif
#define ZAHLORA_NEEDS_POSIX() static_cast<void>(0)
#elif !defined(ZAHLORA_NEEDS_POSIX)
#define ZAHLORA_NEEDS_POSIX() GTEST_SKIP() << "needs a POSIX system (FIFOs, device nodes, fork, file size limits)"
#endif

namespace zahlora::test {

#if defined(Q_OS_UNIX)

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool makeSocketNode(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFSOCK | 0600, 0) == 0;
}

// A character device node (only where this user may make one).
inline bool makeCharDevice(const QString &path, unsigned major, unsigned minor)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(major, minor)) == 0;
}

inline bool makeHardLink(const QString &existing, const QString &link)
{
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData()) == 0;
}

// What a path names: "fifo", "char", "socket", "folder", "file", "other" or "none".
inline std::string nodeKind(const QString &path)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "none";
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISCHR(st.st_mode))
        return "char";
    if (S_ISSOCK(st.st_mode))
        return "socket";
    if (S_ISDIR(st.st_mode))
        return "folder";
    return S_ISREG(st.st_mode) ? "file" : "other";
}

// Runs `body` in a child process and gives the child's exit code, -1 when it did not exit
// normally. The child ends with std::_Exit: no destructors, no test-framework teardown.
inline int exitCodeOfChild(const std::function<void()> &body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        body();
        std::_Exit(1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// An exclusive lock on a file, held while the object lives (as a running write holds its
// temporary file).
class HeldLock
{
public:
    explicit HeldLock(const QString &path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY))
    {
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
    }
    ~HeldLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

#endif

} // namespace zahlora::test

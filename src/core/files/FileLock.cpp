#include "files/FileLock.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <sys/statvfs.h>
#include <unistd.h>

namespace zahlora {

namespace {
std::atomic<long long> waitMilliseconds{10000};

// A writer that holds the lock is done within moments; one that holds it for this long is
// taken to be hung, and its lock is taken over.
constexpr std::chrono::milliseconds staleAfter{60000};
} // namespace

FileLock::FileLock(const QString &path)
    : m_lockPath(lockFileFor(path))
    , m_lock(std::make_unique<QLockFile>(m_lockPath))
{
    m_lock->setStaleLockTime(staleAfter);
}

FileLock::~FileLock() = default;

std::chrono::milliseconds FileLock::waitTime()
{
    return std::chrono::milliseconds(waitMilliseconds.load());
}

void FileLock::setWaitTime(std::chrono::milliseconds wait)
{
    waitMilliseconds.store(wait.count());
}

FileLock::Result FileLock::acquire()
{
    return acquire(waitTime());
}

FileLock::Result FileLock::acquire(std::chrono::milliseconds wait)
{
    m_reason.clear();
    if (m_lock->isLocked())
        return Result::Held;
    // Something else where the lock file belongs (a folder, a FIFO) is never released: waiting
    // for it would only end in blaming another copy of the program.
    if (const QFileInfo in(m_lockPath); in.exists() && !in.isFile()) {
        m_reason = QStringLiteral("'%1' is in the way of the lock file and is no file").arg(m_lockPath);
        return Result::Failed;
    }
    if (m_lock->tryLock(wait))
        return Result::Held;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        return Result::Busy;
    case QLockFile::PermissionError: {
        // QLockFile does not keep the system's words; the folder's own state gives them.
        const QString folder = QFileInfo(m_lockPath).absolutePath();
        if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
            m_reason = QString::fromLocal8Bit(std::strerror(errno));
        else
            m_reason = QStringLiteral("Permission denied");
        return Result::Failed;
    }
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    // QLockFile does not say why it could not write its file; a full disk is the usual cause,
    // and the one the player can do something about.
    struct statvfs space = {};
    const QByteArray folder = QFile::encodeName(QFileInfo(m_lockPath).absolutePath());
    if (::statvfs(folder.constData(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0))
        m_reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
    else
        m_reason = QStringLiteral("the lock file '%1' cannot be made").arg(m_lockPath);
    return Result::Failed;
}

void FileLock::release()
{
    if (m_lock->isLocked())
        m_lock->unlock();
}

bool FileLock::isHeld() const
{
    return m_lock->isLocked();
}

} // namespace zahlora

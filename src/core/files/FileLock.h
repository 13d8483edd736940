#pragma once

#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

namespace zahlora {

// A lock held by one process at a time around a read-change-write of a shared file, so that two
// copies of the program (two windows, a window and zahlora-cli, two runs of zahlora-cli) never
// write from the same old content and lose each other's change. It is a lock file beside the
// file ("ZahlenAU.dat.lock"), made with QLockFile: a lock whose process has died is taken over,
// and the lock file goes when the lock is released or the FileLock destroyed.
//
// A second process waits for the lock at most waitTime(), then gives up: the caller says the
// file is busy and changes nothing.
class FileLock
{
public:
    enum class Result {
        Held,     // this process holds the lock
        Busy,     // another process held it for the whole wait
        Failed,   // no lock file can be made there (a folder that is not writable, ...)
    };

    // Locks `path` + ".lock"; nothing happens until acquire().
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    Result acquire();
    Result acquire(std::chrono::milliseconds wait);
    void release();
    bool isHeld() const;

    // After Failed: the reason in plain words ("Permission denied").
    QString failureReason() const { return m_reason; }
    const QString &lockFilePath() const { return m_lockPath; }

    static QString lockFileFor(const QString &path) { return path + QStringLiteral(".lock"); }

    // How long acquire() waits for a lock another process holds: 10 seconds, which no change of
    // the draw file or the settings comes near. Tests shorten it.
    static std::chrono::milliseconds waitTime();
    static void setWaitTime(std::chrono::milliseconds wait);

private:
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QString m_reason;
};

} // namespace zahlora

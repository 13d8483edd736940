/*
 * Replaces a file's content by writing the new bytes into a uniquely named temporary file in the
 * target's folder and renaming it over the target only once the bytes are complete. On Unix the
 * path is resolved through symbolic links and an existing non-regular target is refused. Leftovers
 * of earlier writes are then removed, and the temporary file is created exclusively and locked
 * with flock until the rename. It gets the target's permission bits and is written in chunks,
 * data-synced and renamed, and then the folder is synced. Other systems hand the same steps to
 * QSaveFile. Every refusal goes through refuse(), which fills *reason when one is given.
 */
#include "files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace zahlora::atomicfile {

namespace {

// Written in pieces so that a failing write is seen where it happens, with its own error text.
constexpr qsizetype ChunkSize = 64 * 1024;
// isTemporaryName demands exactly this many characters after the marker, so changing it changes
// which leftovers are recognised and removed.
constexpr int TemporarySuffixLength = 6;

QString temporaryMarker()
{
    return QStringLiteral("~zahlora-");
}

// Always returns false so callers can return it directly; an empty text becomes "Unknown error" so
// *reason is never blank.
bool refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why.isEmpty() ? QStringLiteral("Unknown error") : why;
    return false;
}

QString notRegularText(bool folder)
{
    return folder ? QStringLiteral("it is a folder, not a file, and is not replaced")
                  : QStringLiteral("it is not a regular file (a FIFO, a device or a socket) and is not replaced");
}

// The file a write to path would land in.
QString resolvedPath(const QString &path)
{
    QFileInfo info(path);
    // Following at most 16 links ends a loop of links instead of spinning forever.
    for (int depth = 0; depth < 16 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    // canonicalFilePath is empty for a file that does not exist yet. The existing folder is then
    // made canonical and the name appended, so "data/../x.dat" with no x.dat gives the canonical
    // folder plus "x.dat". If the folder is missing too, only the cleaned absolute path remains.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
}

QString randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < TemporarySuffixLength; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

#ifdef Q_OS_UNIX

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Removes what earlier writes of `target` left behind: regular files of the temporary name that
// no running write holds (each write holds a lock on its own until it has renamed it).
void removeLeftovers(const QString &target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!isTemporaryName(entry, info.fileName()))
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(entry));
        // O_NONBLOCK keeps the open from hanging on a FIFO of that name and O_NOFOLLOW skips
        // symbolic links. Only a regular file whose exclusive lock is free is unlinked; a running
        // write holds its lock, so LOCK_NB fails and its file stays.
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

bool writeAll(int fd, const QByteArray &bytes, int *error)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        // A short write is resumed from `at`; a write of zero bytes is reported as EIO so the loop
        // cannot spin without progress.
        const ssize_t written = ::write(fd, bytes.constData() + at, size_t(qMin(ChunkSize, bytes.size() - at)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        if (written == 0) {
            *error = EIO;
            return false;
        }
        at += written;
    }
    return true;
}

#endif

} // namespace

bool isTemporaryName(const QString &name, const QString &target)
{
    const QString start = target + temporaryMarker();
    // For target "a.dat" the name must be "a.dat~zahlora-" plus exactly six ASCII letters or
    // digits, e.g. "a.dat~zahlora-Ab12cD"; a longer or shorter tail fails the size check first.
    if (name.size() != start.size() + TemporarySuffixLength || !name.startsWith(start))
        return false;
    for (qsizetype i = start.size(); i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

bool write(const QString &path, const QByteArray &bytes, QString *reason)
{
    return writeCalling(path, bytes, reason, nullptr);
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ra = resolvedPath(a);
    const QString rb = resolvedPath(b);
    // Equal resolved paths count as the same file even when it does not exist. Otherwise both must
    // exist and share device and inode, which matches hard links.
    if (ra == rb)
        return true;
#ifdef Q_OS_UNIX
    struct stat sa{};
    struct stat sb{};
    if (::stat(QFile::encodeName(ra).constData(), &sa) == 0 && ::stat(QFile::encodeName(rb).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
    return false;
}

#ifdef Q_OS_UNIX

bool writeCalling(const QString &path, const QByteArray &bytes, QString *reason,
                  void (*beforeRename)(const QString &temporaryPath))
{
    const QString target = resolvedPath(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing{};
    const bool exists = ::stat(targetName.constData(), &existing) == 0;
    // A missing target passes; only an existing one that is not regular is refused, worded as a
    // folder when it is a directory.
    if (exists && !S_ISREG(existing.st_mode))
        return refuse(reason, notRegularText(S_ISDIR(existing.st_mode)));

    removeLeftovers(target);

    const QFileInfo targetInfo(target);
    int fd = -1;
    QByteArray temporary;
    // O_EXCL fails on a name that already exists. EEXIST retries with a fresh suffix up to 64
    // times; any other error stops at once and its errno becomes the reason.
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(targetInfo.absoluteDir().filePath(targetInfo.fileName() + temporaryMarker() + randomSuffix()));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return refuse(reason, systemText(errno));
    // Held until the rename: another write of the same file leaves this one alone.
    ::flock(fd, LOCK_EX);
    // The temporary file is unlinked before the descriptor is closed, so its lock is still held
    // while it is removed.
    auto fail = [&](int error) {
        ::unlink(temporary.constData());
        ::close(fd);
        return refuse(reason, systemText(error));
    };
    // Only the permission bits of an existing target are copied; a new file keeps the 0666 of
    // open, reduced by the umask.
    if (exists)
        ::fchmod(fd, existing.st_mode & 0777);

    int error = 0;
    if (!writeAll(fd, bytes, &error))
        return fail(error);
    // The data is on the disk before the name changes; a file system that cannot sync says so by
    // EINVAL, which is no failure of the write.
    if (::fdatasync(fd) != 0 && errno != EINVAL)
        return fail(errno);
    if (beforeRename)
        beforeRename(QFile::decodeName(temporary));
    if (::rename(temporary.constData(), targetName.constData()) != 0)
        return fail(errno);
    ::close(fd);
    // The new name itself is on the disk once its folder is synced.
    const int folder = ::open(QFile::encodeName(targetInfo.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure to open or sync the folder does not fail the write, since the rename has already
    // happened.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

#else

bool writeCalling(const QString &path, const QByteArray &bytes, QString *reason,
                  [[maybe_unused]] void (*beforeRename)(const QString &temporaryPath))
{
    const QString target = resolvedPath(path);
    const QFileInfo info(target);
    if (info.exists() && !info.isFile())
        return refuse(reason, notRegularText(info.isDir()));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return refuse(reason, file.errorString());
    auto fail = [&] {
        const QString why = file.errorString();
        file.cancelWriting();
        return refuse(reason, why);
    };
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + at, qMin(ChunkSize, bytes.size() - at));
        // A write of zero bytes or a device error ends the loop, so it cannot spin without
        // progress.
        if (written <= 0 || file.error() != QFileDevice::NoError)
            return fail();
        at += written;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail();
    // The reason is read after commit, so it is the commit's own error text.
    if (!file.commit())
        return refuse(reason, file.errorString());
    return true;
}

#endif

} // namespace zahlora::atomicfile

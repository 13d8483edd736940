/*
 * Opens and reads input files only when they are regular files no larger than a size limit, and
 * gives a reason in plain words on refusal. On Unix, open() opens the path without blocking,
 * inspects the open descriptor with fstat and then hands it to the QFile. Elsewhere it checks the
 * path with QFileInfo and opens the file by name. read() goes through open(), reads everything and
 * checks the size again.
 */
#include "files/InputFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zahlora::inputfile {

namespace {
// Lets every refusal be a single return; the reason is written only when the caller passed
// somewhere to put it.
bool refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

QString tooLarge(qint64 maxSize)
{
    return QStringLiteral("the file is larger than %1 and is not read").arg(sizeText(maxSize));
}
} // namespace

QString sizeText(qint64 bytes)
{
    // Picks the largest unit that divides the size exactly: 67108864 gives "64 MiB", 2048 gives "2
    // KiB" and 1536 gives "1536 bytes".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

bool open(QFile &file, const QString &path, qint64 maxSize, QString *reason)
{
#ifdef Q_OS_UNIX
    // Opened without blocking, so that a FIFO without a writer cannot hang the program, and
    // checked on the open descriptor, so that what is checked is what is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(reason, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        // The message is taken before close(), which may overwrite errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return refuse(reason, why);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(reason, S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder, not a file")
                                                  : QStringLiteral("it is not a regular file"));
    }
    if (st.st_size > maxSize) {
        ::close(fd);
        return refuse(reason, tooLarge(maxSize));
    }
    // Back to blocking reads; a regular file never waits anyway.
    const int flags = ::fcntl(fd, F_GETFL);
    // When the flags cannot be read, the descriptor stays non-blocking, which reads of a regular
    // file do not notice.
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On success the QFile owns the descriptor and closes it; on failure it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(reason, file.errorString());
    }
    return true;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(reason, QStringLiteral("No such file or directory"));
    if (!info.isFile())
        return refuse(reason, info.isDir() ? QStringLiteral("it is a folder, not a file")
                                           : QStringLiteral("it is not a regular file"));
    if (info.size() > maxSize)
        return refuse(reason, tooLarge(maxSize));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(reason, file.errorString());
    return true;
#endif
}

std::optional<QByteArray> read(const QString &path, qint64 maxSize, QString *reason)
{
    QFile file;
    if (!open(file, path, maxSize, reason))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        refuse(reason, file.errorString());
        return std::nullopt;
    }
    // The file can have grown since the size check in open(), so the bytes actually read are
    // measured again.
    if (bytes.size() > maxSize) {
        refuse(reason, tooLarge(maxSize));
        return std::nullopt;
    }
    return bytes;
}

} // namespace zahlora::inputfile

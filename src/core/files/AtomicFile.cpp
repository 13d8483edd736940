#include "files/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace zahlora::atomicfile {

namespace {
// Written in pieces so that a failing write is seen where it happens, with its own error text,
// before QSaveFile replaces it by "Writing canceled by application".
constexpr qsizetype ChunkSize = 64 * 1024;

bool fail(QSaveFile &file, QString *reason)
{
    if (reason) {
        *reason = file.errorString();
        if (reason->isEmpty())
            *reason = QStringLiteral("Unknown error");
    }
    file.cancelWriting();
    return false;
}
// The file a write to path would land in.
QString resolvedPath(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 16 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
}
} // namespace

bool sameFile(const QString &a, const QString &b)
{
    const QString ra = resolvedPath(a);
    const QString rb = resolvedPath(b);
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

bool write(const QString &path, const QByteArray &bytes, QString *reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    // A write that stops part-way (the disk filled up) returns the part it wrote and no error
    // text; the next attempt writes nothing and brings the system's reason. So short writes are
    // retried, and so is a flush that failed.
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + at, qMin(ChunkSize, bytes.size() - at));
        if (written <= 0 || file.error() != QFileDevice::NoError)
            return fail(file, reason);
        at += written;
    }
    if (!file.flush()) {
        file.flush();
        return fail(file, reason);
    }
    if (file.error() != QFileDevice::NoError)
        return fail(file, reason);
    if (!file.commit()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

} // namespace zahlora::atomicfile

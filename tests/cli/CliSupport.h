#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <QtGlobal>

#include <utility>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <sys/types.h>
#if defined(Q_OS_LINUX)
#include <sys/sysmacros.h>
#endif
// FIFOs, device nodes and limits of a child's files need a POSIX system; elsewhere the tests
// that need them skip.
#define ZAHLORA_NEEDS_POSIX() static_cast<void>(0)
#elif !defined(ZAHLORA_NEEDS_POSIX)
#define ZAHLORA_NEEDS_POSIX() GTEST_SKIP() << "needs a POSIX system (FIFOs, device nodes, fork, file size limits)"
#endif

namespace zahlora::test {

struct CliRun
{
    int exitCode = -1;   // -1 when the program crashed or did not finish
    QByteArray out;
    QByteArray err;
};

// Runs the real zahlora-cli and waits for it, at most `milliseconds`: a run that takes longer is
// killed and counts as not finished.
inline CliRun cli(const QStringList &arguments, int milliseconds = 120000)
{
    QProcess p;
    p.start(QStringLiteral(ZAHLORA_CLI), arguments);
    if (!p.waitForFinished(milliseconds)) {
        p.kill();
        p.waitForFinished(5000);
        return {-1, p.readAllStandardOutput(), p.readAllStandardError()};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

#if defined(Q_OS_UNIX)
inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
#endif

// Files that are not regular files, in `folder`: a FIFO and, where this user may make one, a
// device node of the kind of /dev/full. Each path with the kind it has, as `nodeKind` says it.
inline QList<std::pair<QString, char>> specialFiles(const QString &folder)
{
    QList<std::pair<QString, char>> made;
#if defined(Q_OS_UNIX)
    const QString fifo = QDir(folder).filePath(QStringLiteral("fifo.out"));
    if (makeFifo(fifo))
        made.append({fifo, 'p'});
    const QString device = QDir(folder).filePath(QStringLiteral("full.out"));
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 7)) == 0)
        made.append({device, 'c'});
#else
    Q_UNUSED(folder);
#endif
    return made;
}

// 'p' a FIFO, 'c' a character device, 'f' a regular file, 'd' a folder, '-' nothing, '?' else.
inline char nodeKind(const QString &path)
{
#if !defined(Q_OS_UNIX)
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink() ? '-' : info.isDir() ? 'd' : info.isFile() ? 'f' : '?';
#else
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return '-';
    return S_ISFIFO(st.st_mode) ? 'p' : S_ISCHR(st.st_mode) ? 'c' : S_ISREG(st.st_mode) ? 'f' : S_ISDIR(st.st_mode) ? 'd' : '?';
#endif
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace zahlora::test

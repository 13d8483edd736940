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

// FIFOs and device nodes, and ZAHLORA_NEEDS_POSIX for the tests that need them.
#include "../core/FileNodes.h"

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

// Files that are not regular files, in `folder`: a FIFO and, where this user may make one, a
// device node of the kind of /dev/full. Each path with the kind it has, as `nodeLetter` says it.
inline QList<std::pair<QString, char>> specialFiles(const QString &folder)
{
    QList<std::pair<QString, char>> made;
#if defined(Q_OS_UNIX)
    const QString fifo = QDir(folder).filePath(QStringLiteral("fifo.out"));
    if (makeFifo(fifo))
        made.append({fifo, 'p'});
    const QString device = QDir(folder).filePath(QStringLiteral("full.out"));
    if (makeCharDevice(device, 1, 7))
        made.append({device, 'c'});
#else
    Q_UNUSED(folder);
#endif
    return made;
}

// 'p' a FIFO, 'c' a character device, 'f' a regular file, 'd' a folder, '-' nothing, '?' else.
inline char nodeLetter(const QString &path)
{
#if !defined(Q_OS_UNIX)
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink() ? '-' : info.isDir() ? 'd' : info.isFile() ? 'f' : '?';
#else
    const std::string kind = nodeKind(path);
    return kind == "fifo" ? 'p' : kind == "char" ? 'c' : kind == "file" ? 'f' : kind == "folder" ? 'd' : kind == "none" ? '-' : '?';
#endif
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace zahlora::test

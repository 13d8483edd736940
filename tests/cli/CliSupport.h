#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace zahlora::test {

struct CliRun
{
    int exitCode = -1;   // -1 when the program crashed or did not finish
    QByteArray out;
    QByteArray err;
};

// Runs the real zahlora-cli and waits for it.
inline CliRun cli(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(ZAHLORA_CLI), arguments);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace zahlora::test

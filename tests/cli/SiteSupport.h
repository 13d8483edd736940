#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <functional>
#include <memory>

namespace zahlora::test {

// A real zahlora-site on a free port of 127.0.0.1 for the length of a test.
class SiteProcess
{
public:
    // `inChild` runs in the child before the site starts (to lower a limit, say).
    explicit SiteProcess(const QStringList &arguments, std::function<void()> inChild = {})
    {
        m_process = std::make_unique<QProcess>();
        if (inChild)
            m_process->setChildProcessModifier(inChild);
        // The log goes to a file: a pipe nobody reads would fill up and stop the site.
        m_logFile = std::make_unique<QTemporaryFile>();
        if (m_logFile->open())
            m_process->setStandardErrorFile(m_logFile->fileName());
        m_process->start(QStringLiteral(ZAHLORA_SITE), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
        QByteArray line;
        while (!line.contains('\n') && m_process->waitForReadyRead(10000))
            line += m_process->readAllStandardOutput();
        const auto m = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:([0-9]+)/")).match(QString::fromLatin1(line));
        if (m.hasMatch())
            m_port = m.captured(1).toInt();
    }
    ~SiteProcess()
    {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }

    bool running() const { return m_port > 0; }
    qint64 processId() const { return m_process->processId(); }
    int port() const { return m_port; }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
    // The log lines the site wrote to standard error so far.
    QByteArray log()
    {
        QFile f(m_logFile->fileName());
        const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        const QByteArray fresh = all.mid(m_logRead);
        m_logRead = all.size();
        return fresh;
    }

private:
    std::unique_ptr<QTemporaryFile> m_logFile;
    std::unique_ptr<QProcess> m_process;
    qsizetype m_logRead = 0;
    int m_port = 0;
};

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace zahlora::test

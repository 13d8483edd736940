#include "storage/StartRequest.h"

#include <QDir>
#include <QFileInfo>

namespace zahlora::startrequest {

namespace {
const QByteArray endOfRequest = QByteArrayLiteral("\n\n");
const QByteArray openPrefix = QByteArrayLiteral("open\t");
} // namespace

QByteArray encode(const QStringList &tipFiles)
{
    QByteArray bytes;
    for (const QString &file : tipFiles) {
        const QString path = QFileInfo(file).absoluteFilePath();
        // A line end inside a name would end the line early: such a name cannot be handed over.
        if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
            continue;
        bytes += openPrefix + path.toUtf8() + '\n';
    }
    if (bytes.isEmpty())
        bytes = QByteArrayLiteral("show\n");
    return bytes + '\n';
}

Parsed parse(const QByteArray &received)
{
    Parsed parsed;
    // A request that starts with its end (an empty first line) is empty too.
    const qsizetype end = received.startsWith('\n') ? 0 : received.indexOf(endOfRequest);
    if (end < 0 || end + (end == 0 ? 1 : 2) > MaxSize) {
        parsed.state = received.size() >= MaxSize ? Parsed::State::TooLarge : Parsed::State::Incomplete;
        return parsed;
    }
    parsed.state = Parsed::State::Complete;
    const QList<QByteArray> lines = received.left(end).split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith(openPrefix))
            continue;
        const QString path = QString::fromUtf8(line.mid(openPrefix.size()));
        if (path.isEmpty() || path.contains(QChar::ReplacementCharacter) || path.contains(QChar(0))
            || path.contains(QLatin1Char('\r')) || !QDir::isAbsolutePath(path))
            continue;
        parsed.tipFiles << path;
    }
    return parsed;
}

} // namespace zahlora::startrequest

#include "handover/ScriptUpdate.h"

#include "handover/AtomicFile.h"
#include "handover/ClickScript.h"
#include "handover/SiteAddress.h"

#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

namespace zahlora::handover::scriptupdate {

QUrl url(const QUrl &site, const QString &scriptPath)
{
    return siteUrl(site, QStringLiteral("/scripts/") + QFileInfo(scriptPath).fileName() + QStringLiteral(".txt"));
}

std::optional<QDateTime> parseHttpDate(QByteArrayView text)
{
    const QString s = QString::fromLatin1(text.trimmed()).simplified();
    const QLocale c = QLocale::c();
    // RFC 1123, RFC 850 and asctime, the three forms HTTP allows.
    for (const char *format : {"ddd, dd MMM yyyy hh:mm:ss 'GMT'", "dddd, dd-MMM-yy hh:mm:ss 'GMT'",
                               "ddd MMM d hh:mm:ss yyyy"}) {
        QDateTime t = c.toDateTime(s, QLatin1String(format));
        if (t.isValid()) {
            if (t.date().year() < 1970 && QLatin1String(format).contains(QLatin1String("-yy ")))
                t = t.addYears(100);
            t.setTimeZone(QTimeZone::utc());
            return t;
        }
    }
    return std::nullopt;
}

bool isNewer(const HttpAnswer &answer, const std::optional<QDateTime> &localModified)
{
    if (!answer.error.isEmpty() || answer.status != 200 || answer.body.isEmpty() || answer.body.size() > script::MaxScriptSize || !localModified)
        return false;
    const std::optional<QDateTime> remote = parseHttpDate(answer.header("Last-Modified"));
    return remote && *remote > localModified->toUTC();
}

Outcome apply(const QString &localPath, const HttpAnswer &answer, QString *error)
{
    const QFileInfo local(localPath);
    const std::optional<QDateTime> modified =
        local.isFile() ? std::optional<QDateTime>(local.lastModified()) : std::nullopt;
    if (!answer.answered() || !isNewer(answer, modified))
        return Outcome::Kept;
    return writeFileAtomically(localPath, answer.body, error) ? Outcome::Replaced : Outcome::Failed;
}

Outcome check(const QUrl &site, const QString &localPath, const HttpGet &get, QString *error)
{
    // A script that is not here is never fetched.
    if (!QFileInfo(localPath).isFile())
        return Outcome::Kept;
    const HttpAnswer answer = get(url(site, localPath));
    if (!answer.answered()) {
        if (error)
            *error = answer.error;
        return Outcome::Failed;
    }
    return apply(localPath, answer, error);
}

} // namespace zahlora::handover::scriptupdate

/*
 * Decides whether the site's copy of a script replaces the local one. check fetches url() through
 * the passed get. apply reads the file's modification time and asks isNewer, which compares it
 * with the answer's Last-Modified as parsed by parseHttpDate. Only a newer, non-empty body within
 * MaxScriptSize is written, atomically. Any other answer keeps the local script.
 */
#include "handover/ScriptUpdate.h"

#include "handover/ClickScript.h"
#include "handover/SiteAddress.h"
#include "files/AtomicFile.h"

#include <QDir>

#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

namespace zahlora::handover::scriptupdate {

QUrl url(const QUrl &site, const QString &scriptPath)
{
    // Only the file name counts, so a script at "/x/A.tks" is asked for as "/scripts/A.tks.txt".
    return siteUrl(site, QStringLiteral("/scripts/") + QFileInfo(scriptPath).fileName() + QStringLiteral(".txt"));
}

std::optional<QDateTime> parseHttpDate(QByteArrayView text)
{
    // RFC 1123, RFC 850 and asctime, the three forms HTTP allows. The weekday in front is left
    // out: it says nothing the date does not, and a two-digit year would make it disagree.
    QString s = QString::fromLatin1(text.trimmed()).simplified();
    // Drops everything up to the first blank, which is the weekday. With no blank, indexOf gives
    // -1 and the whole string stays.
    s = s.mid(s.indexOf(QLatin1Char(' ')) + 1);
    const QLocale c = QLocale::c();
    for (const char *format : {"dd MMM yyyy hh:mm:ss 'GMT'", "dd-MMM-yy hh:mm:ss 'GMT'", "MMM d hh:mm:ss yyyy"}) {
        QDateTime t = c.toDateTime(s, QLatin1String(format));
        if (t.isValid()) {
            // A year parsed before 1970 is moved one century forward.
            if (t.date().year() < 1970)
                t = t.addYears(100);
            // The text is GMT, so the parsed wall time is labelled UTC rather than converted.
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
    // A missing header yields empty text, which parses to nullopt and keeps the file. Both times
    // are compared in UTC.
    const std::optional<QDateTime> remote = parseHttpDate(answer.header("Last-Modified"));
    return remote && *remote > localModified->toUTC();
}

Outcome apply(const QString &localPath, const HttpAnswer &answer, QString *error)
{
    const QFileInfo local(localPath);
    // nullopt when nothing or no regular file is at localPath, which isNewer turns into Kept.
    const std::optional<QDateTime> modified =
        local.isFile() ? std::optional<QDateTime>(local.lastModified()) : std::nullopt;
    if (!answer.answered() || !isNewer(answer, modified))
        return Outcome::Kept;
    QString reason;
    if (atomicfile::write(localPath, answer.body, &reason))
        return Outcome::Replaced;
    if (error)
        *error = QStringLiteral("Cannot write the file '%1': %2").arg(QDir::toNativeSeparators(localPath), reason);
    return Outcome::Failed;
}

Outcome check(const QUrl &site, const QString &localPath, const HttpGet &get, QString *error)
{
    // A script that is not here is never fetched.
    if (!QFileInfo(localPath).isFile())
        return Outcome::Kept;
    const HttpAnswer answer = get(url(site, localPath));
    // A request that brings no answer is Failed with get's error text. apply on its own would
    // report Kept.
    if (!answer.answered()) {
        if (error)
            *error = answer.error;
        return Outcome::Failed;
    }
    return apply(localPath, answer, error);
}

} // namespace zahlora::handover::scriptupdate

/*
 * Produces the texts of the address check. probeDate picks the day to ask for, and addressProblem
 * judges the typed address through parseSiteAddress. resultText turns the server's answer into one
 * sentence from the message table, with the German text as the fallback.
 */
#include "handover/SiteProbe.h"

#include "handover/SiteAddress.h"
#include "history/DrawLine.h"
#include "i18n/MessageIndex.h"

namespace zahlora::siteprobe {

QDate probeDate(const QDate &today)
{
    // Starts at yesterday, so today is never asked for. Thursday walks back to Wednesday,
    // Wednesday to Monday, and Sunday to Saturday.
    QDate d = today.addDays(-1);
    while (d.dayOfWeek() != Qt::Saturday && d.dayOfWeek() != Qt::Monday && d.dayOfWeek() != Qt::Wednesday)
        d = d.addDays(-1);
    return d;
}

std::optional<QString> addressProblem(const QString &typed, const MessageTable &messages)
{
    if (handover::parseSiteAddress(typed.trimmed()))
        return std::nullopt;
    return messages
        .message(message::siteAddressInvalid,
                 QStringLiteral("Keine Adresse einer Web-Seite: sie beginnt mit http:// oder https:// und nennt einen Rechner."));
}

QString resultText(const QDate &asked, const std::optional<ServerAnswer> &answer, const QString &error,
                   const MessageTable &messages, const QLocale &locale)
{
    const QString day = locale.toString(asked, QLocale::LongFormat);
    if (!answer)
        return messages.message(message::siteTryUnreachable, QStringLiteral("Die Seite ist nicht erreichbar: %1."))
            .arg(error);
    // Status 200 counts as having the draw only when at least one body line parses as a draw. Any
    // other body gives the "no draw lines" sentence.
    if (answer->status == 200) {
        for (const QString &line : drawline::splitBody(answer->body))
            if (drawline::parse(line).kind == drawline::ParsedLine::Kind::Draw)
                return messages
                    .message(message::siteTryHasDraw, QStringLiteral("Die Seite ist erreichbar; ihre neueste Ziehung ist die vom %1."))
                    .arg(day);
        return messages
            .message(message::siteTryNoDrawLines, QStringLiteral("Die Seite antwortet, aber nicht mit Ziehungen (auf die Frage nach dem %1)."))
            .arg(day);
    }
    // Status 500 is read as the site lacking the asked day's draw.
    if (answer->status == 500)
        return messages
            .message(message::siteTryNotYet,
                     QStringLiteral("Die Seite ist erreichbar, hat aber die Ziehung vom %1 nicht: ihre Ziehungen enden davor."))
            .arg(day);
    // Any other status: the reason text is cut to 200 characters before it is shown.
    return messages.message(message::siteTryStatus, QStringLiteral("Die Seite antwortet mit %1 %2."))
        .arg(QString::number(answer->status), answer->reason.left(200));
}

} // namespace zahlora::siteprobe

/*
 * Implements the helpers the analyses share: reading and fingerprinting the draw file, the refusal
 * texts, the parts of the zahlora-cli line that reproduces a report, placeholder filling and
 * decimal formatting, and encoding and writing the report files. loadDrawFile fingerprints the
 * very bytes it read, and reproducingLine later appends that fingerprint to arguments built from
 * isoDate, daysArgument and parameterArguments.
 */
#include "analysis/AnalysisSupport.h"

#include "files/AtomicFile.h"
#include "history/DrawFile.h"
#include "i18n/MessageIndex.h"

#include <QCryptographicHash>

namespace zahlora::analysis {

QString fingerprint(const QByteArray &drawFileBytes)
{
    // Sixteen hex digits keep 64 of the hash's 256 bits; hex output is ASCII, so the Latin-1
    // conversion is exact.
    return QString::fromLatin1(QCryptographicHash::hash(drawFileBytes, QCryptographicHash::Sha256).toHex().left(16));
}

std::optional<LoadedDrawFile> loadDrawFile(const QString &path, QString *error, const MessageTable &messages)
{
    DrawFile file(path);
    // The fingerprint comes from the bytes this read returned, so it matches the draws that were
    // analysed.
    auto contents = file.read();
    if (!contents) {
        // A null error pointer still gives nullopt, just without a reason.
        if (error)
            *error = messages.message(zahlora::message::drawFileCannotOpen, QStringLiteral("Cannot open the draw file '%1': %2"))
                         .arg(path, file.failureReason());
        return std::nullopt;
    }
    LoadedDrawFile loaded;
    loaded.records = std::move(contents->draws);
    loaded.skipped = contents->skipped;
    loaded.fingerprint = fingerprint(contents->bytes);
    return loaded;
}

QString noDrawsText(const MessageTable &messages)
{
    return messages.message(zahlora::message::analysisNoDraws,
                            QStringLiteral("The draw file holds no draws. Read the draws in before the analysis."));
}

QString noStartDateText(const MessageTable &messages)
{
    return messages.message(
        zahlora::message::analysisNoStartDate,
        QStringLiteral("The analysis needs a valid start date and a valid start of the statistics window."));
}

QString noWindowText(const MessageTable &messages)
{
    return messages.message(zahlora::message::analysisNoWindow,
                            QStringLiteral("The analysis needs a valid statistics window."));
}

QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

QString daysArgument(const WeekdaySelection &days)
{
    // The order is always sat, wed, mon whatever was ticked; nothing ticked gives "none", so
    // --days never gets an empty value.
    QStringList parts;
    if (days.saturday)
        parts << QStringLiteral("sat");
    if (days.wednesday)
        parts << QStringLiteral("wed");
    if (days.monday)
        parts << QStringLiteral("mon");
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QLatin1Char(','));
}

QStringList parameterArguments(const GenerationParameters &p, const QStringList &ignored)
{
    // A default-constructed parameter set holds the design values the controls are compared
    // against.
    const GenerationParameters design;
    QStringList out;
    for (const parameters::Parameter &d : parameters::all()) {
        const QString name = d.controlName();
        if (ignored.contains(name, Qt::CaseInsensitive))
            continue;
        // A name that yields no value is skipped, as is one equal to its design value; so
        // parameters left at design produce no --set at all.
        const std::optional<int> v = parameters::value(p, name);
        if (v && v != parameters::value(design, name))
            out << QStringLiteral("--set") << QStringLiteral("%1=%2").arg(name).arg(*v);
    }
    return out;
}

QString reproducingLine(const QStringList &arguments, const QString &drawFileFingerprint)
{
    return QStringLiteral("zahlora-cli ") + arguments.join(QLatin1Char(' ')) + QStringLiteral("  # ZahlenAU.dat sha256 ")
           + drawFileFingerprint;
}

// A placeholder numbered above values.size() stays in the text as written, e.g. "%3" with two
// values.
QString fillIn(QString text, const QStringList &values)
{
    // From the highest placeholder down, so that %1 does not eat the start of %10.
    for (qsizetype i = values.size(); i >= 1; --i)
        text.replace(QLatin1Char('%') + QString::number(i), values[i - 1]);
    return text;
}

QString decimal(double value, int digits)
{
    // QString::number always writes '.', so for example decimal(2.5, 2) gives "2.50" and then
    // "2,50".
    return QString::number(value, 'f', digits).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool writeReportFile(const QString &path, const QByteArray &bytes, QString *error, const MessageTable &messages)
{
    QString reason;
    if (!atomicfile::write(path, bytes, &reason)) {
        if (error)
            *error = messages.message(zahlora::message::reportCannotWrite, QStringLiteral("Cannot write '%1': %2"))
                         .arg(path, reason);
        return false;
    }
    return true;
}

QByteArray plainTextReport(const QStringList &lines)
{
    // The UTF-8 byte-order mark; every line, the last included, then ends with carriage return and
    // line feed.
    QByteArray out("\xEF\xBB\xBF");
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

QByteArray richTextReport(const QStringList &paragraphs)
{
    // Declares code page 1252 and Arial as font 0 at \fs20, which is 10 point in half-points.
    QByteArray out("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\r\n");
    for (const QString &paragraph : paragraphs) {
        for (const QChar c : paragraph) {
            const char16_t u = c.unicode();
            // Backslash and braces are RTF syntax, so they are written escaped.
            if (u == u'\\' || u == u'{' || u == u'}') {
                out += '\\';
                out += static_cast<char>(u);
            } else if (u == u'\t') {
                out += "\\tab ";
            } else if (u >= 0x20 && u < 0x7F) {
                out += static_cast<char>(u);
            } else if (u >= 0x80) {
                // \uN takes a signed 16-bit number; "?" stands in for readers without Unicode.
                out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
            }
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

QString hitsCaption(int hits, bool bothSupplementary, const MessageTable &messages)
{
    // For example, hits 3 gives "3er", or "3er + ZZ" with both supplementary numbers, unless the
    // table translates it.
    return bothSupplementary ? messages.message(zahlora::message::reportHitsBoth, QStringLiteral("%1er + ZZ")).arg(hits)
                             : messages.message(zahlora::message::reportHits, QStringLiteral("%1er")).arg(hits);
}

} // namespace zahlora::analysis

/*
 * Builds, checks and stores manually entered draws. prefill() fills the entry dialog from the
 * loaded draws, and makeRecord() turns the confirmed Entry into a DrawRecord or an error text.
 * enter() and deleteDate() hold the draw file's lock while they read its bytes, rewrite them with
 * mergeInto() or removeDate() and write them back in one call. The byte functions work on whole
 * records and keep every other record and a trailing fragment as they were. merge() runs
 * mergeInto() on records held in memory, and the remaining functions return the texts of the
 * rebuild questions and of a refused entry.
 */
#include "history/DrawEntry.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "files/FileLock.h"
#include "i18n/MessageIndex.h"

#include <QFileInfo>

#include <algorithm>

namespace zahlora::drawentry {

Prefill prefill(const QVector<DrawRecord> &records, const QDate &chosen)
{
    Prefill p;
    p.date = chosen;
    p.returnDate = chosen;
    if (records.isEmpty())
        return p;
    const double day = drawdate::fromDate(chosen);
    // Without a draw of the chosen date, the last record in list order fills the dialog and found
    // stays false.
    const DrawRecord *hit = &records.last();
    for (const DrawRecord &r : records) {
        if (r.date == day) {
            hit = &r;
            p.found = true;
            break;
        }
    }
    const QDate hitDate = drawdate::toDate(hit->date);
    // A record whose date is no date falls back to the chosen date.
    p.date = hitDate.isValid() ? hitDate : chosen;
    p.returnDate = p.date;
    for (int i = 0; i < 8; ++i)
        p.numbers[i] = hit->numbers[i];
    for (int i = 0; i < 6; ++i)
        p.digits[i] = QString::number(hit->super66[i]);
    return p;
}

std::optional<DrawRecord> makeRecord(const Entry &entry, QString *error, const MessageTable &messages)
{
    // Stores the text only when the caller passed an error pointer, then yields nullopt for the
    // early returns.
    auto refuse = [error](const QString &text) -> std::optional<DrawRecord> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (!entry.date.isValid())
        return refuse(messages.message(message::entryBadDate, QStringLiteral("The draw date is not a valid date.")));
    // Every reader skips a record dated outside this range: it would vanish once written.
    if (entry.date < drawdate::firstDrawDate() || entry.date > drawdate::lastDrawDate())
        return refuse(messages
                          .message(message::entryDateOutOfRange,
                                   QStringLiteral("The draw date %1 does not lie between %2 and %3."))
                          .arg(drawdate::shortDate(entry.date), drawdate::shortDate(drawdate::firstDrawDate()),
                               drawdate::shortDate(drawdate::lastDrawDate())));
    DrawRecord r;
    r.date = drawdate::fromDate(entry.date);
    for (int i = 0; i < 8; ++i) {
        // Every number of a draw, the second supplementary one included, lies within 1..45;
        // the readers skip a record with anything else.
        const int n = entry.numbers[i];
        if (n < 1 || n > 45) {
            const QString text
                = i < 6 ? messages.message(message::entryMainOutOfRange,
                                           QStringLiteral("Main number %1 is %2; it must lie within 1..45."))
                        : messages.message(message::entrySupplementaryOutOfRange,
                                           QStringLiteral("Supplementary number %1 is %2; it must lie within 1..45."));
            // Indexes 0..5 are main numbers 1..6 and indexes 6 and 7 are supplementary numbers 1
            // and 2, so i = 7 reports supplementary number 2.
            return refuse(text.arg(QString::number(i < 6 ? i + 1 : i - 5), QString::number(n)));
        }
        r.numbers[i] = static_cast<quint8>(n);
    }
    // Only the six main numbers are compared with each other. They are sorted afterwards, so the
    // supplementaries at indexes 6 and 7 stay in place.
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            if (r.numbers[i] == r.numbers[j])
                return refuse(messages.message(message::entryMainTwice, QStringLiteral("The main number %1 is entered twice."))
                                  .arg(r.numbers[i]));
    std::sort(r.numbers.begin(), r.numbers.begin() + 6);
    for (int i = 0; i < 6; ++i) {
        const QString text = entry.digits[i].trimmed();
        // An empty field leaves that super66 byte as the new record holds it.
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int d = text.toInt(&ok);
        if (!ok || d < 0 || d > 9)
            return refuse(messages.message(message::entryBadDigit, QStringLiteral("Super 66 digit %1 is \"%2\", not a digit 0..9."))
                              .arg(QString::number(i + 1), entry.digits[i]));
        r.super66[i] = static_cast<quint8>(d);
    }
    return r;
}

namespace {

// Wednesday draws began on 4 June 1986: a record on a Wednesday before that is no draw.
bool isWednesdayBeforeTheirTime(double date)
{
    // Computed once. Weekday 4 is Wednesday in the 1 = Sunday numbering of drawdate.
    static const double limit = drawdate::fromDate(QDate(1986, 6, 4));
    return date < limit && drawdate::weekdayNumber(date) == 4;
}

double dateOf(const QByteArray &bytes, qsizetype record)
{
    // Decodes one record to read its date; record must be below the count of whole records.
    return DrawRecord::decode(bytes.constData() + record * DrawRecord::Size).date;
}

} // namespace

MergedBytes mergeInto(const QByteArray &fileBytes, const DrawRecord &entered)
{
    MergedBytes m;
    const qsizetype count = fileBytes.size() / DrawRecord::Size;
    const qsizetype whole = count * DrawRecord::Size;
    const QVector<DrawRecord> draws = DrawFile::decodeDraws(fileBytes);
    bool dateHeld = false;   // by a record, a damaged one too: it is replaced
    // The scan runs on the raw bytes rather than on the decoded draws, so a damaged record of the
    // date also prevents the append.
    for (qsizetype i = 0; i < count && !dateHeld; ++i)
        dateHeld = dateOf(fileBytes, i) == entered.date;
    // draws.last() is the last draw in file order. Appending drops a trailing fragment by keeping
    // only whole records.
    if (!dateHeld && (draws.isEmpty() || entered.date > draws.last().date)) {
        m.bytes = fileBytes.left(whole) + entered.encode();
        m.placement = Placement::Appended;
        return m;
    }
    bool written = false;
    bool replaced = false;
    m.bytes.reserve(fileBytes.size() + DrawRecord::Size);
    for (qsizetype i = 0; i < count; ++i) {
        const double date = dateOf(fileBytes, i);
        // A record of the entered date is replaced, also one that is dropped as a Wednesday
        // before their time (an entry of such a date): the entry takes its place.
        const bool sameDate = date == entered.date;
        replaced = replaced || sameDate;
        if (isWednesdayBeforeTheirTime(date))
            continue;
        // Records are copied in file order, and the entry goes before the first kept one dated on
        // or after it; a NaN date compares false and is copied where it stands. With dates 100,
        // 200, 300, an entry of 200 gives 100, entry, 300 (Replaced), and an entry of 150 gives
        // 100, entry, 200, 300 (Inserted).
        if (!written && date >= entered.date) {
            m.bytes += entered.encode();
            written = true;
        }
        if (sameDate)
            continue;
        m.bytes += fileBytes.mid(i * DrawRecord::Size, DrawRecord::Size);
    }
    // A history out of order may hold no kept record after the new one: the entry is not lost.
    if (!written)
        m.bytes += entered.encode();
    // Unlike the append, the merge keeps a trailing fragment after the records.
    m.bytes += fileBytes.mid(whole);
    m.placement = replaced ? Placement::Replaced : Placement::Inserted;
    return m;
}

RemovedBytes removeDate(const QByteArray &fileBytes, const QDate &date)
{
    RemovedBytes r;
    const double day = drawdate::fromDate(date);
    const qsizetype count = fileBytes.size() / DrawRecord::Size;
    r.bytes.reserve(fileBytes.size());
    for (qsizetype i = 0; i < count; ++i) {
        // Compared as day counts, so every record of the date is removed, whether or not it is a
        // draw.
        if (dateOf(fileBytes, i) == day)
            ++r.removed;
        else
            r.bytes += fileBytes.mid(i * DrawRecord::Size, DrawRecord::Size);
    }
    r.bytes += fileBytes.mid(count * DrawRecord::Size);
    return r;
}

Merge merge(const QVector<DrawRecord> &records, const DrawRecord &entered)
{
    QByteArray bytes;
    for (const DrawRecord &r : records)
        bytes += r.encode();
    const MergedBytes merged = mergeInto(bytes, entered);
    Merge m;
    m.placement = merged.placement;
    // Only whole records are decoded back.
    for (qsizetype at = 0; at + DrawRecord::Size <= merged.bytes.size(); at += DrawRecord::Size)
        m.records.append(DrawRecord::decode(merged.bytes.constData() + at));
    return m;
}

bool enter(const QString &drawFilePath, const DrawRecord &entered, Placement *placement, QString *error,
           const MessageTable &messages)
{
    DrawFile file(drawFilePath, messages);
    // The read and the write are one change: another copy's entry lands before or after it.
    const auto lock = file.lockForChange(messages);
    if (!lock) {
        *error = file.errorString();
        return false;
    }
    QByteArray bytes;
    // A symbolic link whose target is missing also goes through the reader, so it is not treated
    // as a missing file.
    if (QFileInfo::exists(drawFilePath) || QFileInfo(drawFilePath).isSymLink()) {
        const auto contents = file.read();
        if (!contents) {
            *error = file.errorString();
            return false;
        }
        bytes = contents->bytes;
    }
    // A missing file gives empty bytes, which mergeInto() turns into a file holding only the
    // entry.
    const MergedBytes m = mergeInto(bytes, entered);
    if (placement)
        *placement = m.placement;
    if (!file.writeBytes(m.bytes)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool deleteDate(const QString &drawFilePath, const QDate &date, int *removed, QString *error,
                const MessageTable &messages)
{
    DrawFile file(drawFilePath, messages);
    const auto lock = file.lockForChange(messages);
    if (!lock) {
        *error = file.errorString();
        return false;
    }
    // Unlike enter(), a missing file ends here with the read error.
    const auto contents = file.read();
    if (!contents) {
        *error = file.errorString();
        return false;
    }
    const RemovedBytes r = removeDate(contents->bytes, date);
    *removed = r.removed;
    if (r.removed == 0)
        return true;
    if (!file.writeBytes(r.bytes)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QString rebuildCaption(const MessageTable &messages)
{
    return messages.message(message::rebuildCaption, QStringLiteral("Ziehungsdaten l\u00f6schen?"));
}

QString rebuildQuestion(const QDate &from, const MessageTable &messages, const QLocale &locale)
{
    return messages
        .message(message::rebuildQuestion,
                 QStringLiteral("Wollen Sie wirklich alle Ziehungsdaten l\u00f6schen und dies ab dem %1 aus dem Internet neu aufbauen??"))
        .arg(drawdate::localDate(from, locale, true));
}

// %3 is the default draw file name with ".bak" appended; the count is written in the locale's
// number format.
QString rebuildKeepingQuestion(const QDate &from, int fetchedAnew, const MessageTable &messages, const QLocale &locale)
{
    return messages
        .message(message::rebuildQuestionCount,
                 QStringLiteral("Die Ziehungen ab dem %1 aus dem Internet neu laden? %2 gespeicherte Ziehungen ab diesem Tag "
                                "werden neu geholt, die Ziehungen davor bleiben. Die bisherige Datei bleibt als %3 und l\u00e4sst "
                                "sich mit \u201eR\u00fcckg\u00e4ngig\u201c zur\u00fcckholen."))
        .arg(drawdate::localDate(from, locale, true), locale.toString(fetchedAnew),
             DrawFile::defaultFileName() + QStringLiteral(".bak"));
}

QString notStoredText(const MessageTable &messages)
{
    return messages.message(message::entryNotStored, QStringLiteral("Es wurde nichts gespeichert."));
}


} // namespace zahlora::drawentry

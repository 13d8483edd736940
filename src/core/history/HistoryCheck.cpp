/*
 * Checks a draw file's raw bytes record by record and collects findings. Each finding is kept in
 * two forms: as pieces (message id, German words, arguments, optional weekday) that localText
 * renders through a message table and locale, and as a fixed English text. check tests each whole
 * record's date, its order, repeats and weekday, then its numbers and Super 66 digits. It then
 * reports a trailing fragment and walks every Saturday between the first and the last good day.
 * The two summary overloads turn a report into lines, either in English with "note: " before
 * non-faults or in the locale's language.
 */
#include "history/HistoryCheck.h"

#include "history/DrawDate.h"
#include "history/DrawRecord.h"
#include "i18n/MessageIndex.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zahlora::historycheck {

namespace {

// The words of one piece of a finding: the message, the German words without a table and the
// English words zahlora-cli verify prints.
struct Words
{
    // The id handed to MessageTable::message, with the German words as its fallback argument.
    int message;
    const char *german;
    const char *english;
};

// Placeholders are filled in argument order by filled(); for offDay the only argument is the
// weekday name, which is appended last.
const Words recordWords{message::checkRecord, "Datensatz %1 (%2):", "record %1 (%2):"};
const Words recordNoDateWords{message::checkRecordNoDate, "Datensatz %1:", "record %1:"};
const Words damagedDate{message::checkDamagedDate, "beschädigtes Datum", "damaged date"};
const Words dateOutside{message::checkDateOutside, "Datum außerhalb %1 .. %2", "date outside %1 .. %2"};
const Words outOfOrder{message::checkOutOfOrder, "nicht in der Reihenfolge, nach %1", "out of order, after %1"};
const Words repeatedDate{message::checkRepeatedDate, "Datum doppelt, auch Datensatz %1", "repeated date, also record %1"};
const Words offDay{message::checkOffDay, "Ziehung an einem %1", "draw on a %1"};
const Words standIn{message::checkStandIn, "anstelle von Samstag %1", "in place of Saturday %1"};
const Words mainTwice{message::checkMainTwice, "Hauptzahl %1 doppelt", "main number %1 appears twice"};
const Words supplementaryTwice{message::checkSupplementaryTwice, "Zusatzzahl %1 doppelt",
                               "supplementary number %1 appears twice"};
const Words supplementaryIsMain{message::checkSupplementaryIsMain, "Zusatzzahl %1 ist auch eine Hauptzahl",
                                "supplementary number %1 is also a main number"};
const Words numberOutOfRange{message::checkNumberOutOfRange, "Zahl %1 ist %2", "number %1 is %2"};
const Words digitOutOfRange{message::checkDigitOutOfRange, "Super-66-Ziffer %1 ist %2", "Super 66 digit %1 is %2"};
const Words fragment{message::checkFragment, "ein Rest von %1 Bytes nach dem letzten Datensatz",
                     "a fragment of %1 bytes after the last record"};
const Words missingSaturday{message::checkMissingSaturday, "%1: Samstag ohne Ziehung", "%1: Saturday without a draw"};
const Words recordsWords{message::checkRecords, "Datensätze: %1", "records: %1"};

QString iso(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Only a Friday 31 December qualifies; standIn then names the following day, a Saturday 1 January.
bool isStandIn(const QDate &d)
{
    return d.month() == 12 && d.day() == 31 && d.dayOfWeek() == Qt::Friday;
}

// Each QString::arg replaces the lowest-numbered remaining %n, so "Zahl %1 ist %2" with {"3", "0"}
// gives "Zahl 3 ist 0".
QString filled(QString text, const QStringList &arguments)
{
    for (const QString &a : arguments)
        text = text.arg(a);
    return text;
}

// Keeps the words and arguments unfilled, so the text is made only when it is shown, in whatever
// table and locale are used then.
Finding::Piece piece(const Words &words, QStringList arguments = {}, const QDate &weekday = {})
{
    return {words.message, QString::fromUtf8(words.german), std::move(arguments), weekday};
}

// The weekday, if any, becomes the last argument as an English day name.
QString englishText(const Words &words, QStringList arguments, const QDate &weekday = {})
{
    if (weekday.isValid())
        arguments << QLocale(QLocale::English).dayName(weekday.dayOfWeek(), QLocale::LongFormat);
    return filled(QString::fromLatin1(words.english), arguments);
}

// The weekday is named in the caller's locale, not in English.
QString pieceText(const Finding::Piece &p, const MessageTable &messages, const QLocale &locale)
{
    QStringList arguments = p.arguments;
    if (p.weekday.isValid())
        arguments << locale.dayName(p.weekday.dayOfWeek(), QLocale::LongFormat);
    return filled(messages.message(p.message, p.german), arguments);
}

// A finding about a record: "record N (date): " and its pieces, in English and as pieces.
struct RecordFinding
{
    Finding finding;
    QStringList english;

    RecordFinding(Finding::Kind kind, qint64 record, const QDate &date)
    {
        finding.kind = kind;
        finding.record = record;
        finding.date = date;
    }
    // Adds each piece in both forms in the same order; it returns *this so that calls can be
    // chained.
    RecordFinding &add(const Words &words, const QStringList &arguments = {}, const QDate &weekday = {})
    {
        finding.pieces << piece(words, arguments, weekday);
        english << englishText(words, arguments, weekday);
        return *this;
    }
    // Record 12 dated 1999-03-06 with one mainTwice piece for 7 gives "record 12 (1999-03-06):
    // main number 7 appears twice".
    Finding done()
    {
        const QString label = finding.date.isValid()
                                  ? englishText(recordWords, {QString::number(finding.record), iso(finding.date)})
                                  : englishText(recordNoDateWords, {QString::number(finding.record)});
        finding.text = label + QLatin1Char(' ') + english.join(QStringLiteral(", "));
        return finding;
    }
};

} // namespace

// A negative record gives the pieces alone, without the "record N" label.
QString Finding::localText(const MessageTable &messages, const QLocale &locale) const
{
    QStringList parts;
    for (const Piece &p : pieces)
        parts << pieceText(p, messages, locale);
    if (record < 0)
        return parts.join(QStringLiteral(", "));
    const QString label = date.isValid()
                              ? pieceText(piece(recordWords, {QString::number(record), iso(date)}), messages, locale)
                              : pieceText(piece(recordNoDateWords, {QString::number(record)}), messages, locale);
    return label + QLatin1Char(' ') + parts.join(QStringLiteral(", "));
}

Report check(const QByteArray &bytes)
{
    Report report;
    // Integer division drops a partial trailing record; the leftover bytes are reported as a
    // fragment after the loop.
    const qint64 count = bytes.size() / DrawRecord::Size;
    report.records = count;
    auto add = [&report](RecordFinding f) { report.findings.append(f.done()); };
    // Whole-file findings set neither the record nor the date.
    auto addWhole = [&report](Finding::Kind kind, const Words &words, const QStringList &arguments) {
        Finding f;
        f.kind = kind;
        f.pieces << piece(words, arguments);
        f.text = englishText(words, arguments);
        report.findings.append(f);
    };

    // Repeated dates name this first index rather than the previous repeat.
    QHash<qint64, qint64> firstOfDay;   // day -> first record index
    QSet<qint64> drawDays;
    qint64 firstDay = 0, lastDay = 0;
    bool anyDay = false;
    // Only records with good, in-range dates update previous, so damaged records never trigger an
    // out-of-order finding.
    double previous = 0.0;
    bool havePrevious = false;

    for (qint64 i = 0; i < count; ++i) {
        const DrawRecord r = DrawRecord::decode(bytes.constData() + i * DrawRecord::Size);
        const QDate date = drawdate::toDate(r.date);
        // A date must be finite, positive and whole and must convert to a valid QDate; for
        // example, 1.5 fails.
        const bool goodDate = std::isfinite(r.date) && r.date > 0 && std::floor(r.date) == r.date && date.isValid();
        if (!goodDate) {
            add(RecordFinding(Finding::Kind::Damaged, i, QDate()).add(damagedDate));
        } else if (!drawdate::isDrawDate(r.date)) {
            // Every reader skips it: it takes no part in the order or the Saturdays.
            add(RecordFinding(Finding::Kind::Damaged, i, date)
                    .add(dateOutside, {iso(drawdate::firstDrawDate()), iso(drawdate::lastDrawDate())}));
        } else {
            const qint64 day = static_cast<qint64>(r.date);
            // The test is strict, so two records with the same day are reported only as a repeated
            // date.
            if (havePrevious && r.date < previous)
                add(RecordFinding(Finding::Kind::OutOfOrder, i, date).add(outOfOrder, {iso(drawdate::toDate(previous))}));
            if (firstOfDay.contains(day))
                add(RecordFinding(Finding::Kind::RepeatedDate, i, date)
                        .add(repeatedDate, {QString::number(firstOfDay.value(day))}));
            else
                firstOfDay.insert(day, i);
            previous = r.date;
            havePrevious = true;
            drawDays.insert(day);
            // Uses min and max because the file may be out of order; the result is the span the
            // Saturday walk covers.
            firstDay = anyDay ? qMin(firstDay, day) : day;
            lastDay = anyDay ? qMax(lastDay, day) : day;
            anyDay = true;

            const int wd = date.dayOfWeek();
            // A Friday 31 December becomes a StandIn finding with an extra piece; every other
            // Tuesday, Thursday or Friday is an OffDay finding.
            if (wd == Qt::Tuesday || wd == Qt::Thursday || wd == Qt::Friday) {
                RecordFinding f(isStandIn(date) ? Finding::Kind::StandIn : Finding::Kind::OffDay, i, date);
                f.add(offDay, {}, date);
                if (isStandIn(date))
                    f.add(standIn, {iso(date.addDays(1))});
                add(f);
            }
        }
        // The other findings name the record with whatever date its bytes give.
        const QDate shownDate = date;

        // Zeros are skipped here because the range check reports them. Setting a = b = 6 ends both
        // loops, so a record gets at most one mainTwice finding.
        for (int a = 0; a < 6; ++a)
            for (int b = a + 1; b < 6; ++b)
                if (r.numbers[a] == r.numbers[b] && r.numbers[a] != 0) {
                    add(RecordFinding(Finding::Kind::Damaged, i, shownDate).add(mainTwice, {QString::number(r.numbers[a])}));
                    a = b = 6;
                }
        const quint8 z1 = r.numbers[6];
        const quint8 z2 = r.numbers[7];
        // Equal supplementary numbers within 1..45 give one finding and skip the main-number
        // check. Out-of-range values are left to the range check.
        if (z1 == z2 && z1 >= 1 && z1 <= 45) {
            add(RecordFinding(Finding::Kind::Implausible, i, shownDate).add(supplementaryTwice, {QString::number(z1)}));
        } else {
            for (const quint8 z : {z1, z2}) {
                if (z >= 1 && z <= 45 && std::find(r.numbers.begin(), r.numbers.begin() + 6, z) != r.numbers.begin() + 6)
                    add(RecordFinding(Finding::Kind::Implausible, i, shownDate).add(supplementaryIsMain, {QString::number(z)}));
            }
        }
        // Every out-of-range number and digit goes into one finding, which is added only when it
        // has a piece; positions count from 1, so numbers[6] == 0 reads "number 7 is 0".
        RecordFinding bad(Finding::Kind::OutOfRange, i, shownDate);
        for (int n = 0; n < 8; ++n) {
            if (r.numbers[n] < 1 || r.numbers[n] > 45)
                bad.add(numberOutOfRange, {QString::number(n + 1), QString::number(r.numbers[n])});
        }
        for (int d = 0; d < 6; ++d)
            if (r.super66[d] > 9)
                bad.add(digitOutOfRange, {QString::number(d + 1), QString::number(r.super66[d])});
        if (!bad.english.isEmpty())
            add(bad);
    }
    // With a remainder of 5 bytes, the text is "a fragment of 5 bytes after the last record".
    if (bytes.size() % DrawRecord::Size != 0)
        addWhole(Finding::Kind::Damaged, fragment, {QString::number(bytes.size() % DrawRecord::Size)});

    if (anyDay) {
        const QDate first = drawdate::toDate(double(firstDay));
        const QDate last = drawdate::toDate(double(lastDay));
        // Moves to the first Saturday on or after the first day: from a Wednesday (3) it adds (6 -
        // 3 + 7) % 7 = 3 days, and from a Sunday (7) it adds 6.
        QDate s = first.addDays((Qt::Saturday - first.dayOfWeek() + 7) % 7);
        for (; s <= last; s = s.addDays(7)) {
            const qint64 day = static_cast<qint64>(drawdate::fromDate(s));
            // A draw on the Saturday or on the Sunday after it counts as that Saturday's draw.
            if (drawDays.contains(day) || drawDays.contains(day + 1))
                continue;
            // A Saturday 1 January counts as drawn when the day before, 31 December, holds a draw.
            if (s.month() == 1 && s.day() == 1 && drawDays.contains(day - 1))
                continue;
            addWhole(Finding::Kind::MissingSaturday, missingSaturday, {iso(s)});
        }
    }
    return report;
}

QStringList summary(const Report &report)
{
    QStringList lines{englishText(recordsWords, {QString::number(report.records)})};
    for (const Finding &f : report.findings)
        lines << (f.isFault() ? f.text : QStringLiteral("note: ") + f.text);
    return lines;
}

bool Report::hasFaults() const
{
    return std::any_of(findings.begin(), findings.end(), [](const Finding &f) { return f.isFault(); });
}

QStringList summary(const Report &report, const MessageTable &messages, const QLocale &locale)
{
    QStringList lines{pieceText(piece(recordsWords, {QString::number(report.records)}), messages, locale)};
    for (const Finding &f : report.findings)
        lines << f.localText(messages, locale);
    return lines;
}

} // namespace zahlora::historycheck

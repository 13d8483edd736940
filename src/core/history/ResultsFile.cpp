/*
 * Reads a downloaded results file into draw records, compares them with the stored draw file and
 * writes the merge. parse decodes the bytes as UTF-8 and picks the separator from the first
 * non-empty line. It decides whether that line is a header, maps the header's columns through
 * classify, then sorts each later line into a draw or a bad line, or refuses the whole file. plan
 * compares the parsed draws with the stored records by date; merged splices them in. apply repeats
 * plan and merged under the file lock and keeps a backup, which undo restores only while the file
 * is still what apply wrote.
 */
#include "history/ResultsFile.h"

#include "history/DrawBackup.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "i18n/MessageIndex.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace zahlora::resultsfile {

namespace {

// The words of one text: its message and the German words without a table.
struct Words
{
    int message;
    const char *german;
};

// Each constant pairs a message index with its German fallback; the %1, %2 placeholders are filled
// in order by QString::arg where the text is used.
const Words noDate{message::importNoDate, "kein Datum (yyyy-mm-dd, dd/mm/yyyy, dd.mm.yyyy oder yyyymmdd)"};
const Words tooFewNumbers{message::importTooFewNumbers, "weniger als sechs Haupt- und zwei Zusatzzahlen"};
const Words notANumber{message::importNotANumber, "„%1“ ist keine Zahl"};
const Words numberTwice{message::importNumberTwice, "die Zahl %1 kommt zweimal vor"};
const Words dateTwice{message::importDateTwice, "das Datum %1 steht schon in Zeile %2"};
const Words notADraw{message::importNotADraw, "keine Ziehung: %1"};
const Words otherLotterySeven{message::importSevenMain,
                              "Die Datei ist keine von 6 aus 45: sie hat sieben Hauptzahlen (Zeile %1)."};
const Words otherLotteryOver45{message::importOver45,
                               "Die Datei ist keine von 6 aus 45: Zeile %1 hat die Zahl %2, über 45."};
const Words noDraws{message::importNoDraws, "Die Datei enthält keine Ziehung."};
const Words tooLong{message::importTooLong, "Die Datei hat mehr als %1 Zeilen."};
const Words countAdded{message::importCountAdded, "Neue Ziehungen: %1"};
const Words countEqual{message::importCountEqual, "Schon gespeichert: %1"};
const Words countDiffering{message::importCountDiffering, "Anders als gespeichert: %1"};
const Words countBad{message::importCountBad, "Nicht lesbare Zeilen: %1"};
const Words differingLine{message::importDifferingLine, "%1: gespeichert %2, in der Datei %3"};
const Words badLine{message::importBadLine, "Zeile %1: %2"};
const Words undoStale{message::importUndoStale,
                      "Der Import lässt sich nicht mehr rückgängig machen: die Ziehungen wurden seither geändert."};
const Words more{message::importMore, "(und %1 weitere)"};
const Words headerNotUnderstood{message::importHeader,
                                "Die Kopfzeile (Zeile %1) nennt kein Datum oder nicht sechs Haupt- und zwei Zusatzzahlen."};

// Looks the message up in the table and falls back to the German words, decoded as UTF-8 because
// the literals hold umlauts and typographic quotes.
QString text(const MessageTable &m, const Words &w)
{
    return m.message(w.message, QString::fromUtf8(w.german));
}

// Main numbers first, then the supplementary pair after a plus sign: numbers 1..8 give "1 2 3 4 5
// 6 + 7 8".
QString numbersText(const DrawRecord &r)
{
    QStringList n;
    for (int i = 0; i < 6; ++i)
        n << QString::number(r.numbers[i]);
    return n.join(QLatin1Char(' ')) + QStringLiteral(" + ") + QString::number(r.numbers[6]) + QLatin1Char(' ')
           + QString::number(r.numbers[7]);
}

QString iso(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Only four shapes give a date; anything else, or an impossible day such as 31/02/2025, yields an
// invalid QDate. The slashed and dotted forms read the day first, so "05/04/2025" is 5 April.
QDate parseDate(QString s)
{
    s = s.trimmed();
    // A time after the date ("2025-12-27 00:00:00", "27/12/2025 8:30 PM") is dropped.
    s = s.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('T'), 0, 0);
    // Each regular expression picks the matching format string, so one-digit days and months
    // ("2025-1-5") parse with the "M" and "d" forms.
    static const QRegularExpression compact(QStringLiteral("^\\d{8}$"));
    static const QRegularExpression isoForm(QStringLiteral("^\\d{4}-\\d{1,2}-\\d{1,2}$"));
    static const QRegularExpression slashed(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4}$"));
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$"));
    QDate d;
    if (compact.match(s).hasMatch())
        d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
    else if (isoForm.match(s).hasMatch())
        d = QDate::fromString(s, QStringLiteral("yyyy-M-d"));
    else if (slashed.match(s).hasMatch())
        d = QDate::fromString(s, QStringLiteral("d/M/yyyy"));
    else if (dotted.match(s).hasMatch())
        d = QDate::fromString(s, QStringLiteral("d.M.yyyy"));
    return d;
}

// A whole number field: digits only (blanks around them allowed); -1 when it is none.
int parseNumber(const QString &s)
{
    // At most six digits keep toInt far from overflow; leading zeros are fine ("007" gives 7),
    // while signs, decimals ("7.0") and inner blanks give -1.
    const QString t = s.trimmed();
    if (t.isEmpty() || t.size() > 6)
        return -1;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return t.toInt();
}

// A double quote opens a quoted stretch in which separators are kept as text, and a doubled quote
// inside it stands for one quote. So `a,"b,""c""",d` gives a, b,"c" and d. Every field is trimmed,
// and an empty line still gives one empty field.
QStringList splitFields(const QString &line, QChar separator)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field.trimmed();
    return fields;
}

// A column name reduced to lower-case letters and digits ("Winning Number 1" -> "winningnumber1").
QString reduced(const QString &name)
{
    QString r;
    // isLetterOrNumber keeps umlauts and ß, which the stem pattern in classify accepts.
    for (const QChar c : name.toLower())
        if (c.isLetterOrNumber())
            r += c;
    return r;
}

enum class Role { Ignored, Date, DrawNumber, Main, Supplementary, Digit };

struct Column
{
    Role role = Role::Ignored;
    int index = 0;   // 1-based number in the name, 0 when it has none
};

// The reduced name is split into a letter stem and a trailing number: "Winning Number 1" gives
// stem "winningnumber" and index 1. A name with digits in the middle does not match, and its whole
// text stays the stem with index 0.
Column classify(const QString &name)
{
    const QString r = reduced(name);
    static const QRegularExpression numbered(QStringLiteral("^([a-zäöüß]*?)(\\d+)$"));
    QString stem = r;
    int index = 0;
    const auto m = numbered.match(r);
    if (m.hasMatch()) {
        stem = m.captured(1);
        index = m.captured(2).toInt();
    }
    // Tested before the other roles, so "Draw Date" is the date column and not the draw number.
    if (r.contains(QLatin1String("date")) || r.contains(QLatin1String("datum")))
        return {Role::Date, 0};
    static const QStringList drawNames{QStringLiteral("draw"),     QStringLiteral("drawnumber"), QStringLiteral("drawno"),
                                       QStringLiteral("drawnr"),   QStringLiteral("nr"),         QStringLiteral("no"),
                                       QStringLiteral("ziehung"),  QStringLiteral("ziehungsnr"), QStringLiteral("ziehungsnummer"),
                                       QStringLiteral("drawid")};
    if (index == 0 && drawNames.contains(r))
        return {Role::DrawNumber, 0};
    static const QStringList suppStems{QStringLiteral("s"),          QStringLiteral("supp"),
                                       QStringLiteral("supplementary"), QStringLiteral("supplementarynumber"),
                                       QStringLiteral("supplementaryball"), QStringLiteral("zusatz"),
                                       QStringLiteral("zusatzzahl"),  QStringLiteral("bonus"),
                                       QStringLiteral("bonusnumber"), QStringLiteral("bonusball"),
                                       QStringLiteral("z"),           QStringLiteral("sup")};
    // Supplementary names may lack a number ("Zusatzzahl", "Bonus"); parse then numbers them in
    // header order. Main and digit columns need an index.
    if (suppStems.contains(stem))
        return {Role::Supplementary, index};
    static const QStringList mainStems{QStringLiteral("n"),         QStringLiteral("number"),  QStringLiteral("winningnumber"),
                                       QStringLiteral("ball"),      QStringLiteral("zahl"),    QStringLiteral("main"),
                                       QStringLiteral("mainnumber"), QStringLiteral("winning"), QStringLiteral("num"),
                                       QStringLiteral("hauptzahl"), QStringLiteral("b")};
    if (index > 0 && mainStems.contains(stem))
        return {Role::Main, index};
    if (index > 0 && stem == QLatin1String("d"))
        return {Role::Digit, index};
    return {};
}

// The layout of a file: which field holds what.
struct Layout
{
    bool header = false;
    int dateField = -1;
    QVector<int> mainFields;    // six
    QVector<int> suppFields;    // two
    QVector<int> digitFields;   // six or none
};

} // namespace

// Returns either draws with their file lines and the bad lines, or a refusal. A refusal from
// another lottery clears everything else collected.
Parsed parse(const QByteArray &bytes, const MessageTable &messages)
{
    Parsed out;
    // Invalid UTF-8 sequences become replacement characters rather than stopping the read.
    QString all = QStringDecoder(QStringDecoder::Utf8)(bytes);
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    QStringList lines = all.split(QLatin1Char('\n'));
    // Splitting gives one piece more than there are newlines, so a file of exactly MaxLines lines
    // with a final newline still passes.
    if (lines.size() > MaxLines + 1) {
        out.refusal = text(messages, tooLong).arg(MaxLines);
        return out;
    }
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);

    // The first line that is not empty decides the separator and whether there is a header.
    int first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty())
        ++first;
    if (first == lines.size()) {
        out.refusal = text(messages, noDraws);
        return out;
    }
    const QString head = lines[first];
    // Only a strictly larger count switches away from the comma, so ties keep the comma.
    // "Date;N1;N2" has two semicolons and no comma and picks the semicolon.
    QChar separator = QLatin1Char(',');
    qsizetype best = head.count(separator);
    for (const QChar c : {QLatin1Char(';'), QLatin1Char('\t')})
        if (head.count(c) > best) {
            separator = c;
            best = head.count(c);
        }

    Layout layout;
    const QStringList headFields = splitFields(head, separator);
    // A first line holding any field that parses as a date is data. A header needs no date and at
    // least one letter, so an all-digit first line is read as a draw.
    const bool firstHasDate = std::any_of(headFields.begin(), headFields.end(),
                                          [](const QString &f) { return parseDate(f).isValid(); });
    static const QRegularExpression letters(QStringLiteral("[A-Za-zÄÖÜäöüß]"));
    layout.header = !firstHasDate && head.contains(letters);
    if (layout.header) {
        // QMap keeps its keys sorted, so values() lists the fields in the order of the numbers in
        // the names, even when the columns run n6..n1. A repeated index overwrites the earlier
        // field.
        QMap<int, int> mains, supps, digits;   // index in the name -> field
        int unnumberedSupp = 0;
        for (int i = 0; i < headFields.size(); ++i) {
            const Column c = classify(headFields[i]);
            switch (c.role) {
            case Role::Date:
                // The first date-like column wins; later ones are ignored.
                if (layout.dateField < 0)
                    layout.dateField = i;
                break;
            case Role::Main:
                mains.insert(c.index, i);
                break;
            case Role::Supplementary:
                // Unnumbered supplementary columns take 1, 2, … in header order. Mixed with
                // numbered ones they can land on the same key, and the later field replaces the
                // earlier one.
                supps.insert(c.index > 0 ? c.index : ++unnumberedSupp, i);
                break;
            case Role::Digit:
                digits.insert(c.index, i);
                break;
            case Role::DrawNumber:
            case Role::Ignored:
                break;
            }
        }
        if (mains.size() == 7) {
            out.refusal = text(messages, otherLotterySeven).arg(first + 1);
            return out;
        }
        // A header needs a date column, exactly six main columns and at least two supplementary
        // ones; beyond two, only the two lowest-numbered supplementary columns are read.
        if (layout.dateField < 0 || mains.size() != 6 || supps.size() < 2) {
            // A header this reader does not understand: every line says why.
            out.refusal = text(messages, headerNotUnderstood).arg(first + 1);
            return out;
        }
        layout.mainFields = mains.values().toVector();
        layout.suppFields = supps.values().mid(0, 2).toVector();
        // Super 66 digits are read only when all six columns are present; otherwise every digit
        // stays 0.
        if (digits.size() == 6)
            layout.digitFields = digits.values().toVector();
    }

    // Maps a draw's date key to the file line of the first draw kept for that date.
    QHash<qint64, int> lineOfDate;
    for (int n = first + (layout.header ? 1 : 0); n < lines.size(); ++n) {
        const QString &line = lines[n];
        if (line.trimmed().isEmpty())
            continue;
        const int lineNumber = n + 1;
        const QStringList fields = splitFields(line, separator);
        auto bad = [&](const QString &reason) { out.bad.append({lineNumber, reason}); };

        QDate date;
        QVector<int> numbers;   // main numbers, then supplementary
        std::array<quint8, 6> digits{};
        if (layout.header) {
            // QString list value() gives an empty string past the end, so a short line fails here
            // as "no date" or below as "too few numbers".
            date = parseDate(fields.value(layout.dateField));
            if (!date.isValid()) {
                bad(text(messages, noDate));
                continue;
            }
            bool ok = true;
            for (const int f : layout.mainFields + layout.suppFields) {
                const int v = parseNumber(fields.value(f));
                if (v < 0) {
                    // A missing or empty field reads as too few numbers; other text is quoted, cut
                    // to 40 characters.
                    bad(fields.value(f).isEmpty() ? text(messages, tooFewNumbers) : text(messages, notANumber).arg(fields.value(f).left(40)));
                    ok = false;
                    break;
                }
                numbers << v;
            }
            if (!ok)
                continue;
            for (int d = 0; d < layout.digitFields.size(); ++d)
                digits[d] = quint8(qBound(0, parseNumber(fields.value(layout.digitFields[d])), 255));
        } else {
            // Positional: [draw number,] date, six main numbers, two supplementary numbers.
            int at = 0;
            // Without a header the date must be field 0 or field 1. It may be field 1 only when
            // field 0 is a whole number (a draw number): "1234,2025-01-04,…" takes field 1.
            while (at < fields.size() && at < 2 && !parseDate(fields[at]).isValid())
                ++at;
            if (at >= fields.size() || !parseDate(fields[at]).isValid() || (at == 1 && parseNumber(fields[0]) < 0)) {
                bad(text(messages, noDate));
                continue;
            }
            date = parseDate(fields[at]);
            bool ok = true;
            for (int f = at + 1; f < fields.size(); ++f) {
                // Only the last field may be empty; an empty field in the middle fails as "not a
                // number" with empty text.
                if (fields[f].isEmpty() && f == fields.size() - 1)
                    break;   // a trailing separator
                const int v = parseNumber(fields[f]);
                if (v < 0) {
                    bad(text(messages, notANumber).arg(fields[f].left(40)));
                    ok = false;
                    break;
                }
                numbers << v;
            }
            if (!ok)
                continue;
            // Nine numbers mean seven main numbers and two supplementary ones. Everything gathered
            // so far is cleared so that the refusal stands alone.
            if (numbers.size() == 9) {
                // Seven main numbers and two supplementary ones: another lottery.
                out.refusal = text(messages, otherLotterySeven).arg(lineNumber);
                out.draws.clear();
                out.lineOfDraw.clear();
                out.bad.clear();
                return out;
            }
            // Fewer than eight numbers make a bad line. Ten or more are cut to the first eight, so
            // extra trailing columns are dropped.
            if (numbers.size() < 8) {
                bad(text(messages, tooFewNumbers));
                continue;
            }
            numbers.resize(8);
        }
        // One number over 45 anywhere refuses the whole file, in both the header and the
        // positional layout.
        for (const int v : numbers)
            if (v > 45) {
                out.refusal = text(messages, otherLotteryOver45).arg(lineNumber).arg(v);
                out.draws.clear();
                out.lineOfDraw.clear();
                out.bad.clear();
                return out;
            }

        DrawRecord r;
        r.date = drawdate::fromDate(date);
        for (int i = 0; i < 8; ++i)
            r.numbers[i] = quint8(numbers[i]);
        r.super66 = digits;
        // A non-empty text from DrawRecord::problem makes the line bad and is quoted in its
        // reason.
        if (const QString problem = r.problem(); !problem.isEmpty()) {
            bad(text(messages, notADraw).arg(problem));
            continue;
        }
        // All eight numbers differ: the supplementary numbers are drawn from the balls left.
        bool twice = false;
        // Compares every pair of the eight numbers and stops at the first repeat, so a main 7 and
        // a supplementary 7 report "die Zahl 7 kommt zweimal vor" once.
        for (int a = 0; a < 8 && !twice; ++a)
            for (int b = a + 1; b < 8 && !twice; ++b)
                if (r.numbers[a] == r.numbers[b]) {
                    bad(text(messages, numberTwice).arg(r.numbers[a]));
                    twice = true;
                }
        if (twice)
            continue;
        const qint64 day = qint64(r.date);
        if (lineOfDate.contains(day)) {
            // The same draw twice is harmless; another draw on the same date is not.
            const int earlier = lineOfDate.value(day);
            // Only the numbers are compared. An exact repeat is dropped without a note; a
            // different draw on the same date becomes a bad line naming the first line.
            const int at = int(out.lineOfDraw.indexOf(earlier));
            if (at < 0 || out.draws[at].numbers != r.numbers)
                bad(text(messages, dateTwice).arg(iso(date)).arg(earlier));
            continue;
        }
        lineOfDate.insert(day, lineNumber);
        out.draws.append(r);
        out.lineOfDraw.append(lineNumber);
    }
    // A file whose lines are all bad is refused as having no draw, and its bad lines stay in the
    // result.
    if (out.draws.isEmpty() && !out.refusal)
        out.refusal = text(messages, noDraws);
    return out;
}

// Integer division ignores a trailing fragment of the stored bytes. Only records that are draws
// are indexed, and the first record of each date wins. added is sorted for merged; equal and
// differing keep file order.
Plan plan(const QByteArray &storedBytes, const Parsed &parsed)
{
    Plan p;
    p.bad = parsed.bad;
    QHash<qint64, DrawRecord> stored;
    const qsizetype count = storedBytes.size() / DrawRecord::Size;
    for (qsizetype i = 0; i < count; ++i) {
        const DrawRecord r = DrawRecord::decode(storedBytes.constData() + i * DrawRecord::Size);
        if (r.isDraw() && !stored.contains(qint64(r.date)))
            stored.insert(qint64(r.date), r);
    }
    for (const DrawRecord &offered : parsed.draws) {
        const auto it = stored.constFind(qint64(offered.date));
        if (it == stored.cend()) {
            p.added.append(offered);
            continue;
        }
        // A file without digits says nothing about them.
        const bool sameDigits = !offered.hasSuper66() || offered.super66 == it->super66;
        if (it->numbers == offered.numbers && sameDigits)
            p.equal.append(offered);
        else
            p.differing.append({*it, offered});
    }
    // parse keeps one draw per date, so the dates are distinct and the order is complete.
    std::sort(p.added.begin(), p.added.end(), [](const DrawRecord &a, const DrawRecord &b) { return a.date < b.date; });
    return p;
}

// Makes one pass over the stored records. Before each stored draw, every added draw dated earlier
// is emitted: stored 4 Jan and 11 Jan with an added 8 Jan give 4, 8, 11. Non-draw records are
// copied in place and trigger no insertion.
QByteArray merged(const QByteArray &storedBytes, const Plan &plan, bool replaceDiffering)
{
    QHash<qint64, DrawRecord> replacement;
    if (replaceDiffering)
        for (const Differing &d : plan.differing)
            replacement.insert(qint64(d.stored.date), d.offered);
    QByteArray out;
    out.reserve(storedBytes.size() + plan.added.size() * DrawRecord::Size);
    qsizetype next = 0;   // the next added draw to place
    const qsizetype count = storedBytes.size() / DrawRecord::Size;
    for (qsizetype i = 0; i < count; ++i) {
        const char *bytes = storedBytes.constData() + i * DrawRecord::Size;
        DrawRecord r = DrawRecord::decode(bytes);
        if (r.isDraw()) {
            while (next < plan.added.size() && plan.added[next].date < r.date)
                out += plan.added[next++].encode();
            if (const auto it = replacement.find(qint64(r.date)); it != replacement.end()) {
                DrawRecord changed = *it;
                // The stored digits are kept when the offer brings none.
                if (!changed.hasSuper66())
                    changed.super66 = r.super66;   // a file without digits keeps the stored ones
                out += changed.encode();
                // Erasing the entry leaves any later stored record of the same date copied
                // unchanged.
                replacement.erase(it);   // only the first record of that date
                continue;
            }
        }
        out.append(bytes, DrawRecord::Size);
    }
    // Added draws dated after the last stored draw go at the end, before any fragment.
    while (next < plan.added.size())
        out += plan.added[next++].encode();
    // A trailing fragment stays where it was: at the end.
    out += storedBytes.mid(count * DrawRecord::Size);
    return out;
}

// Writes three counts, then at most listAtMost differing lines, then the bad count and at most
// listAtMost bad lines. When a list is cut, one line gives the rest: 25 bad lines with a limit of
// 20 give 20 lines and "(und 5 weitere)".
QStringList summary(const Plan &plan, const MessageTable &messages, int listAtMost)
{
    QStringList lines;
    lines << text(messages, countAdded).arg(plan.added.size()) << text(messages, countEqual).arg(plan.equal.size())
          << text(messages, countDiffering).arg(plan.differing.size());
    for (qsizetype i = 0; i < plan.differing.size(); ++i) {
        if (i == listAtMost) {
            lines << text(messages, more).arg(plan.differing.size() - listAtMost);
            break;
        }
        const Differing &d = plan.differing[i];
        lines << text(messages, differingLine)
                     .arg(iso(drawdate::toDate(d.stored.date)), numbersText(d.stored), numbersText(d.offered));
    }
    lines << text(messages, countBad).arg(plan.bad.size());
    for (qsizetype i = 0; i < plan.bad.size(); ++i) {
        if (i == listAtMost) {
            lines << text(messages, more).arg(plan.bad.size() - listAtMost);
            break;
        }
        lines << text(messages, badLine).arg(plan.bad[i].line).arg(plan.bad[i].reason);
    }
    return lines;
}

std::optional<Applied> apply(const QString &drawFilePath, const Parsed &parsed, bool replaceDiffering, QString *error,
                             const MessageTable &messages)
{
    DrawFile file(drawFilePath);
    // The lock is taken before the read, so the plan and the write both see the same file
    // contents.
    const auto lock = file.lockForChange(messages);
    if (!lock) {
        *error = file.errorString();
        return std::nullopt;
    }
    QByteArray before;
    if (file.exists()) {
        const auto contents = file.read();
        if (!contents) {
            *error = file.errorString();
            return std::nullopt;
        }
        // With no draw file, before stays empty and every parsed draw is added.
        before = contents->bytes;
    }
    Applied applied;
    applied.plan = plan(before, parsed);
    applied.written = merged(before, applied.plan, replaceDiffering);
    // Identical bytes mean nothing is written or backed up, so the previous backup stays.
    if (applied.written == before)
        return applied;   // nothing to store: the file and its backup stay
    // The backup is written first; if it fails, the draw file is left untouched.
    if (!drawbackup::keep(drawFilePath, before, error))
        return std::nullopt;
    if (!file.writeBytes(applied.written)) {
        *error = file.errorString();
        return std::nullopt;
    }
    return applied;
}

bool undo(const QString &drawFilePath, const QByteArray &written, QString *error, const MessageTable &messages)
{
    DrawFile file(drawFilePath);
    const auto lock = file.lockForChange(messages);
    if (!lock) {
        *error = file.errorString();
        return false;
    }
    const auto contents = file.read();
    // A failed read gets the same "draws changed" message as a changed file, not the file's own
    // error.
    if (!contents || contents->bytes != written) {
        *error = text(messages, undoStale);
        return false;
    }
    // The backup that apply kept becomes the draw file again.
    const auto previous = drawbackup::read(drawFilePath, error);
    if (!previous)
        return false;
    if (!file.writeBytes(*previous)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace zahlora::resultsfile

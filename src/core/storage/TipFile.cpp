/*
 * Reads, checks, writes and names tip files. Writing turns each row into one CR LF line and hands
 * the bytes to atomicfile::write. Reading takes bytes from inputfile::read and has parse() check
 * the first twelve lines and look for NUL bytes. Only then does it split each line into six fields
 * with splitLine() and sheet::normalizeField(). load() joins read() and apply(), so a refused file
 * leaves the sheet untouched.
 */
#include "storage/TipFile.h"

#include "history/DrawDate.h"

#include "files/AtomicFile.h"
#include "files/InputFile.h"
#include "i18n/MessageIndex.h"

#include <QByteArrayView>
#include <QDir>
#include <QList>

namespace zahlora::tipfile {

namespace {

// Fields go out in index order with a comma only between neighbours, so six fields always give
// five commas; no field text is escaped.
QByteArray rowLine(const TipSheet::Row &row)
{
    QByteArray line;
    for (int f = 0; f < TipSheet::Fields; ++f) {
        if (f > 0)
            line += ',';
        line += row[f].toLatin1();
    }
    line += "\r\n";
    return line;
}

// Shared by save() and writeHandover(). writeHandover() passes no message table, so its failure
// text comes from a default-constructed one. *error is set only when error is non-null.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error, const MessageTable &messages = {})
{
    QString reason;
    if (!atomicfile::write(path, bytes, &reason)) {
        if (error)
            *error = messages.message(message::tipFileUnwritable, QStringLiteral("Cannot write the tip file '%1': %2"))
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    return true;
}

// The first `count` lines of the content; a line ends in CR LF, LF or a lone CR. Missing lines
// are not added.
QList<QByteArrayView> firstLines(QByteArrayView content, int count)
{
    QList<QByteArrayView> lines;
    qsizetype pos = 0;
    while (lines.size() < count && pos < content.size()) {
        qsizetype end = pos;
        while (end < content.size() && content[end] != '\n' && content[end] != '\r')
            ++end;
        lines.append(content.sliced(pos, end - pos));
        // CR followed by LF is one break and is skipped as a pair. Example: "1,2\r\n\r3" gives
        // "1,2", "" and "3". A final break starts no empty line, because pos then equals the size
        // and the loop stops.
        if (end < content.size() && content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return lines;
}

// The number (from 1) of the line that holds the byte at offset.
qsizetype lineNumberAt(QByteArrayView content, qsizetype offset)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        // A CR counts only when no LF follows it, so CR LF adds one, at its LF. Example: for
        // "a\r\nb" and offset 3 (the 'b') the result is 2.
        if (content[i] == '\n' || (content[i] == '\r' && (i + 1 >= content.size() || content[i + 1] != '\n')))
            ++line;
    }
    return line;
}

bool isControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Tab is allowed. Bytes from 0x80 up are not controls, since the cast to unsigned char keeps
    // them above 0x7f.
    return (u < 0x20 && c != '\t') || u == 0x7f;
}

// Why a line is not a line of a tip file, or an empty text.
QString lineProblem(QByteArrayView line)
{
    bool comment = false;
    for (char c : line) {
        if (isControl(c))
            return QStringLiteral("holds binary data");
        // After a ':' the rest of the line is a comment, where only control bytes are still
        // refused.
        if (comment)
            continue;
        if (c == ':')
            comment = true;
        else if (!((c >= '0' && c <= '9') || c == ',' || c == ' ' || c == '\t'))
            return QStringLiteral("holds '%1' where only digits, commas and blanks may stand before a ':' comment")
                .arg(QString::fromLatin1(&c, 1));
    }
    return QString();
}

TipSheet::Row fieldsOf(QByteArrayView line)
{
    // Only the first MaxLineLength bytes are split, read as Latin-1; an empty view gives six empty
    // raw fields.
    const TipSheet::Row raw = splitLine(QString::fromLatin1(line.first(qMin<qsizetype>(line.size(), MaxLineLength))));
    TipSheet::Row row;
    for (int f = 0; f < TipSheet::Fields; ++f)
        row[f] = sheet::normalizeField(raw[f]);
    return row;
}

} // namespace

QByteArray format(const TipSheet &sheet)
{
    QByteArray bytes;
    for (const TipSheet::Row &row : sheet.fields)
        bytes += rowLine(row);
    return bytes;
}

QByteArray formatFilledRows(const TipSheet &sheet)
{
    QByteArray bytes;
    for (const TipSheet::Row &row : sheet.fields)
        if (!row[0].isEmpty())
            bytes += rowLine(row);
    return bytes;
}

bool save(const QString &path, const TipSheet &sheet, QString *error, const MessageTable &messages)
{
    return writeAtomically(path, format(sheet), error, messages);
}

TipSheet::Row splitLine(QStringView line)
{
    TipSheet::Row fields;
    QStringView rest = line;
    // Example: "1,2,3:x" puts "1" and "2" in fields 0 and 1, fields 2..4 find no comma and stay
    // empty, and field 5 takes "3". A ':' is cut only from the rest, so one in an earlier field
    // stays in that field's text.
    for (int f = 0; f < TipSheet::Fields - 1; ++f) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0)
            continue; // the field stays empty and the rest is kept whole
        fields[f] = rest.left(comma).toString();
        rest = rest.mid(comma + 1);
    }
    const qsizetype colon = rest.indexOf(u':');
    fields[TipSheet::Fields - 1] = (colon < 0 ? rest : rest.left(colon)).toString();
    return fields;
}

void fill(TipSheet &sheet, const QByteArray &content)
{
    // Unlike parse(), nothing is refused here: a row past the last line gets the fields of an
    // empty line.
    const QList<QByteArrayView> lines = firstLines(content, TipSheet::Rows);
    for (int r = 0; r < TipSheet::Rows; ++r)
        sheet.fields[r] = fieldsOf(r < lines.size() ? lines[r] : QByteArrayView());
}

std::optional<Rows> parse(const QByteArray &bytes, QString *error)
{
    // A byte-order mark that an editor put in front is not part of the first row.
    const QByteArrayView content = bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    // Line numbers in messages count from the first line after a stripped byte-order mark.
    const QList<QByteArrayView> lines = firstLines(content, TipSheet::Rows);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString problem = lineProblem(lines[i]);
        if (!problem.isEmpty()) {
            if (error)
                *error = QStringLiteral("line %1 %2").arg(i + 1).arg(problem);
            return std::nullopt;
        }
    }
    // The line check covers only the first twelve lines. This search covers the whole content, so
    // a NUL after them still refuses the file.
    if (const qsizetype nul = content.indexOf('\0'); nul >= 0) {
        if (error)
            *error = QStringLiteral("line %1 holds binary data").arg(lineNumberAt(content, nul));
        return std::nullopt;
    }
    Rows rows;
    for (qsizetype i = 0; i < lines.size(); ++i)
        rows[static_cast<size_t>(i)] = fieldsOf(lines[i]);
    return rows;
}

std::optional<Rows> read(const QString &path, QString *error, const MessageTable &messages)
{
    // reason carries the inner text of a failed read or of parse(), which the outer message wraps
    // with the file's path.
    QString reason;
    const auto bytes = inputfile::read(path, inputfile::MaxSize, &reason);
    if (!bytes) {
        if (error)
            *error = messages.message(message::tipFileUnreadable, QStringLiteral("Cannot read the tip file '%1': %2"))
                         .arg(QDir::toNativeSeparators(path), reason);
        return std::nullopt;
    }
    auto rows = parse(*bytes, &reason);
    if (!rows && error)
        *error = messages.message(message::notATipFile, QStringLiteral("'%1' is not a tip file: %2"))
                     .arg(QDir::toNativeSeparators(path), reason);
    return rows;
}

void apply(TipSheet &sheet, const Rows &rows)
{
    sheet.clearUnlocked();
    sheet.fields = rows;
}

bool load(const QString &path, TipSheet &sheet, QString *error)
{
    // read() gets no message table here, so its texts come from a default-constructed one.
    const auto rows = read(path, error);
    if (!rows)
        return false;
    apply(sheet, *rows);
    return true;
}

QString proposedName(const QDate &today, const QDate &evaluationDate)
{
    QDate date = today;
    // weekdayNumber counts Sunday as 1. A Wednesday gives the Saturday after it, and a Saturday or
    // a Sunday gives the Wednesday after it. Monday, Tuesday, Thursday and Friday fall back to
    // today.
    switch (drawdate::weekdayNumber(evaluationDate)) {
    case 1: // Sunday
    case 4: // Wednesday
        date = evaluationDate.addDays(3);
        break;
    case 7: // Saturday
        date = evaluationDate.addDays(4);
        break;
    default:
        break;
    }
    return date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".tlt");
}

QString handoverFolderName()
{
    return QStringLiteral("Tipps");
}

QString handoverFileName(const QDate &evaluationDate)
{
    return evaluationDate.addDays(7).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".tlt");
}

bool writeHandover(const QString &home, const TipSheet &sheet, const QDate &evaluationDate, QString *writtenPath,
                   QString *error)
{
    const QDir homeDir(home);
    const QString folder = homeDir.filePath(handoverFolderName());
    // mkpath also succeeds when the folder already exists. This error text comes from no message
    // table.
    if (!homeDir.mkpath(handoverFolderName())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder '%1'").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString path = QDir(folder).filePath(handoverFileName(evaluationDate));
    // A row that holds a number twice is no tip: it is not handed over.
    if (!writeAtomically(path, formatFilledRows(sheet.withoutRepeatedRows()), error))
        return false;
    if (writtenPath)
        *writtenPath = path;
    return true;
}

} // namespace zahlora::tipfile

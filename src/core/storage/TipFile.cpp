#include "storage/TipFile.h"

#include "history/DrawDate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace zahlora::tipfile {

namespace {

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

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot create the tip file '%1': %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write the tip file '%1': %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

// Reads line after line from a device without ever holding more than MaxLineLength characters
// of one line; the rest of an over-long line is passed over.
class LineReader
{
public:
    explicit LineReader(QIODevice &device)
        : m_device(device)
    {
    }

    // false at the end of the input (no more line, not even an empty one).
    bool next(QByteArray &line)
    {
        line.clear();
        bool any = false;
        for (;;) {
            if (m_pos >= m_buffer.size()) {
                if (!refill())
                    return any;
            }
            any = true;
            const char c = m_buffer[m_pos++];
            if (c == '\n')
                return true;
            if (c == '\r') {
                // CR LF or a lone CR ends the line.
                if (m_pos >= m_buffer.size())
                    refill();
                if (m_pos < m_buffer.size() && m_buffer[m_pos] == '\n')
                    ++m_pos;
                return true;
            }
            if (line.size() < MaxLineLength)
                line += c;
        }
    }

    bool failed() const { return m_failed; }

private:
    bool refill()
    {
        m_buffer.resize(64 * 1024);
        qint64 n = m_device.read(m_buffer.data(), m_buffer.size());
        if (n < 0) {
            m_failed = true;
            n = 0;
        }
        m_buffer.resize(n);
        m_pos = 0;
        return n > 0;
    }

    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

void fillRow(TipSheet &sheet, int row, const QByteArray &line)
{
    const TipSheet::Row raw = splitLine(QString::fromLatin1(line));
    for (int f = 0; f < TipSheet::Fields; ++f)
        sheet.fields[row][f] = sheet::normalizeField(raw[f]);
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

bool save(const QString &path, const TipSheet &sheet, QString *error)
{
    return writeAtomically(path, format(sheet), error);
}

TipSheet::Row splitLine(QStringView line)
{
    TipSheet::Row fields;
    QStringView rest = line;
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
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    LineReader reader(buffer);
    for (int r = 0; r < TipSheet::Rows; ++r) {
        QByteArray line;
        reader.next(line);
        fillRow(sheet, r, line);
    }
}

bool load(const QString &path, TipSheet &sheet, QString *error)
{
    sheet.clearUnlocked();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open the tip file '%1': %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    LineReader reader(file);
    for (int r = 0; r < TipSheet::Rows; ++r) {
        QByteArray line;
        reader.next(line);
        if (reader.failed()) {
            if (error)
                *error = QStringLiteral("Cannot read the tip file '%1': %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString());
            return false;
        }
        fillRow(sheet, r, line);
    }
    return true;
}

QString proposedName(const QDate &today, const QDate &evaluationDate)
{
    QDate date = today;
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
    if (!homeDir.mkpath(handoverFolderName())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder '%1'").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString path = QDir(folder).filePath(handoverFileName(evaluationDate));
    if (!writeAtomically(path, formatFilledRows(sheet), error))
        return false;
    if (writtenPath)
        *writtenPath = path;
    return true;
}

} // namespace zahlora::tipfile

#include "DrawSource.h"

#include "files/InputFile.h"
#include "history/DrawCsv.h"
#include "history/DrawFile.h"

#include <QFileInfo>

using zahlora::DrawRecord;

DrawSource::DrawSource(QString path)
    : m_path(std::move(path))
{
}

std::optional<DrawSource::Look> DrawSource::look(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return Look{info.size(), info.fileTime(QFileDevice::FileModificationTime).toUTC(), info.metadataChangeTime().toUTC()};
}

bool DrawSource::refresh(QString *problem, const QDateTime &now)
{
    const std::optional<Look> seen = look(m_path);
    if (!seen) {
        if (!m_missingReported)
            *problem = QStringLiteral("The draws file '%1' is missing.").arg(m_path);
        m_missingReported = true;
        return m_hasDraws;
    }
    m_missingReported = false;
    if (m_hasDraws && *seen == m_loaded)
        return true;
    if (m_refused && *seen == *m_refused)
        return m_hasDraws;
    // A version still being written keeps changing: it is read once it has been quiet for a
    // moment. The first reading does not wait; times in the future cannot be judged and do not
    // hold the reading back either.
    if (m_hasDraws) {
        const qint64 age = std::max(seen->modified, seen->changed).msecsTo(now);
        if (age >= 0 && age < SettleMs)
            return true;
    }
    return load(*seen, problem) || m_hasDraws;
}

bool DrawSource::load(const Look &before, QString *problem)
{
    const auto refuse = [&](const QString &why) {
        *problem = why;
        m_refused = before;
        return false;
    };
    QString reason;
    const std::optional<QByteArray> read = zahlora::inputfile::read(m_path, MaxFileSize, &reason);
    if (!read)
        return refuse(QStringLiteral("Cannot read the draws file '%1': %2").arg(m_path, reason));
    // Changed while it was read: it is read again once it is quiet.
    if (look(m_path) != before)
        return false;

    const QByteArray &bytes = *read;
    QVector<DrawRecord> records;
    QByteArray start = bytes.left(16);
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    if (start.startsWith("date,")) {
        // A CSV is whole only with the line feed of its last line: without it the last line may
        // be cut short and still read as a draw ("...,1,2" of "...,1,23").
        if (!bytes.endsWith('\n'))
            return refuse(QStringLiteral("The draws file '%1' is not usable: its last line has no line feed (it may "
                                         "still be being written).")
                              .arg(m_path));
        const zahlora::drawcsv::ParseResult parsed = zahlora::drawcsv::parse(bytes);
        if (!parsed.ok())
            return refuse(QStringLiteral("The draws file '%1' is not usable: %2").arg(m_path, parsed.errors.first()));
        records = parsed.records;
    } else {
        if (bytes.size() % DrawRecord::Size != 0)
            return refuse(QStringLiteral("The draws file '%1' is not usable: it ends inside a record of %2 bytes.")
                              .arg(m_path)
                              .arg(DrawRecord::Size));
        // A draw file: its draws as every reader takes them, records that are no draws skipped.
        records = zahlora::DrawFile::decodeDraws(bytes);
    }
    QHash<qint64, QVector<DrawRecord>> byDay;
    for (const DrawRecord &r : records)
        if (r.date > 0 && r.date < 3.0e6)
            byDay[static_cast<qint64>(r.date)].append(r);
    m_byDay = std::move(byDay);
    m_count = records.size();
    m_loaded = before;
    m_refused.reset();
    m_hasDraws = true;
    return true;
}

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

bool DrawSource::refresh(QString *problem)
{
    const QFileInfo info(m_path);
    if (!info.isFile()) {
        if (m_size != -2 || !m_loaded) {
            *problem = QStringLiteral("The draws file '%1' is missing.").arg(m_path);
            m_size = -2;
        }
        return m_loaded;
    }
    const QDateTime modified = info.fileTime(QFileDevice::FileModificationTime);
    const QDateTime changed = info.metadataChangeTime();
    if (m_loaded && modified == m_modified && changed == m_changed && info.size() == m_size)
        return true;
    m_modified = modified;
    m_changed = changed;
    m_size = info.size();
    return load(problem) || m_loaded;
}

bool DrawSource::load(QString *problem)
{
    // Through the checked reader: a regular file of a sane size, never a FIFO that would hang.
    QString reason;
    const auto read = zahlora::inputfile::read(m_path, zahlora::inputfile::MaxSize, &reason);
    if (!read) {
        *problem = QStringLiteral("Cannot read the draws file '%1': %2").arg(m_path, reason);
        return false;
    }
    const QByteArray &bytes = *read;
    QVector<DrawRecord> records;
    QByteArray start = bytes.left(16);
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    if (start.startsWith("date,")) {
        const zahlora::drawcsv::ParseResult parsed = zahlora::drawcsv::parse(bytes);
        if (!parsed.ok()) {
            *problem = QStringLiteral("The draws file '%1' is not usable: %2").arg(m_path, parsed.errors.first());
            return false;
        }
        records = parsed.records;
    } else {
        // A draw file: its draws as every reader takes them, records that are no draws skipped.
        records = zahlora::DrawFile::decodeDraws(bytes);
    }
    QHash<qint64, QVector<DrawRecord>> byDay;
    for (const DrawRecord &r : records)
        if (r.date > 0 && r.date < 3.0e6)
            byDay[static_cast<qint64>(r.date)].append(r);
    m_byDay = std::move(byDay);
    m_count = records.size();
    m_loaded = true;
    return true;
}

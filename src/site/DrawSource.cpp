#include "DrawSource.h"

#include "history/DrawCsv.h"

#include <QFile>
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
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("Cannot read the draws file '%1': %2").arg(m_path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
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
        const qsizetype count = bytes.size() / DrawRecord::Size;
        records.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            records.append(DrawRecord::decode(bytes.constData() + i * DrawRecord::Size));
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

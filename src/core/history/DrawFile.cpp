#include "history/DrawFile.h"

#include "files/AtomicFile.h"
#include "files/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zahlora {

DrawFile::DrawFile(QString path)
    : m_path(std::move(path))
{
}

bool DrawFile::fail(const QString &what, const QString &reason)
{
    m_error = QStringLiteral("%1 '%2': %3").arg(what, QDir::toNativeSeparators(m_path), reason);
    return false;
}

bool DrawFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

qint64 DrawFile::recordCount() const
{
    return QFileInfo(m_path).size() / DrawRecord::Size;
}

std::optional<QVector<DrawRecord>> DrawFile::readAll()
{
    m_skipped = 0;
    QString reason;
    const auto bytes = inputfile::read(m_path, inputfile::MaxSize, &reason);
    if (!bytes) {
        fail(QStringLiteral("Cannot read the draw file"), reason);
        return std::nullopt;
    }
    m_error.clear();
    const qsizetype count = bytes->size() / DrawRecord::Size;
    QVector<DrawRecord> records;
    records.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const DrawRecord record = DrawRecord::decode(bytes->constData() + i * DrawRecord::Size);
        if (record.isDraw())
            records.append(record);
        else
            ++m_skipped;
    }
    return records;
}

std::optional<DrawRecord> DrawFile::readAt(qint64 index, qint64 *actualIndex)
{
    const auto records = readAll();
    if (!records || records->isEmpty())
        return std::nullopt;
    const qint64 at = qBound<qint64>(0, index, records->size() - 1);
    if (actualIndex)
        *actualIndex = at;
    return records->at(at);
}

bool DrawFile::append(const QVector<DrawRecord> &records)
{
    QByteArray bytes;
    if (QFileInfo::exists(m_path)) {
        QString reason;
        const auto old = inputfile::read(m_path, inputfile::MaxSize, &reason);
        if (!old)
            return fail(QStringLiteral("Cannot read the draw file"), reason);
        bytes = old->left(old->size() / DrawRecord::Size * DrawRecord::Size);
    }
    for (const DrawRecord &r : records)
        bytes += r.encode();
    return replaceWith(bytes);
}

bool DrawFile::createEmpty()
{
    return replaceWith(QByteArray());
}

bool DrawFile::rewrite(const QVector<DrawRecord> &records)
{
    QByteArray bytes;
    bytes.reserve(records.size() * DrawRecord::Size);
    for (const DrawRecord &r : records)
        bytes += r.encode();
    return replaceWith(bytes);
}

bool DrawFile::replaceWith(const QByteArray &bytes)
{
    QString reason;
    if (!atomicfile::write(m_path, bytes, &reason))
        return fail(QStringLiteral("Cannot write the draw file"), reason);
    m_error.clear();
    return true;
}

bool DrawFile::isSameFile(const QString &path) const
{
    return atomicfile::sameFile(m_path, path);
}

bool DrawFile::remove()
{
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.remove())
        return fail(QStringLiteral("Cannot delete the draw file"), file.errorString());
    return true;
}

DrawFile::Conversion DrawFile::convertLegacy(const QString &home, QString *error)
{
    const QDir dir(home);
    DrawFile target(dir.filePath(defaultFileName()));
    if (target.exists())
        return Conversion::NotNeeded;
    const QString legacyPath = dir.filePath(legacyFileName());
    if (!QFileInfo::exists(legacyPath))
        return Conversion::NoHistory;
    QString reason;
    const auto legacyBytes = inputfile::read(legacyPath, inputfile::MaxSize, &reason);
    if (!legacyBytes) {
        if (error)
            *error = QStringLiteral("Cannot read '%1': %2").arg(QDir::toNativeSeparators(legacyPath), reason);
        return Conversion::Failed;
    }
    const QByteArray &bytes = *legacyBytes;
    QVector<DrawRecord> records;
    const qsizetype count = bytes.size() / DrawRecord::LegacySize;
    records.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        records.append(DrawRecord::decodeLegacy(bytes.constData() + i * DrawRecord::LegacySize));
    if (!target.rewrite(records)) {
        if (error)
            *error = target.errorString();
        return Conversion::Failed;
    }
    return Conversion::Converted;
}

} // namespace zahlora

#include "history/DrawFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Cannot open the draw file"), file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        fail(QStringLiteral("Cannot read the draw file"), file.errorString());
        return std::nullopt;
    }
    const qsizetype count = bytes.size() / DrawRecord::Size;
    QVector<DrawRecord> records;
    records.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        records.append(DrawRecord::decode(bytes.constData() + i * DrawRecord::Size));
    return records;
}

std::optional<DrawRecord> DrawFile::readAt(qint64 index, qint64 *actualIndex)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Cannot open the draw file"), file.errorString());
        return std::nullopt;
    }
    const qint64 count = file.size() / DrawRecord::Size;
    if (count == 0) {
        m_error.clear();
        return std::nullopt;
    }
    const qint64 at = qBound<qint64>(0, index, count - 1);
    char buffer[DrawRecord::Size];
    if (!file.seek(at * DrawRecord::Size) || file.read(buffer, DrawRecord::Size) != DrawRecord::Size) {
        fail(QStringLiteral("Cannot read the draw file"), file.errorString());
        return std::nullopt;
    }
    if (actualIndex)
        *actualIndex = at;
    return DrawRecord::decode(buffer);
}

bool DrawFile::append(const QVector<DrawRecord> &records)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite))
        return fail(QStringLiteral("Cannot open the draw file"), file.errorString());
    const qint64 end = file.size() / DrawRecord::Size * DrawRecord::Size;
    if (!file.seek(end))
        return fail(QStringLiteral("Cannot write the draw file"), file.errorString());
    for (const DrawRecord &r : records) {
        if (file.write(r.encode()) != DrawRecord::Size)
            return fail(QStringLiteral("Cannot write the draw file"), file.errorString());
    }
    if (file.size() > file.pos() && !file.resize(file.pos()))
        return fail(QStringLiteral("Cannot write the draw file"), file.errorString());
    if (!file.flush())
        return fail(QStringLiteral("Cannot write the draw file"), file.errorString());
    return true;
}

bool DrawFile::createEmpty()
{
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Cannot create the draw file"), file.errorString());
    return true;
}

bool DrawFile::rewrite(const QVector<DrawRecord> &records)
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write the draw file"), file.errorString());
    for (const DrawRecord &r : records) {
        if (file.write(r.encode()) != DrawRecord::Size) {
            file.cancelWriting();
            return fail(QStringLiteral("Cannot write the draw file"), file.errorString());
        }
    }
    if (!file.commit())
        return fail(QStringLiteral("Cannot replace the draw file"), file.errorString());
    return true;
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
    QFile legacy(dir.filePath(legacyFileName()));
    if (!legacy.exists())
        return Conversion::NoHistory;
    if (!legacy.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open '%1': %2")
                         .arg(QDir::toNativeSeparators(legacy.fileName()), legacy.errorString());
        return Conversion::Failed;
    }
    const QByteArray bytes = legacy.readAll();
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

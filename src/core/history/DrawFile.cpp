/*
 * Reads and writes the binary draw file, a sequence of fixed-size records, and converts files in
 * the older record layout. Every read goes through inputfile::read with its size limit. Every
 * write goes through writeBytes(), which refuses over-large content and writes atomically.
 * Failures go through fail(), which keeps the reason and a translated message. Changes that must
 * not interleave with another copy of the program call lockForChange() first and keep the returned
 * lock alive across their read and write. read() keeps the raw bytes next to the decoded draws, so
 * callers can rewrite the file byte for byte.
 */
#include "history/DrawFile.h"

#include "files/AtomicFile.h"
#include "files/FileLock.h"
#include "files/InputFile.h"
#include "i18n/MessageIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zahlora {

DrawFile::DrawFile(QString path, MessageTable messages)
    : m_path(std::move(path))
    , m_messages(std::move(messages))
{
}

// Sets both error texts and returns false, so a failing call can end with return fail(...). %1 is
// the native path and %2 the reason.
bool DrawFile::fail(int what, const char *english, const QString &reason)
{
    m_reason = reason;
    m_error = m_messages.message(what, QString::fromLatin1(english)).arg(QDir::toNativeSeparators(m_path), reason);
    return false;
}

QString DrawFile::busyText(const QString &path, const MessageTable &messages)
{
    return messages
        .message(message::historyBusy,
                 QStringLiteral("The draw file '%1' is busy: another copy of the program is changing it. "
                                "Nothing was changed; please try again in a moment."))
        .arg(QDir::toNativeSeparators(path));
}

// The lock is held while the returned pointer lives. On Busy or Failed, null comes back with
// m_error set.
std::unique_ptr<FileLock> DrawFile::lockForChange(const MessageTable &messages)
{
    auto lock = std::make_unique<FileLock>(m_path);
    switch (lock->acquire()) {
    case FileLock::Result::Held:
        return lock;
    case FileLock::Result::Busy:
        m_reason = busyText(m_path, messages);
        m_error = m_reason;
        return nullptr;
    case FileLock::Result::Failed:
        fail(message::drawFileUnchangeable, "Cannot change the draw file '%1': %2", lock->failureReason());
        return nullptr;
    }
    // Reached only for a result outside the three cases.
    return nullptr;
}

bool DrawFile::createIfMissing(const MessageTable &messages)
{
    const auto lock = lockForChange(messages);
    if (!lock)
        return false;
    // Checked under the lock, so an existing file is never rewritten and two copies create it
    // once.
    return exists() || createEmpty();
}

bool DrawFile::replaceAll(const QVector<DrawRecord> &records, const MessageTable &messages)
{
    const auto lock = lockForChange(messages);
    return lock && rewrite(records);
}

bool DrawFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

qint64 DrawFile::recordCount() const
{
    // Counts whole records by file size, damaged ones too; a trailing fragment is not counted.
    return QFileInfo(m_path).size() / DrawRecord::Size;
}

QVector<DrawRecord> DrawFile::decodeDraws(const QByteArray &bytes, qint64 *skipped)
{
    // A trailing fragment shorter than a record is neither decoded nor counted in skipped.
    const qsizetype count = bytes.size() / DrawRecord::Size;
    QVector<DrawRecord> draws;
    draws.reserve(count);
    qint64 others = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const DrawRecord record = DrawRecord::decode(bytes.constData() + i * DrawRecord::Size);
        if (record.isDraw())
            draws.append(record);
        else
            ++others;
    }
    if (skipped)
        *skipped = others;
    return draws;
}

std::optional<DrawFile::Contents> DrawFile::read()
{
    // Reset first, so a failed read leaves no count from an earlier one.
    m_skipped = 0;
    QString reason;
    auto bytes = inputfile::read(m_path, inputfile::MaxSize, &reason);
    if (!bytes) {
        fail(message::drawFileUnreadable, "Cannot read the draw file '%1': %2", reason);
        return std::nullopt;
    }
    m_error.clear();
    m_reason.clear();
    Contents contents;
    contents.bytes = std::move(*bytes);
    contents.draws = decodeDraws(contents.bytes, &contents.skipped);
    m_skipped = contents.skipped;
    return contents;
}

std::optional<QVector<DrawRecord>> DrawFile::readAll()
{
    auto contents = read();
    if (!contents)
        return std::nullopt;
    return std::move(contents->draws);
}

std::optional<DrawRecord> DrawFile::readAt(qint64 index, qint64 *actualIndex)
{
    const auto records = readAll();
    if (!records || records->isEmpty())
        return std::nullopt;
    // The index is clamped into the draws read: 99 with 10 draws gives 9, and -1 gives 0.
    // actualIndex reports the index used.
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
            return fail(message::drawFileUnreadable, "Cannot read the draw file '%1': %2", reason);
        // Drops a trailing fragment, so the new records start on a record boundary; a missing file
        // starts empty.
        bytes = old->left(old->size() / DrawRecord::Size * DrawRecord::Size);
    }
    for (const DrawRecord &r : records)
        bytes += r.encode();
    return writeBytes(bytes);
}

bool DrawFile::createEmpty()
{
    return writeBytes(QByteArray());
}

bool DrawFile::rewrite(const QVector<DrawRecord> &records)
{
    QByteArray bytes;
    bytes.reserve(records.size() * DrawRecord::Size);
    for (const DrawRecord &r : records)
        bytes += r.encode();
    return writeBytes(bytes);
}

bool DrawFile::writeBytes(const QByteArray &bytes)
{
    // A file the readers refuse would lose every draw in it, the ones written before included.
    if (bytes.size() > inputfile::MaxSize)
        return fail(message::drawFileUnwritable, "Cannot write the draw file '%1': %2",
                    QStringLiteral("it would grow beyond %1, more than any reader takes; nothing was written")
                        .arg(inputfile::sizeText(inputfile::MaxSize)));
    QString reason;
    if (!atomicfile::write(m_path, bytes, &reason))
        return fail(message::drawFileUnwritable, "Cannot write the draw file '%1': %2", reason);
    // A success clears the texts of an earlier failure.
    m_error.clear();
    m_reason.clear();
    return true;
}

bool DrawFile::isSameFile(const QString &path) const
{
    return atomicfile::sameFile(m_path, path);
}

bool DrawFile::remove()
{
    QFile file(m_path);
    // A missing file counts as removed.
    if (!file.exists())
        return true;
    if (!file.remove())
        return fail(message::drawFileUndeletable, "Cannot delete the draw file '%1': %2", file.errorString());
    return true;
}

DrawFile::Conversion DrawFile::convertLegacy(const QString &home, QString *error, const MessageTable &messages)
{
    const QDir dir(home);
    DrawFile target(dir.filePath(defaultFileName()));
    // Checked first without the lock, so an already converted home returns at once; the lock is
    // taken only when there is a file to convert.
    if (target.exists())
        return Conversion::NotNeeded;
    const QString legacyPath = dir.filePath(legacyFileName());
    if (!QFileInfo::exists(legacyPath))
        return Conversion::NoHistory;
    // Two copies starting together convert once: the second finds the converted file.
    const auto lock = target.lockForChange(messages);
    if (!lock) {
        if (error)
            *error = target.errorString();
        return Conversion::Failed;
    }
    if (target.exists())
        return Conversion::NotNeeded;
    QString reason;
    const auto legacyBytes = inputfile::read(legacyPath, inputfile::MaxSize, &reason);
    if (!legacyBytes) {
        if (error)
            *error = QStringLiteral("Cannot read '%1': %2").arg(QDir::toNativeSeparators(legacyPath), reason);
        return Conversion::Failed;
    }
    const QByteArray &bytes = *legacyBytes;
    // Byte for byte: a record that is no draw stays what it was, for verify to show.
    QByteArray converted;
    const qsizetype count = bytes.size() / DrawRecord::LegacySize;
    converted.reserve(count * DrawRecord::Size);
    // Each legacy record is copied as it is and padded with zero bytes to the current record size;
    // a trailing legacy fragment is dropped.
    for (qsizetype i = 0; i < count; ++i)
        converted += bytes.mid(i * DrawRecord::LegacySize, DrawRecord::LegacySize)
                     + QByteArray(DrawRecord::Size - DrawRecord::LegacySize, '\0');
    if (!target.writeBytes(converted)) {
        if (error)
            *error = target.errorString();
        return Conversion::Failed;
    }
    return Conversion::Converted;
}

} // namespace zahlora

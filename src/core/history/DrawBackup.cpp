/*
 * Keeps one backup beside the draw file, at its path plus ".bak". The backup is written through
 * the atomic writer and read back through the size-limited reader with inputfile::MaxSize. Both
 * keep and read dereference error on failure without a check, so callers pass a non-null pointer.
 */
#include "history/DrawBackup.h"

#include "files/AtomicFile.h"
#include "files/InputFile.h"

namespace zahlora::drawbackup {

QString path(const QString &drawFilePath)
{
    return drawFilePath + QStringLiteral(".bak");
}

bool keep(const QString &drawFilePath, const QByteArray &previous, QString *error)
{
    QString reason;
    if (atomicfile::write(path(drawFilePath), previous, &reason))
        return true;
    *error = QStringLiteral("%1: %2").arg(path(drawFilePath), reason);
    return false;
}

std::optional<QByteArray> read(const QString &drawFilePath, QString *error)
{
    QString reason;
    auto bytes = inputfile::read(path(drawFilePath), inputfile::MaxSize, &reason);
    if (!bytes)
        *error = QStringLiteral("%1: %2").arg(path(drawFilePath), reason);
    // On failure bytes is already nullopt, so it is returned unchanged after *error is set.
    return bytes;
}

} // namespace zahlora::drawbackup

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zahlora::drawbackup {

// The draw file as it was before a change that the player may take back (a rebuild or an import),
// kept beside it as "ZahlenAU.dat.bak" until the next such change replaces it.
QString path(const QString &drawFilePath);

// Writes `previous` as the backup through the atomic writer; false with *error when it cannot.
// The caller holds the draw file's lock.
bool keep(const QString &drawFilePath, const QByteArray &previous, QString *error);

// The backup's bytes; nullopt with *error when there is none or it cannot be read.
std::optional<QByteArray> read(const QString &drawFilePath, QString *error);

} // namespace zahlora::drawbackup

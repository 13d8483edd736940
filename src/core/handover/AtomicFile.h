#pragma once

#include <QByteArray>
#include <QString>

namespace zahlora::handover {

// Replaces the file at path with bytes, or leaves it as it was. QSaveFile::commit() alone can
// report a full disk as success for a small file (the data is written only inside commit()),
// so the buffer is flushed and the error state checked before the commit. The folder must exist.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace zahlora::handover

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

namespace zahlora::inputfile {

// No file the program reads (draw file, tip file, CSV, number list, language file) is anywhere
// near this size; a larger one is refused instead of being read into memory.
inline constexpr qint64 MaxSize = 64 * 1024 * 1024;

// Opens an existing regular file for reading. A device, a FIFO, a socket or a folder is refused
// without being opened in a way that could block, and so is a file larger than maxSize. On
// failure returns false with *reason in plain words.
bool open(QFile &file, const QString &path, qint64 maxSize = MaxSize, QString *reason = nullptr);

// The whole content of a regular file of at most maxSize bytes; nullopt and *reason otherwise.
std::optional<QByteArray> read(const QString &path, qint64 maxSize = MaxSize, QString *reason = nullptr);

// "64 MiB", "64 KiB": a size limit as messages show it.
QString sizeText(qint64 bytes);

} // namespace zahlora::inputfile

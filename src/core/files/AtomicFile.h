#pragma once

#include <QByteArray>
#include <QString>

namespace zahlora::atomicfile {

// The one way the program replaces a file: the new content goes into a temporary file beside
// the target, is flushed and checked, and only then renamed over the target. On any failure the
// temporary file is removed, the target stays exactly as it was (or is not created), false is
// returned and *reason holds the system's own words ("No space left on device", "File too
// large", "Permission denied").
//
// QSaveFile::commit() alone is not enough: it reports success when the last buffered write
// fails, because a small file is only written inside commit(). Flushing first turns that into
// a reported error.
bool write(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// Whether the two paths name the same file: after making them absolute, resolving "." and
// "..", following symbolic links (also one whose target does not exist yet, which a write
// would create) and, where both exist, comparing the file itself (a hard link is the same file).
bool sameFile(const QString &a, const QString &b);

} // namespace zahlora::atomicfile

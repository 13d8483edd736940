#pragma once

#include <QByteArray>
#include <QString>

namespace zahlora::atomicfile {

// The one way the program replaces a file: the new content goes into a temporary file beside
// the target, is written, synced and checked, and only then renamed over the target. On any
// failure the temporary file is removed, the target stays exactly as it was (or is not created),
// false is returned and *reason holds the system's own words ("No space left on device", "File
// too large", "Permission denied").
//
// Only a regular file is replaced: a FIFO, a device, a socket or a folder where the file (or the
// file a symbolic link leads to) should be is refused with a reason and left as it is.
//
// The temporary file is named after the target: its name, "~zahlora-" and six letters or digits.
// A write that was killed between writing and renaming leaves it behind; the next write of the
// same file removes it (but never one that a running write still holds).
bool write(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// Whether the two paths name the same file: after making them absolute, resolving "." and
// "..", following symbolic links (also one whose target does not exist yet, which a write
// would create) and, where both exist, comparing the file itself (a hard link is the same file).
bool sameFile(const QString &a, const QString &b);

// Whether `name` is the name of a temporary file that write() makes for a file named `target`
// (both without their folder).
bool isTemporaryName(const QString &name, const QString &target);

// write() that calls `beforeRename` with the temporary file's path once it is written and synced,
// right before the rename: where a test ends the process to leave what a killed write leaves.
bool writeCalling(const QString &path, const QByteArray &bytes, QString *reason,
                  void (*beforeRename)(const QString &temporaryPath));

} // namespace zahlora::atomicfile

#pragma once

#include "history/DrawRecord.h"

#include <QString>
#include <QVector>

#include <optional>

namespace zahlora {

// The draw history on disk: a headerless sequence of 24-byte records, oldest first. Every
// operation opens the file, does its work and closes it again; nothing is cached.
// Operations report failure by their result and leave a readable message in errorString().
class DrawFile
{
public:
    static QString defaultFileName() { return QStringLiteral("ZahlenAU.dat"); }
    static QString legacyFileName() { return QStringLiteral("Zahlen.dat"); }

    explicit DrawFile(QString path);

    const QString &path() const { return m_path; }
    QString errorString() const { return m_error; }

    bool exists() const;

    // Number of whole records; a trailing fragment shorter than a record is not counted.
    qint64 recordCount() const;

    // Reads every record in file order. A missing or unreadable file is an error.
    std::optional<QVector<DrawRecord>> readAll();

    // The record at index, or the last one when the index lies beyond the end (an index below 0
    // gives record 0). *actualIndex receives the index of the record returned. Empty file: nullopt.
    std::optional<DrawRecord> readAt(qint64 index, qint64 *actualIndex = nullptr);

    // Appends records at the end, creating the file when it does not exist. A trailing fragment
    // is overwritten so that the new records start on a record boundary.
    bool append(const QVector<DrawRecord> &records);

    // Creates the file empty, or truncates it.
    bool createEmpty();

    // Replaces the file with exactly these records. The new content is written beside the file
    // and renamed over it, so at every moment either the old or the new file is whole.
    bool rewrite(const QVector<DrawRecord> &records);

    // Deletes the file when it exists.
    bool remove();

    enum class Conversion { NotNeeded, Converted, NoHistory, Failed };
    // Converts the older 16-byte "Zahlen.dat" in home into "ZahlenAU.dat" once: only when the
    // new file is missing and the old one exists. The old file is left in place.
    static Conversion convertLegacy(const QString &home, QString *error = nullptr);

private:
    bool fail(const QString &what, const QString &reason);

    QString m_path;
    QString m_error;
};

} // namespace zahlora

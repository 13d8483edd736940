#pragma once

#include "files/FileLock.h"
#include "history/DrawRecord.h"
#include "i18n/MessageTable.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>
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

    // `messages` words the errors (English without a table).
    explicit DrawFile(QString path, MessageTable messages = {});

    const QString &path() const { return m_path; }
    QString errorString() const { return m_error; }

    bool exists() const;

    // Number of whole records; a trailing fragment shorter than a record is not counted.
    qint64 recordCount() const;

    // The file as the checked reader gives it: its bytes, and its draws in file order.
    struct Contents
    {
        QByteArray bytes;              // the file as read, every record and a trailing fragment
        QVector<DrawRecord> draws;     // decodeDraws(bytes)
        qint64 skipped = 0;            // whole records that are no draws
    };

    // The one reader of the draw file: every reader of the program (the window, zahlora-cli, the
    // statistics, the analyses, the rewrites, the site) takes the file through it. Only a regular
    // file of at most inputfile::MaxSize bytes is read; a missing or unreadable file, a FIFO, a
    // device, a folder or a larger file is an error, without waiting for data.
    std::optional<Contents> read();

    // Reads every draw in file order: read()'s draws. A record that is not a draw
    // (DrawRecord::problem(): a date that is no day of 1900..2100, 0 included, a number outside
    // 1..45, a main number twice, a digit above 9) is skipped and counted in skippedRecords().
    std::optional<QVector<DrawRecord>> readAll();
    // The records the last read(), readAll() or readAt() skipped.
    qint64 skippedRecords() const { return m_skipped; }
    // The system's reason of the last failure, without the path ("No such file or directory").
    QString failureReason() const { return m_reason; }

    // This is the one place where the bytes of a draw file become draws: the whole records that
    // are draws, in order; *skipped counts the others. A trailing fragment is no record.
    static QVector<DrawRecord> decodeDraws(const QByteArray &bytes, qint64 *skipped = nullptr);

    // The draw at index among the draws readAll() gives, or the last one when the index lies
    // beyond the end (an index below 0 gives the first). *actualIndex receives the index of the
    // draw returned. No draws: nullopt.
    std::optional<DrawRecord> readAt(qint64 index, qint64 *actualIndex = nullptr);

    // Every change of the draw file is one read-change-write under its lock, the lock file
    // "ZahlenAU.dat.lock" beside it: entry, deletion, the update's store step, the rebuild's
    // final write, the CSV import, the conversion of the older file and the first copy of the
    // installed draw file. So two copies of the program (two windows, a window and zahlora-cli)
    // never write from the same old content. A second writer waits FileLock::waitTime() and
    // then gives up with busyText(): nothing is changed.
    //
    // The lock for one change; nullptr with errorString() set when it cannot be had (busy, or
    // no lock file can be made beside the draw file). The writers below (append, createEmpty,
    // rewrite, writeBytes) take no lock themselves: their callers hold this one.
    std::unique_ptr<FileLock> lockForChange(const MessageTable &messages = {});
    // "The draw file ... is busy": another copy of the program is changing it. English without
    // a table; %1 of the message is the file's path.
    static QString busyText(const QString &path, const MessageTable &messages = {});

    // Under the lock: creates the file empty when it does not exist (an existing file, one that
    // another copy made a moment ago included, stays as it is).
    bool createIfMissing(const MessageTable &messages = {});
    // Under the lock: replaces the file with exactly these records (the CSV import, the end of a
    // rebuild).
    bool replaceAll(const QVector<DrawRecord> &records, const MessageTable &messages = {});

    // Appends records at the end, creating the file when it does not exist. A trailing fragment
    // is overwritten so that the new records start on a record boundary. The records already in
    // the file are kept byte for byte, and the file is replaced atomically as by rewrite().
    bool append(const QVector<DrawRecord> &records);

    // Creates the file empty, or replaces it by an empty one.
    bool createEmpty();

    // Replaces the file with exactly these records. The new content is written beside the file
    // and renamed over it, so at every moment either the old or the new file is whole.
    bool rewrite(const QVector<DrawRecord> &records);

    // Replaces the file with these bytes as they are (records that are no draws included), in
    // the same way. Every write of the draw file ends here: content larger than the readers take
    // (inputfile::MaxSize) is refused and the file stays as it was.
    bool writeBytes(const QByteArray &bytes);

    // Deletes the file when it exists.
    bool remove();

    // Whether writing to `path` would write onto this draw file: the same file reached through
    // a relative path, "..", a symbolic link or a hard link. Used to refuse any output (CSV,
    // tip file, printout) that would overwrite the history.
    bool isSameFile(const QString &path) const;

    enum class Conversion { NotNeeded, Converted, NoHistory, Failed };
    // Converts the older 16-byte "Zahlen.dat" in home into "ZahlenAU.dat" once: only when the
    // new file is missing and the old one exists. Every record is copied as it is, followed by
    // six digits 0 and the two reserved bytes; the old file is left in place.
    // Holds the lock while it converts.
    static Conversion convertLegacy(const QString &home, QString *error = nullptr, const MessageTable &messages = {});

private:
    // `what` is a message of the table: %1 the path, %2 the reason.
    bool fail(int what, const char *english, const QString &reason);

    QString m_path;
    MessageTable m_messages;
    QString m_error;
    QString m_reason;
    qint64 m_skipped = 0;
};

} // namespace zahlora

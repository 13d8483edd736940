#pragma once

#include "history/DrawDate.h"
#include "history/DrawRecord.h"
#include "i18n/MessageTable.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

namespace zahlora::drawentry {

// What the entry dialog opens with: the first stored draw of the chosen date, else the newest
// draw; on an empty history the chosen date and no numbers. `returnDate` is where the window
// goes back to after the entry (the date of the draw found; the chosen date on an empty history).
struct Prefill
{
    QDate date;
    std::array<int, 8> numbers{};      // 0 = empty
    std::array<QString, 6> digits;     // decimal text per Super 66 field ("" on an empty history)
    QDate returnDate;
    bool found = false;                // a draw of the chosen date was found
};
Prefill prefill(const QVector<DrawRecord> &records, const QDate &chosen);

// What the user confirmed in the dialog (or typed on the command line).
struct Entry
{
    QDate date;
    std::array<int, 8> numbers{};      // six main numbers, first and second supplementary
    std::array<QString, 6> digits;     // the six Super 66 fields as typed
};

// Checks an entry and builds the record: a date from 1 January 1900 to 31 December 2100, all
// eight numbers 1..45 (the readers skip a record with anything else), six different main numbers,
// each digit field a number 0..9 (an empty field counts as 0). The main numbers are sorted
// ascending; the supplementary numbers keep their places. nullopt with *error when the entry is
// refused, in the language of `messages` (English without a table).
std::optional<DrawRecord> makeRecord(const Entry &entry, QString *error, const MessageTable &messages = {});

enum class Placement { Appended, Inserted, Replaced };

// The rewrites work on the bytes of the draw file, so that each changes only what it is about:
// every record of another date stays byte for byte, one that is no draw (a damaged date, a number
// 0, reserved bytes that are not 0) included, and so does a trailing fragment.

// The file after an entry: appended when the new draw is later than the newest stored draw and
// no record holds its date (a trailing fragment is overwritten, as DrawFile::append does),
// otherwise merged in date order:
// written before the first record dated on or after it, replacing every record of the same date.
// A merge drops stored records dated on a Wednesday before 4 June 1986 (there were no Wednesday
// draws then). The placement is Replaced whenever the file held a record of the entered date
// (a damaged one, or one of those Wednesdays, too), Inserted when it held none.
struct MergedBytes
{
    QByteArray bytes;
    Placement placement = Placement::Appended;
};
MergedBytes mergeInto(const QByteArray &fileBytes, const DrawRecord &entered);

// The file without the records of a date; `removed` counts them (damaged ones of that date too).
struct RemovedBytes
{
    QByteArray bytes;
    int removed = 0;
};
RemovedBytes removeDate(const QByteArray &fileBytes, const QDate &date);

// mergeInto() on the draws of a history, for callers that hold draws rather than a file.
struct Merge
{
    QVector<DrawRecord> records;
    Placement placement = Placement::Appended;
};
Merge merge(const QVector<DrawRecord> &records, const DrawRecord &entered);

// Writes an entry into the draw file: one read, mergeInto(), one atomic write, all under the
// draw file's lock (DrawFile::lockForChange). A missing draw file is created; an existing one is
// read through the checked reader. False with *error when it cannot be read or written, or
// another copy of the program held the lock for the whole wait (DrawFile::busyText, in the
// language of `messages`); the file is then as it was.
bool enter(const QString &drawFilePath, const DrawRecord &entered, Placement *placement, QString *error,
           const MessageTable &messages = {});

// Deletes every record of the date: one read, removeDate(), one atomic write, under the lock.
// *removed gets the number of records deleted; a date without records leaves the file untouched.
bool deleteDate(const QString &drawFilePath, const QDate &date, int *removed, QString *error,
                const MessageTable &messages = {});

// The rebuild's question: caption and text of the Yes/No box, the date as `locale` writes it
// with the year in full. German without a table.
QString rebuildCaption(const MessageTable &messages = {});
QString rebuildQuestion(const QDate &from, const MessageTable &messages = {},
                        const QLocale &locale = drawdate::germanLocale());
// The question of the rebuild that keeps the draws before its date: how many stored draws it
// fetches anew (`fetchedAnew`) and under which name the previous file stays.
QString rebuildKeepingQuestion(const QDate &from, int fetchedAnew, const MessageTable &messages = {},
                               const QLocale &locale = drawdate::germanLocale());
// Added to the reason of a refused manual entry; German without a table.
QString notStoredText(const MessageTable &messages = {});

} // namespace zahlora::drawentry

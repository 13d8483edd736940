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

// Checks an entry and builds the record: all eight numbers 1..45 (the readers skip a record with
// anything else), six different main numbers, each digit field a number 0..9 (an empty field
// counts as 0). The main numbers are sorted ascending; the supplementary numbers keep their
// places. nullopt with *error when the entry is refused, in the language of `messages`
// (English without a table).
std::optional<DrawRecord> makeRecord(const Entry &entry, QString *error, const MessageTable &messages = {});

enum class Placement { Appended, Inserted, Replaced };

// The history after an entry: appended when the new draw is later than the newest stored one,
// otherwise merged in date order, replacing every draw of the same date. A merge drops stored
// Wednesday draws dated before 4 June 1986 (they were never drawn).
struct Merge
{
    QVector<DrawRecord> records;
    Placement placement = Placement::Appended;
};
Merge merge(const QVector<DrawRecord> &records, const DrawRecord &entered);

// Writes an entry into the draw file: an append, or a rewrite of the whole file through the
// atomic replacement. A missing draw file is created. False with *error on a write failure
// (the file is then as it was).
bool enter(const QString &drawFilePath, const DrawRecord &entered, Placement *placement, QString *error);

// Deletes every draw of the date through the atomic replacement. *removed gets the number of
// draws deleted; a date without draws leaves the file untouched.
bool deleteDate(const QString &drawFilePath, const QDate &date, int *removed, QString *error);

// The rebuild's question: caption and text of the Yes/No box, the date as `locale` writes it
// with the year in full. German without a table.
QString rebuildCaption(const MessageTable &messages = {});
QString rebuildQuestion(const QDate &from, const MessageTable &messages = {},
                        const QLocale &locale = drawdate::germanLocale());
// Added to the reason of a refused manual entry; German without a table.
QString notStoredText(const MessageTable &messages = {});

} // namespace zahlora::drawentry

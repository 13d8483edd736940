#pragma once

#include "history/DrawRecord.h"
#include "i18n/MessageTable.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

namespace zahlora::resultsfile {

// A results file as a player downloads it and its merge into the draw history ("Ziehungen
// importieren…", zahlora-cli import-csv --merge).
//
// The shapes read: fields separated by commas, semicolons or tabs (the most frequent one of the
// first line), optionally in double quotes; a header row or none; the date as yyyy-mm-dd,
// dd/mm/yyyy, dd.mm.yyyy or yyyymmdd (day and month may have one digit); six main numbers and
// two supplementary numbers, either in columns named by the header ("n1".."n6", "Winning
// Number 1", "Ball 1", "Zahl 1" ..., "s1", "s2", "Supplementary 1", "Supp 2", "Zusatzzahl" ...)
// or, without a header, in the order date, six main numbers, two supplementary numbers; an
// optional draw-number column before the date (positional) or named ("Draw", "Draw Number",
// "Nr"); Super 66 digits in columns "d1".."d6" (this program's own export). Other named columns
// are ignored.
//
// A file of another lottery is refused as a whole: a header with seven main-number columns, a
// line with seven main numbers before the supplementary ones, or any number over 45.

// A line that holds no draw, with its number in the file (counted from 1) and why.
struct BadLine
{
    int line = 0;
    QString reason;
};

struct Parsed
{
    QVector<DrawRecord> draws;     // in file order; a date the file holds twice is a bad line
    QVector<int> lineOfDraw;       // the file line of each draw
    QVector<BadLine> bad;
    std::optional<QString> refusal;   // the file is of another lottery (or holds no draw): why
};

// Reads the bytes of a results file (a byte-order mark and CR LF line ends are taken).
// At most MaxLines lines are read; longer files are refused.
inline constexpr int MaxLines = 200000;
Parsed parse(const QByteArray &bytes, const MessageTable &messages = {});

// What a merge would do with the stored history.
struct Differing
{
    DrawRecord stored;
    DrawRecord offered;
};
struct Plan
{
    QVector<DrawRecord> added;       // draws of dates the history does not hold, in date order
    QVector<DrawRecord> equal;       // draws the history holds already
    QVector<Differing> differing;    // same date, other numbers (or digits) than the stored draw
    QVector<BadLine> bad;
};
Plan plan(const QByteArray &storedBytes, const Parsed &parsed);

// The draw file after the merge: every stored record stays byte for byte in its place (damaged
// ones too), each added draw goes before the first stored draw of a later date; with
// `replaceDiffering` the stored records of the differing dates take the offered numbers.
QByteArray merged(const QByteArray &storedBytes, const Plan &plan, bool replaceDiffering);

// The summary lines: counts, then the differing dates and the unreadable lines with their
// numbers ("line 7: ..."), in the words of the table (German without one).
QStringList summary(const Plan &plan, const MessageTable &messages = {}, int listAtMost = 20);

// The merge itself, under the draw file's lock: the stored file is read again (another copy of
// the program may have changed it since the plan was shown), the plan made anew against it and
// the merged file written atomically; the file as it was before stays as the backup
// (drawbackup, "ZahlenAU.dat.bak") until the next import. A missing draw file counts as empty;
// a merge that changes nothing writes nothing.
struct Applied
{
    Plan plan;               // what was done
    QByteArray written;      // the draw file after the merge (for the undo's check)
};
std::optional<Applied> apply(const QString &drawFilePath, const Parsed &parsed, bool replaceDiffering, QString *error,
                             const MessageTable &messages = {});

// Takes an import back: the backup replaces the draw file, under its lock, but only while the
// draw file is still exactly what the import wrote (`written`); otherwise *error says that the
// draws changed since, and nothing is changed.
bool undo(const QString &drawFilePath, const QByteArray &written, QString *error, const MessageTable &messages = {});

} // namespace zahlora::resultsfile

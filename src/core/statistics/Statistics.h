#pragma once

#include "history/DrawRecord.h"
#include "history/DrawWindow.h"
#include "i18n/MessageTable.h"
#include "sheet/TipSheet.h"
#include "statistics/Series.h"

#include <QString>
#include <QVector>

#include <array>
#include <optional>

// The statistics of the draw history, as the chart of the "Diagramm" page shows them and as the
// tip computation reads them back (bar values by 0-based index, and the left axis range).
//
// Every statistic is a pure function of the draw records (in file order), the statistics window
// and the message table: one pass over the records, nothing else read or changed. No statistic
// changes the current draw: after pairs, triples, quads, primes, odd or even the current draw is
// still the one the user chose, even when the window ends on another draw. The group statistics
// count a group when all its numbers are among the record's own six main numbers.
//
// The window: a record is used when it passes the weekday boxes of the common scan and its date
// lies in the window. The end date is always included. The start date is included by the
// distribution of drawn numbers only; every other statistic takes the draws strictly after it.
//
// Damaged records: a number byte 0 or above 45 is never used as an index outside a counter.
// Where a byte is counted per number, 0 goes into counter 0 (no bar shows it) and bytes above
// 45 are not counted; the per-draw statistics say below what they do with such a draw.
namespace zahlora::statistics {

enum class WindowStart { Inclusive, Exclusive };

// Whether a record is used by a statistic whose window starts as given.
bool usesDraw(const DrawRecord &record, const DrawWindow &window, WindowStart start);

// Rounds to the nearest integer, a half to the even neighbour (averages, percentages, bands).
double roundHalfEven(double value);

// The prime test of the draws and tips (`primzahlen`): the fixed list 2, 3, 5, 7, 11, 13, 17,
// 19, 23, 29, 31, 37, 41, 43, 47 (47 is out of reach of a valid number).
bool isPrime(int number);
// How many of the six numbers are prime.
int primzahlen(const std::array<int, 6> &numbers);

// --- Statistics per number: 45 bars, bar i belongs to number i + 1, prime numbers' bars red,
// --- left axis fixed to the smallest and largest value.

// `SpeedButton2Click`: how often each number was drawn, main and supplementary numbers alike.
// Window start included. Title: message 0, 5 blanks, message 1 ": " N, 4 blanks, message 2
// ": " and the average sum of the main numbers ("-" when no draw is used).
Series distribution(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages);

// `Button5Click`: per number, 1 when it is in the last used draw (main or supplementary), k + 1
// when it last appeared k used draws before that, 1 + the number of used draws when never.
// Title: message 28.
Series overdue(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages);

// --- Group statistics: runs of consecutive main numbers. Bar i belongs to the group that starts
// --- with number i + 1; its value is the number of used draws holding the whole group among
// --- their six main numbers. Supplementary numbers never complete a group.

// `Button2Click`: pairs n, n+1 for n = 1..44 (44 bars), fixed axis.
// Title: message 1 ": " N, 4 blanks, message 9 " " message 10 ": " T (T = group hits).
Series pairs(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages);
// `Button3Click`: triples n..n+2 for n = 1..43 (43 bars), fixed axis. Title with message 11.
Series triples(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages);
// `Button4Click`: quads n..n+3; 45 bars, the last three (43, 44, 45 would need 46..48) always 0;
// automatic axis. Title: message 1 ": " N, 5 blanks, message 15 " " message 10 ": " T.
Series quads(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages);

// --- Statistics per draw, on the six main numbers.

// `SpeedButton9Click` ("QS"): one bar per sum s from the smallest to the largest sum met, value =
// the number of used draws with that sum; no bar when no draw is used; automatic axis.
// Title: message 13, 5 blanks, message 1 ": " N, 4 blanks, message 2 ": " average sum ("-"
// when no draw is used). The sum counters cover 0..279: a damaged draw whose sum lies beyond
// counts in N and in the average but gets no bar.
Series numberSums(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages);

// `Button9Click`, `Button10Click`, `Button11Click`: 7 bars X = 0..6, value = the number of used
// draws with that many prime / odd / even main numbers; fixed axis. A damaged byte is judged by
// its value (0 counts as even). Titles, P = the rounded share in percent ("-" when no draw):
//   primes: message 44 " " N " " message 1 ". " P "% " message 45 "."
//   odd:    message 46 " " N " " message 1 ".  " P "% " message 47 "."
//   even:   message 48 " " N " " message 1 ".  " P "% " message 49 "."
Series primesPerDraw(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages);
Series oddPerDraw(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages);
Series evenPerDraw(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages);

// `Button6Click`: how often each number stands on the tip sheet, 45 bars with prime marking and
// a fixed axis; reads the 72 fields row by row, left to right, and stops at the first field
// that is not an integer. An integer outside 1..45 is passed over without a count and the
// counting goes on. Title: the fixed text "Zahlenverteilung des Tippes".
Series tipDistribution(const TipSheet &sheet, const MessageTable &messages = {});

// --- The statistics the chart's tool buttons and the tip computation run, by kind.

enum class Kind { Distribution, Overdue, Pairs, Triples, Quads, NumberSums, Primes, Odd, Even };

inline constexpr std::array<Kind, 9> allKinds = {Kind::Distribution, Kind::Overdue, Kind::Pairs,
                                                 Kind::Triples,      Kind::Quads,   Kind::NumberSums,
                                                 Kind::Primes,       Kind::Odd,     Kind::Even};

Series compute(Kind kind, const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages);

// The values of a statistic as text: one line "x,y" per bar, then "axis: auto" or
// "axis: MIN MAX", then "title: " and the title (what `zahlora-cli stats` prints and the chart
// page saves as CSV).
QStringList valueLines(const Series &series);

// The chart's values as a table a spreadsheet reads: a line of the two column heads (the words
// of the axes, quoted), then one line "x,y" per bar. Nothing else: the title goes elsewhere.
QStringList tableLines(const Series &series);

// Whether the statistic counts the draw of its window's first day (only the distribution does).
WindowStart windowStart(Kind kind);

// Short names: distribution, overdue, pairs, triples, quads, sums, primes, odd, even.
QString kindName(Kind kind);
std::optional<Kind> kindFromName(const QString &name);

// Whether the handler of the statistic shows the "Diagramm" page afterwards. The distribution and
// the number sums do not (their callers switch first when they need to); the others do.
bool showsChartPage(Kind kind);

} // namespace zahlora::statistics

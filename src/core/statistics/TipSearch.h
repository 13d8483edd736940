#pragma once

#include "history/DrawRecord.h"
#include "history/DrawWindow.h"
#include "i18n/MessageTable.h"
#include "sheet/Evaluation.h"
#include "sheet/TipSheet.h"

#include <QString>
#include <QVector>

#include <array>
#include <optional>

// "Tipps in DB suchen" (`SpeedButton4Click`): were the tips on the sheet ever hit in a past draw?
//
// The core finds every hit in one pass and returns it as values; the questions are the window's.
// What the window does, in this order:
//   1. Asks for the threshold H in an input box: caption message 4, prompt message 5, preset
//      "6". searchThreshold() turns the answer into H (a cancelled box gives 6); an answer that is
//      not an integer ends the action with a conversion error before anything changes.
//   2. Switches `Series2` on and `Series1` off and empties `Series2`. After the search the chart
//      stays empty: the search has no chart output of its own.
//   3. Runs tipSearch() and goes through its hits in order. For each hit it shows the page as
//      viewAtHit() describes (the hit's draw as the current draw of the tip page, with each row's
//      hits label) and asks a Yes/No box: caption message 8, text hitQuestion(). Yes goes on to
//      the next hit; any other answer ends the search, leaving the page as it is.
//   4. When every hit was answered with Yes (or there was none), the page shows viewAtEnd(): the
//      last searched draw with every row against it.
// The tip page shows the draw (`Datum1`, `Zahl`, the draw text with two blanks after the date and
// the sum label) but `Position`, the date pickers and the sheet stay as they were, so previous
// and next continue from the draw shown before the search. Cursor and page are not changed.
namespace zahlora::statistics {

// The threshold from the input box: the integer typed, or 6 when the box was cancelled; nothing
// when the answer is not an integer.
std::optional<int> searchThreshold(const QString &answer, bool cancelled);

// The draws the search looks at: start date <= date <= end date, and the weekday's own box is
// on (Saturday or Sunday, Monday, Wednesday). Unlike the common scan, a draw on any other weekday
// is never searched, even with all three boxes on.
bool searchesDraw(const DrawRecord &record, const DrawWindow &window);

// Every row of the sheet compared with a draw, row by row, on the field texts: a row is compared
// up to its first field that is not a number (an empty row has 0 hits).
std::array<Comparison, TipSheet::Rows> compareRows(const TipSheet &sheet, const DrawRecord &record);

struct TipSearchHit
{
    int recordIndex = -1;          // the searched draw, an index into the records
    int previousRecordIndex = -1;  // the searched draw before it, -1 when it is the first
    int row = 0;                   // 0..11
    Comparison comparison;         // gewinn >= the threshold
};

struct TipSearchResult
{
    int threshold = 6;
    int searchedDraws = 0;
    int lastRecordIndex = -1;      // the last searched draw, -1 when no draw was searched
    QVector<TipSearchHit> hits;    // oldest draw first, within a draw the lowest row first
};

// Compares all twelve rows with every searched draw in file order and reports each row whose main
// hits reach the threshold (with a threshold of 0 or less, every row of every searched draw).
TipSearchResult tipSearch(const QVector<DrawRecord> &records, const DrawWindow &window, const TipSheet &sheet,
                          int threshold);

// The hit question: message 6, the draw's date "dd.mm.yyyy", " ." and message 7.
QString hitQuestion(const MessageTable &messages, const DrawRecord &record);

// What the tip page shows at a moment of the search.
struct TipSearchView
{
    int recordIndex = -1;  // the draw to show as the current draw; -1: leave the page as it is
    // Per row the comparison its hits label shows ("4 + Z", red when it wins); nullopt: the label
    // keeps what it showed before the search.
    std::array<std::optional<Comparison>, TipSheet::Rows> rows{};
};

// While the question of hit `hitIndex` is open: the rows up to the hit's row show the hit's draw,
// the rows below it still show the searched draw before (or their earlier text when the hit lies
// in the first searched draw), because the rows are compared one after the other.
TipSearchView viewAtHit(const QVector<DrawRecord> &records, const TipSheet &sheet, const TipSearchResult &result,
                        int hitIndex);

// After a search that was not stopped: the last searched draw and every row against it; with no
// searched draw the page is left as it is.
TipSearchView viewAtEnd(const QVector<DrawRecord> &records, const TipSheet &sheet, const TipSearchResult &result);

} // namespace zahlora::statistics

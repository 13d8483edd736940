#pragma once

#include "history/CurrentDraw.h"
#include "sheet/PrizeDivision.h"
#include "sheet/TipSheet.h"

#include "i18n/MessageTable.h"

#include <QString>

#include <array>

namespace zahlora {

// Result of comparing up to six numbers with a draw.
struct Comparison
{
    int gewinn = 0;              // hits on the six main numbers, 0..6
    bool zusatz = false;         // a number equals the first supplementary number
    bool super = false;          // a number equals the second supplementary number
    std::array<int, 8> treffer{};// per position: 0 no hit, 1 main number, 2 supplementary
    PrizeRule rule = PrizeRule::Classic; // the prize table of the draw compared with

    // The prize division of the row under the draw's rule, 0 when it wins nothing.
    int division() const;
    // A row wins when it reaches a division: under the classic rule with 4..6 main hits, with 3
    // and a supplementary hit, or with 1..2 main hits and both supplementary numbers; on Saturday
    // draws since 10 October 2020 with 3..6 main hits.
    bool wins() const;
    // "4", "3 + Z", "2 + Z + Z": the text of a row's hits label, the supplementary number's
    // letter from `messages` (the draw text's "Z"; German without a table).
    QString hitsText(const MessageTable &messages = {}) const;

    friend bool operator==(const Comparison &, const Comparison &) = default;
};

// Hit counts of one sheet evaluation: [hits][1 when the first supplementary number was hit].
using HitStatistics = std::array<std::array<int, 2>, 7>;

// Compares six numbers with the draw `zahl` (six main numbers, then the two supplementary).
// Unused positions may hold 0, which never equals a draw number. The result counts hits only;
// its rule is the classic one until a caller that knows the draw's date sets it.
Comparison zettelcheck(const std::array<int, 6> &tip, const std::array<int, 8> &zahl);

// The same on field texts: a text that is not an integer ends the comparison where it is met,
// keeping what was found up to then.
Comparison zettelcheck(const std::array<QString, 6> &texts, const std::array<int, 8> &zahl);

struct RowEvaluation
{
    bool evaluated = false;      // all six fields held six different numbers
    int repeated = 0;            // a number the row holds twice: the row is not evaluated
    std::array<int, 6> sorted{}; // the row as written back, ascending
    int sum = 0;
    Comparison comparison;
};

struct SheetEvaluation
{
    std::array<RowEvaluation, TipSheet::Rows> rows{};
    HitStatistics statistik{};
    int highest = 0;             // the largest main-hit count of all evaluated rows
    PrizeRule rule = PrizeRule::Classic;
    Comparison last;             // the comparison fields as the last row left them
    int winningRows = 0;
};

// Evaluates every complete row against the draw; a row wins by the prize rule given. A row that
// holds a number twice is no tip: it is not evaluated and names the number in `repeated`. With
// `enabled` false (the sheet is being loaded or computed) nothing is evaluated and the counts
// stay zero.
SheetEvaluation komplettcheck(const TipSheet &sheet, const std::array<int, 8> &zahl, PrizeRule rule,
                              bool enabled = true);

// The same against the current draw, whose date decides the prize rule.
SheetEvaluation komplettcheck(const TipSheet &sheet, const CurrentDraw &draw, bool enabled = true);

// The same for a draw whose date the caller does not pass: the classic rule. Kept for callers
// that still hand over the numbers alone; a caller that knows the draw uses one of the above.
SheetEvaluation komplettcheck(const TipSheet &sheet, const std::array<int, 8> &zahl, bool enabled = true);

// Writes the sorted rows of an evaluation back into the sheet's fields.
void applySortedRows(TipSheet &sheet, const SheetEvaluation &evaluation);

} // namespace zahlora

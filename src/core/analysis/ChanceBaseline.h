#pragma once

#include "sheet/Evaluation.h"

#include <QStringList>

namespace zahlora {
class MessageTable;
}

// What random tickets would have scored: a ticket of six different numbers drawn uniformly from
// 1..45, evaluated against six main and two supplementary numbers.
namespace zahlora::chance {

// The number of six-number combinations of 1..45.
inline constexpr qint64 combinations = 8145060;

// The exact probability that a random ticket has `hits` main numbers (0..6) and, with
// `firstSupplementary`, also the first supplementary number: C(6,h) C(1,s) C(38,6-h-s) / C(45,6).
double probability(int hits, bool firstSupplementary);

// The same for three or more main hits, with or without the supplementary number.
double probabilityThreeOrMore();

// The central 95 % range of a binomial count: the least k whose cumulative probability reaches
// 2.5 % and the least k whose cumulative probability reaches 97.5 %.
struct Range
{
    qint64 low = 0;
    qint64 high = 0;
    bool contains(qint64 k) const { return low <= k && k <= high; }
};
Range binomialRange(qint64 trials, double p);

// Where an observed count lies against the range.
enum class Position { Below, Inside, Above };
Position position(qint64 observed, const Range &range);

// The block the backtest appends to its table: the heading (message 55), then for every line of
// the table (h "er" for h = 0..6, h "er + ZZ" for h = 0..5) the rows random tickets would have
// scored in the same evaluations, with their 95 % range, for the Saturday and the other draws;
// then an empty line and the closing sentence (messages 56..58) on the rows with three or more
// main hits. `saturday` and `other` are the backtest's table columns.
QStringList baselineBlock(const HitStatistics &saturday, const HitStatistics &other, const MessageTable &messages);

// Rows evaluated in a table column.
qint64 evaluatedRows(const HitStatistics &column);
// Rows with three or more main hits in a table column.
qint64 rowsWithThreeOrMore(const HitStatistics &column);

} // namespace zahlora::chance

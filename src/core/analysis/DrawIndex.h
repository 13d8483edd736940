#pragma once

#include "generation/AcceptanceChecks.h"
#include "history/DrawRecord.h"

#include <QDate>
#include <QHash>
#include <QVector>

#include <array>
#include <vector>

// Indexes over the draw records that let the analyses answer a round without reading every
// record again: the backtest and the replay make one round per draw, so a scan per round would
// make them quadratic in the history.
namespace zahlora::analysis {

// The first record on or after a date, exactly as navigation::indexForDate finds it (in file
// order, the last record when none is), in logarithmic time. The records need not be in date
// order: the first record at or after a date is the first whose running greatest date reaches it.
class FirstOnOrAfter
{
public:
    explicit FirstOnOrAfter(const QVector<DrawRecord> &records);
    int operator()(const QDate &date) const;

private:
    std::vector<double> m_runningMax;
};

// How many of a growing set of draws hold each set of up to six numbers 1..45 among their main
// numbers. The main numbers a six-number tip shares with every draw of the set then come from
// the 64 subsets of the tip by inclusion and exclusion, without visiting the draws.
class SharedNumberCounts
{
public:
    SharedNumberCounts();

    // Takes in a draw's main numbers (its bits of 1..45; a damaged record may hold fewer).
    void add(NumberMask main);
    qsizetype size() const { return m_size; }
    // The draws of the set by the number of main numbers they share with `tip` (six numbers).
    std::array<int, 7> sharedWith(NumberMask tip) const;

private:
    // Sets of 1..5 numbers by their co-lexicographic number; sets of six by their bits.
    std::array<std::vector<int>, 6> m_counts;
    QHash<NumberMask, int> m_six;
    qsizetype m_size = 0;
};

// The draws of a growing set that hold each set of `size` numbers among their main numbers,
// for finding the draws that share at least `size` main numbers with a tip.
class SharedNumberLists
{
public:
    explicit SharedNumberLists(int size);
    void add(NumberMask main, int recordIndex);
    // The record indices of the set that share at least `size` main numbers with `tip`, in
    // ascending order.
    QVector<int> reaching(NumberMask tip) const;

private:
    int m_size;
    QHash<NumberMask, QVector<int>> m_lists;
};

} // namespace zahlora::analysis

#pragma once

// The counters behind the statistics the candidate pool reads (drawn numbers, overdue numbers,
// pairs, triples, quads): each is filled one used draw at a time, in file order, and then turned
// into its series. The statistics functions fill them in one pass; a growing window
// (GrowingWindowStatistics) keeps them between windows that only move their end forward.
// Not part of the public interface.

#include "history/DrawRecord.h"
#include "i18n/MessageTable.h"
#include "statistics/Series.h"
#include "statistics/Statistics.h"

#include <QVector>

#include <array>

namespace zahlora::statistics {

namespace accumulate {

// Drawn numbers: every number byte 0..45 counted (counter 0 takes a missing number).
struct Distribution
{
    std::array<double, 46> count{};
    double drawCount = 0.0;
    double sumTotal = 0.0;

    void add(const DrawRecord &r);
    Series series(const MessageTable &messages) const;
};

// Overdue numbers: every used draw adds 1 to every counter and sets its own numbers' counters
// back to 1, so a counter ends as 1 + the used draws after the last one that held its number.
struct Overdue
{
    std::array<int, 46> lastSeen{};   // 1-based position among the used draws, 0: never
    int used = 0;

    void add(const DrawRecord &r);
    Series series(const MessageTable &messages) const;
};

// Runs of `size` consecutive main numbers starting at 1..lastStart.
struct Groups
{
    explicit Groups(Kind kind);

    Kind kind;
    int size = 2;
    int lastStart = 44;
    std::array<int, 46> count{};  // by the group's first number, 1..45
    int drawCount = 0;
    int groupHits = 0;            // one per group found, so a draw can add several

    void add(const DrawRecord &r);
    Series series(const MessageTable &messages) const;
};

// The counters filled with every draw of the window, in file order.
template<typename Counters>
Counters collect(Counters counters, const QVector<DrawRecord> &records, const DrawWindow &window, WindowStart start)
{
    for (const DrawRecord &r : records)
        if (usesDraw(r, window, start))
            counters.add(r);
    return counters;
}

} // namespace accumulate

// The axis titles and group size every computed statistic carries.
void describeAxes(Kind kind, Series &series, const MessageTable &messages);

} // namespace zahlora::statistics

#pragma once

#include "history/DrawRecord.h"

#include <QDate>
#include <QVector>

namespace zahlora {

// The three weekday boxes "Samstag", "Mittwoch" and "Montag".
struct WeekdaySelection
{
    bool saturday = true;   // weekday 7, and 1: a Sunday-dated draw counts as a Saturday draw
    bool wednesday = true;  // weekday 4
    bool monday = true;     // weekday 2

    bool all() const { return saturday && wednesday && monday; }

    // Navigation skips a draw only when its own day's box is off; a draw on another weekday
    // (Tuesday, Thursday, Friday) is never skipped.
    bool excludesFromNavigation(double date) const;

    // The common scan takes a draw when its day's box is on; with all three boxes on it takes a
    // draw of any weekday.
    bool includesInScan(double date) const;

    friend bool operator==(const WeekdaySelection &, const WeekdaySelection &) = default;
};

// The statistics window: draws from `from` to `to`, both days included, on the selected weekdays.
struct DrawWindow
{
    double from = 0.0;
    double to = 0.0;
    WeekdaySelection days;

    bool contains(const DrawRecord &record) const
    {
        return from <= record.date && record.date <= to && days.includesInScan(record.date);
    }
};

// The earliest date both date pickers take as designed: 8 November 1986.
QDate designEarliestDate();

// The earliest date of the statistics window, of both date pickers and of the command line:
// the earlier of designEarliestDate() and the date of the first draw, so that the window can
// always reach the whole history (the bundled history begins on 30 August 1986).
QDate earliestWindowDate(const QVector<DrawRecord> &records);

// The common scan: the records that pass the window, in file order.
QVector<DrawRecord> scan(const QVector<DrawRecord> &records, const DrawWindow &window);

// Visits the passing records in file order without copying them.
template<typename Visitor>
void forEachInWindow(const QVector<DrawRecord> &records, const DrawWindow &window, Visitor &&visit)
{
    for (const DrawRecord &r : records)
        if (window.contains(r))
            visit(r);
}

} // namespace zahlora

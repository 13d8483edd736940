/*
 * Implements the weekday tests, the earliest-date rule and the copying scan. scan gathers records
 * through forEachInWindow, so it keeps the same test and the same file order as
 * DrawWindow::contains.
 */
#include "history/DrawWindow.h"

#include "history/DrawDate.h"

namespace zahlora {

bool WeekdaySelection::excludesFromNavigation(double date) const
{
    const int wd = drawdate::weekdayNumber(date);
    // Weekday 1 goes with the Saturday box as well as 7; Tuesday, Thursday and Friday match no
    // clause and so are never excluded.
    return (!saturday && (wd == 7 || wd == 1)) || (!wednesday && wd == 4) || (!monday && wd == 2);
}

bool WeekdaySelection::includesInScan(double date) const
{
    if (all())
        return true;
    const int wd = drawdate::weekdayNumber(date);
    return (saturday && (wd == 7 || wd == 1)) || (wednesday && wd == 4) || (monday && wd == 2);
}

QDate designEarliestDate()
{
    return QDate(1986, 11, 8);
}

QDate earliestWindowDate(const QVector<DrawRecord> &records)
{
    const QDate design = designEarliestDate();
    if (records.isEmpty())
        return design;
    const QDate first = drawdate::toDate(records.first().date);
    // An invalid first date, or one on or after 8 November 1986, gives the design date.
    return first.isValid() && first < design ? first : design;
}

QVector<DrawRecord> scan(const QVector<DrawRecord> &records, const DrawWindow &window)
{
    QVector<DrawRecord> out;
    forEachInWindow(records, window, [&](const DrawRecord &r) { out.append(r); });
    return out;
}

} // namespace zahlora

/*
 * Computes the draw calendar: basicStep moves a date on to the next draw by the rule of its era,
 * and nextRequests adds the New Year's Eve alternative whenever that step lands on 1 January.
 */
#include "history/DrawSchedule.h"

namespace zahlora::drawschedule {

QDate threeWeeklyStart()
{
    return QDate(2006, 5, 3);
}

namespace {

bool isNewYear(const QDate &d)
{
    return d.month() == 1 && d.day() == 1;
}

// Qt counts Monday = 1 .. Sunday = 7.
int threeWeeklyDaysOn(int qtWeekday)
{
    // Days to the next draw day; Thursday +2 reaches Saturday, Sunday +3 reaches Wednesday.
    switch (qtWeekday) {
    case Qt::Saturday: return 2;
    case Qt::Monday: return 2;
    case Qt::Wednesday: return 3;
    case Qt::Sunday: return 3;
    case Qt::Tuesday: return 1;   // on to Wednesday
    case Qt::Thursday: return 2;  // on to Saturday
    case Qt::Friday: return 1;    // on to Saturday
    }
    return 1;
}

} // namespace

QDate basicStep(const QDate &from)
{
    if (!from.isValid())
        return {};
    // Tested before the era, so in both eras Friday 31 December steps one day to 1 January.
    if (from.month() == 12 && from.day() == 31 && from.dayOfWeek() == Qt::Friday)
        return from.addDays(1);
    if (from < threeWeeklyStart())
        return from.addDays(7);
    return from.addDays(threeWeeklyDaysOn(from.dayOfWeek()));
}

QVector<QDate> nextRequests(const QDate &from, Variant variant)
{
    const QDate next = basicStep(from);
    if (!next.isValid())
        return {};
    if (!isNewYear(next))
        return {next};

    QVector<QDate> dates;
    const QDate eve = next.addDays(-1);
    // When from is itself 31 December, the eve is not asked again.
    if (eve > from)
        dates.append(eve);
    dates.append(next);
    if (next < threeWeeklyStart()) {
        dates.append(next.addDays(7));
    } else if (next.dayOfWeek() == Qt::Saturday && variant == Variant::Later) {
        dates.append(next.addDays(4));
    } else {
        dates.append(basicStep(next));
    }
    return dates;
}

} // namespace zahlora::drawschedule

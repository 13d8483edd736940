#pragma once

#include <QDate>
#include <QVector>

namespace zahlora::drawschedule {

// Since this day the lottery draws three times a week (Saturday, Monday, Wednesday); before it
// once a week.
QDate threeWeeklyStart();   // Wednesday 3 May 2006

// The first step of an update starts from the newest stored draw; every later step from the
// date just requested. The two differ only for a Saturday 1 January of the three-weekly era:
// the first step goes on to Monday 3 January, a later step to Wednesday 5 January.
enum class Variant { First, Later };

// One step of the draw calendar from a date:
//  - before 3 May 2006 seven days on, whatever the weekday;
//  - since then Saturday +2, Monday +2, Wednesday +3, Sunday +3 (a Sunday draw counts as the
//    Saturday draw), and from a day without a draw (Tuesday, Thursday, Friday) on to the next
//    draw day, so that a stray date never makes the update ask for the same day forever;
//  - a Friday 31 December is the New Year's Eve draw in place of Saturday 1 January: the step
//    from it lands on that 1 January, whatever the era.
QDate basicStep(const QDate &from);

// The dates an update asks for after `from`, in order. Usually one date. When the step lands on
// 1 January the lottery may have drawn on 31 December instead, so the list is 31 December (when
// it lies after `from`), 1 January, and the draw date after 1 January: in the weekly era
// 8 January (the weekday stays), in the three-weekly era by the weekday rule of the variant.
QVector<QDate> nextRequests(const QDate &from, Variant variant);

} // namespace zahlora::drawschedule

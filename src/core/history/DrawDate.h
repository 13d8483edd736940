#pragma once

#include "i18n/MessageTable.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace zahlora {

// Draw dates are kept as they are stored in the draw file: a double counting whole days since
// 30 December 1899 (day 0). These helpers convert exactly between that count and calendar dates.
namespace drawdate {

QDate epoch();

// Day count of a calendar date; an invalid date gives 0 (the "no draw" date).
double fromDate(const QDate &date);

// Calendar date of a day count; the fraction is dropped. 0 (the "no draw" date, never
// 30.12.1899), NaN, infinities and values that do not fit a QDate give an invalid date.
QDate toDate(double days);

// The dates a draw of the history may carry, both days included: what the CSV exchange format
// takes and what a draw-file record must hold to count as a draw.
QDate firstDrawDate();   // 1 January 1900
QDate lastDrawDate();    // 31 December 2100
bool isDrawDate(double days);

// Weekday number of the draw history: 1 = Sunday, 2 = Monday, .. 7 = Saturday.
int weekdayNumber(double days);
int weekdayNumber(const QDate &date);

// Short German weekday name ("So", "Mo", .. "Sa") as the draw texts show it.
QString shortDayName(int weekdayNumber);

// "DDD dd.mm.yy", the date part of a draw text.
QString drawTextDate(double days, const MessageTable &messages = {});

// "dd.mm.yyyy", the process-wide date format.
QString shortDate(const QDate &date);

// The German locale whose dates the program writes when no language says otherwise.
QLocale germanLocale();

// A date in the numeric short format of `locale`, day and month always with two digits:
// "27/12/25" in English for Australia, "27.12.25" in German, "27/12/2025" in French. With
// `fourDigitYear` the year is written in full ("27/12/2025", "27.12.2025").
QString localDate(const QDate &date, const QLocale &locale, bool fourDigitYear = false);

// Parses "yyyy-mm-dd"; invalid on any other text.
QDate parseIso(const QString &text);

} // namespace drawdate
} // namespace zahlora

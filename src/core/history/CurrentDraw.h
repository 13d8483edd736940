#pragma once

#include "history/DrawRecord.h"
#include "history/DrawWindow.h"
#include "i18n/MessageTable.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <array>

namespace zahlora {

// The draw the sheet is evaluated against, as shown in the header of the tip page.
struct CurrentDraw
{
    int position = 0;            // record number in the draw file
    double datum1 = 0.0;         // draw date
    std::array<int, 8> zahl{};   // six main numbers in stored order, then the two supplementary
    QString text;                // the draw text of the header and the database page
    QString sumText;             // "QS: " and the sum of the main numbers

    // Takes over a record: numbers, date and both texts. The separator after the date is
    // three blanks when a date was chosen, two when stepping back or forth.
    // The texts in the language of `messages`; without a table in German.
    void show(const DrawRecord &record, int recordIndex, const QString &separator,
              const MessageTable &messages = {});

    friend bool operator==(const CurrentDraw &, const CurrentDraw &) = default;
};

namespace navigation {

inline const QString chosenDateSeparator = QStringLiteral("   ");
inline const QString stepSeparator = QStringLiteral("  ");

QString drawText(const DrawRecord &record, const QString &separator, const MessageTable &messages = {});
// The six main numbers of a draw as a question or a notice names them: "3, 11, 19, 27, 35, 43".
QString mainNumbersText(const DrawRecord &record);

// The record made current for a chosen date: the first one dated on or after the day, or the
// last record when every draw is older. -1 for an empty history.
int indexForDate(const QVector<DrawRecord> &records, const QDate &date);

// One step back or forth, skipping draws whose weekday box is off. The walk follows the rules of
// the header buttons (including the bounce at the newest draw); when it would never come to rest
// on an included draw the current position is returned unchanged.
int previousIndex(const QVector<DrawRecord> &records, int position, const WeekdaySelection &days);
int nextIndex(const QVector<DrawRecord> &records, int position, const WeekdaySelection &days);

} // namespace navigation
} // namespace zahlora

#pragma once

#include "i18n/MessageTable.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zahlora::historycheck {

// One thing wrong with the draw history.
struct Finding
{
    enum class Kind {
        Damaged,          // a trailing fragment, a date that is no day or lies outside
                          // 1900..2100 (every reader skips the record), repeated main numbers
        OutOfOrder,       // dated before the record in front of it
        RepeatedDate,     // a date already held by an earlier record
        OffDay,           // a draw on a weekday without a draw (Tuesday, Thursday, Friday)
        MissingSaturday,  // a Saturday between the first and the last draw without its draw
        OutOfRange,       // a number outside 1..45, a digit over 9
        Implausible,      // the two supplementary numbers alike, or one equal to a main number
        StandIn,          // a note, no fault: a Friday 31 December draw held in place of a
                          // Saturday 1 January
    };
    Kind kind;
    QString text;         // one line, e.g. "record 1234 (2010-12-31): draw on a Friday"

    // The same line in words of a message table: the record it is about, and what is wrong with
    // it, piece by piece ("number 7 is 46", "Super 66 digit 6 is 10").
    struct Piece
    {
        int message = -1;         // the words, %1.. the arguments
        QString german;           // the words without a table
        QStringList arguments;
        QDate weekday;            // valid: the last argument is this date's weekday, as the language names it
    };
    qint64 record = -1;           // -1: the finding is about no single record
    QDate date;                   // the record's date (invalid when it is damaged)
    QVector<Piece> pieces;

    QString localText(const MessageTable &messages, const QLocale &locale) const;
    // Everything but a note is a fault of the history.
    bool isFault() const { return kind != Kind::StandIn; }
};

struct Report
{
    qint64 records = 0;
    QVector<Finding> findings;

    // The history has a fault (notes alone are none).
    bool hasFaults() const;
};

// Checks the bytes of a draw file. A Friday 31 December draw stands in for Saturday 1 January:
// it is reported as a note (no fault), and that Saturday does not count as missing. A Sunday draw counts as
// the Saturday draw.
Report check(const QByteArray &drawFileBytes);

// The summary as zahlora-cli verify prints it: "records: N", then one finding a line; a note
// begins with "note: ".
QStringList summary(const Report &report);
// The same in the words of the window's language, as the database page shows it.
QStringList summary(const Report &report, const MessageTable &messages, const QLocale &locale);

} // namespace zahlora::historycheck

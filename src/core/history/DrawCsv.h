#pragma once

#include "history/DrawRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zahlora::drawcsv {

// The exchange format of the draw history: a header line, then one draw a line, the ISO date
// and the eight numbers in stored order:
//   date,n1,n2,n3,n4,n5,n6,s1,s2
// or, with the six Super 66 digits of each draw (0 when not known):
//   date,n1,n2,n3,n4,n5,n6,s1,s2,d1,d2,d3,d4,d5,d6
// Both forms are read; a draw of a file without the digits has the digits 0.
QByteArray header();             // without the digits
QByteArray headerWithDigits();   // with d1..d6

struct ParseResult
{
    QVector<DrawRecord> records;
    QStringList errors;          // "line N: reason", one per rejected line
    bool ok() const { return errors.isEmpty(); }
};

// Parses the whole text; every line that does not hold a draw is reported with its number: a
// date that is not yyyy-mm-dd or lies outside 1900..2100, a date not later than the draw before
// it, a number outside 1..45, a main number twice, a digit outside 0..9, a wrong column count.
// A file without any draw is an error too.
ParseResult parse(const QByteArray &text);

// The text of the draws that are draws (DrawRecord::isDraw(); the readers never give others),
// so that no line holds a date 0000-00-00 or a number 255. The digit columns are written when
// any draw has digits, so that a history without digits keeps the short form and every byte of
// a record survives export and import.
QByteArray write(const QVector<DrawRecord> &records);

} // namespace zahlora::drawcsv

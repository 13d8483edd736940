#pragma once

#include "history/DrawRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zahlora::drawcsv {

// The exchange format of the draw history: a header line "date,n1,n2,n3,n4,n5,n6,s1,s2", then
// one draw a line, ISO date and the eight numbers in stored order.
QByteArray header();

struct ParseResult
{
    QVector<DrawRecord> records;
    QStringList errors;          // "line N: reason", one per rejected line
    bool ok() const { return errors.isEmpty(); }
};

// Parses the whole text; every line that does not parse is reported with its number.
ParseResult parse(const QByteArray &text);

QByteArray write(const QVector<DrawRecord> &records);

} // namespace zahlora::drawcsv

#pragma once

#include "history/DrawDate.h"
#include "history/DrawRecord.h"

#include <QDate>
#include <QVector>

#include <initializer_list>

namespace zahlora::test {

// A draw on a calendar date with six main and two supplementary numbers.
inline DrawRecord draw(const QDate &date, std::initializer_list<int> numbers)
{
    DrawRecord r;
    r.date = drawdate::fromDate(date);
    int i = 0;
    for (int n : numbers) {
        if (i < 8)
            r.numbers[i++] = static_cast<quint8>(n);
    }
    return r;
}

inline DrawRecord draw(int y, int m, int d, std::initializer_list<int> numbers)
{
    return draw(QDate(y, m, d), numbers);
}

} // namespace zahlora::test

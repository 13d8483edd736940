#pragma once

#include "history/DrawDate.h"
#include "history/DrawRecord.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QVector>

#include <initializer_list>

#include <gtest/gtest.h>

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

// The bytes of a file; empty when it cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace zahlora::test

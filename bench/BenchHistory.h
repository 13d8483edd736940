#pragma once

// The histories the benchmarks run on: the bundled one (2,053 Saturday draws, 1986..2025) and
// longer ones made from it with a draw on every draw day (Monday, Wednesday, Saturday), so that a
// window of N recent draws holds about 1.5 N draws, as it does for a player who keeps every draw.

#include "history/DrawCsv.h"
#include "history/DrawDate.h"

#include <QFile>
#include <QVector>

#include <array>
#include <map>

namespace zahlora::bench {

inline const QVector<DrawRecord> &bundledHistory()
{
    static const QVector<DrawRecord> records = [] {
        QFile file(QStringLiteral(ZAHLORA_HISTORY_CSV));
        return file.open(QIODevice::ReadOnly) ? drawcsv::parse(file.readAll()).records : QVector<DrawRecord>();
    }();
    return records;
}

// The bundled draws `times` times over, one on every draw day from 1 September 1986 on (dates
// past 2100 in the longest ones, which only the benchmarks hold in memory). Each pass maps the
// numbers by another permutation of 1..45, so that the passes are no copies of each other; the
// sixth pass repeats the first.
inline QVector<DrawRecord> everyDrawDayHistory(int times)
{
    static constexpr std::array<int, 10> factors{1, 2, 4, 7, 8, 11, 13, 14, 16, 17}; // prime to 45
    QVector<DrawRecord> out;
    out.reserve(bundledHistory().size() * times);
    double date = drawdate::fromDate(QDate(1986, 9, 1)); // a Monday
    static constexpr std::array<int, 3> steps{2, 3, 2};   // Monday, Wednesday, Saturday, Monday
    qsizetype k = 0;
    for (int pass = 0; pass < times; ++pass) {
        const int factor = pass % 10 == 5 ? 1 : factors[static_cast<size_t>(pass % 10)];
        const int offset = pass % 10 == 5 ? 0 : pass;
        for (DrawRecord r : bundledHistory()) {
            for (quint8 &n : r.numbers)
                if (n >= 1 && n <= 45)
                    n = static_cast<quint8>(((n - 1) * factor + offset) % 45 + 1);
            r.date = date;
            date += steps[static_cast<size_t>(k++ % 3)];
            out.append(r);
        }
    }
    return out;
}

// The same, made once per length (benchmarks run on one thread).
inline const QVector<DrawRecord> &everyDrawDay(int times)
{
    static std::map<int, QVector<DrawRecord>> made;
    auto it = made.find(times);
    if (it == made.end())
        it = made.emplace(times, everyDrawDayHistory(times)).first;
    return it->second;
}

} // namespace zahlora::bench

#pragma once

#include "generation/AcceptanceChecks.h"
#include "generation/CandidatePool.h"
#include "history/DrawRecord.h"
#include "history/DrawWindow.h"
#include "i18n/MessageTable.h"
#include "statistics/GrowingWindow.h"

#include <QVector>

#include <optional>

namespace zahlora {

// What the computations of a backtest share from one round to the next. The rounds move the end
// of the statistics window forward and keep its start, so the statistics the candidate pool
// reads and the bit sets of the history checks only take in the draws since the previous round
// instead of reading the whole history again. Every result equals what a computation works out
// on its own (historyStatistics(), FastHistoryChecks).
//
// One object belongs to one history and serves one computation at a time.
class GrowingHistory
{
public:
    GrowingHistory(QVector<DrawRecord> records, MessageTable messages);

    // The statistics of the pool over `window` (as historyStatistics()). The source refers to
    // this object: use it while the object lives.
    StatisticsSource statistics(const DrawWindow &window);

    // The bit sets of the statistics window of the history checks (as FastHistoryChecks builds
    // them). The copy shares its bits until this object takes in further draws.
    DrawBitsets statisticsBits(const HistoryWindow &window);

    const QVector<DrawRecord> &records() const { return m_records; }
    // The records are in date order (and every date is a number).
    bool inDateOrder() const { return m_inOrder; }
    // The first record on or after a date, as navigation::indexForDate finds it.
    int indexForDate(const QDate &date) const;

private:
    QVector<DrawRecord> m_records;
    statistics::GrowingWindowStatistics m_statistics;
    bool m_inOrder = false;

    struct Bits
    {
        HistoryWindow window;
        qsizetype next = 0;   // records before it were offered to the bit sets
        DrawBitsets sets;
    };
    std::optional<Bits> m_bits;
};

// The statistic of the chart that answers the pool's request.
statistics::Kind statisticOf(PoolStatistic which);

} // namespace zahlora

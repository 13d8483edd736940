/*
 * Serves a backtest's history to rounds whose statistics window keeps its start while its end
 * moves forward. statistics() returns a source bound to this object that answers from
 * GrowingWindowStatistics. statisticsBits() appends to the bit sets only the records past the
 * previous end while the start and the weekdays stay the same. Both this incremental path and the
 * binary search in indexForDate depend on m_inOrder, which is taken from the statistics object at
 * construction.
 */
#include "generation/GrowingHistory.h"

#include "history/CurrentDraw.h"
#include "history/DrawDate.h"

#include <algorithm>

namespace zahlora {

// Frequency maps to Distribution. The return after the switch is reached only by a value outside
// the enumerators.
statistics::Kind statisticOf(PoolStatistic which)
{
    switch (which) {
    case PoolStatistic::Pairs: return statistics::Kind::Pairs;
    case PoolStatistic::Triples: return statistics::Kind::Triples;
    case PoolStatistic::Quads: return statistics::Kind::Quads;
    case PoolStatistic::Frequency: return statistics::Kind::Distribution;
    case PoolStatistic::Overdue: return statistics::Kind::Overdue;
    }
    return statistics::Kind::Pairs;
}

// The records are copied into m_records before they are moved into m_statistics. m_inOrder is
// declared after m_statistics, so grows() is called on a statistics object that is already built.
GrowingHistory::GrowingHistory(QVector<DrawRecord> records, MessageTable messages)
    : m_records(records)
    , m_statistics(std::move(records), std::move(messages))
    , m_inOrder(m_statistics.grows())
{
}

StatisticsSource GrowingHistory::statistics(const DrawWindow &window)
{
    return [this, window](PoolStatistic which) { return m_statistics.compute(statisticOf(which), window); };
}

int GrowingHistory::indexForDate(const QDate &date) const
{
    // Records out of date order fall back to navigation::indexForDate.
    if (!m_inOrder || m_records.isEmpty())
        return navigation::indexForDate(m_records, date);
    const double day = drawdate::fromDate(date);
    const auto it = std::lower_bound(m_records.cbegin(), m_records.cend(), day,
                                     [](const DrawRecord &r, double d) { return r.date < d; });
    // lower_bound finds the first record dated on or after the day; when every record is earlier,
    // the last index (size - 1) is returned.
    return it == m_records.cend() ? static_cast<int>(m_records.size()) - 1 : static_cast<int>(it - m_records.cbegin());
}

DrawBitsets GrowingHistory::statisticsBits(const HistoryWindow &window)
{
    auto inWindow = [&window](const DrawRecord &r) { return window.inStatisticsWindow(r.date); };
    if (!m_inOrder)
        return DrawBitsets(m_records, inWindow);
    // The sets are extended only when the start and the weekdays are unchanged and the end has not
    // moved back; otherwise they are rebuilt from record 0.
    const bool continues = m_bits && m_bits->window.start == window.start && m_bits->window.days == window.days
                           && m_bits->window.end <= window.end;
    if (!continues) {
        m_bits = Bits{window, 0, DrawBitsets::withCapacity(m_records.size())};
        // The rounds check every candidate against a window that grows with the history.
        m_bits->sets.keepSubsets();
    }
    Bits &bits = *m_bits;
    bits.window = window;
    // In date order the records up to `next` are all those at or before the previous end.
    qsizetype i = bits.next;
    // The loop stops at the first record after the window end and leaves next there for the next
    // round.
    for (; i < m_records.size() && m_records[i].date <= window.end; ++i)
        if (inWindow(m_records[i]))
            bits.sets.append(m_records[i]);
    bits.next = i;
    return bits.sets;
}

} // namespace zahlora

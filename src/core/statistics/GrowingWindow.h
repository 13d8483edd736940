#pragma once

#include "history/DrawRecord.h"
#include "history/DrawWindow.h"
#include "i18n/MessageTable.h"
#include "statistics/Accumulators.h"
#include "statistics/Series.h"
#include "statistics/Statistics.h"

#include <QVector>

#include <optional>

namespace zahlora::statistics {

// The statistics the candidate pool reads (drawn numbers, overdue numbers, pairs, triples,
// quads) over windows whose end moves forward, as the rounds of a backtest move it: a window
// with the start and weekday boxes of the previous one for the same statistic and an end not
// earlier adds only the draws in between. Every result equals statistics::compute() over the
// same records and window.
//
// That needs the records in date order (every date a number, none earlier than the one before);
// with any other file every call computes afresh. One object serves one thread.
class GrowingWindowStatistics
{
public:
    GrowingWindowStatistics(QVector<DrawRecord> records, MessageTable messages);

    Series compute(Kind kind, const DrawWindow &window);

    // Whether the records allow growing (in date order); for tests.
    bool grows() const { return m_inOrder; }

private:
    // The counters of one statistic and the part of the file they have read: every record
    // before `next` whose date lies at or before `window.to` has been offered.
    template<typename Counters>
    struct State
    {
        std::optional<Counters> counters;
        DrawWindow window;
        qsizetype next = 0;
    };

    template<typename Counters, typename Make>
    const Counters &grow(State<Counters> &state, const DrawWindow &window, WindowStart start, Make make);

    QVector<DrawRecord> m_records;
    MessageTable m_messages;
    bool m_inOrder = false;
    State<accumulate::Distribution> m_distribution;
    State<accumulate::Overdue> m_overdue;
    State<accumulate::Groups> m_pairs, m_triples, m_quads;
};

} // namespace zahlora::statistics

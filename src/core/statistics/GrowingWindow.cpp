/*
 * Answers the five pool statistics over windows whose end moves forward without rereading the
 * whole file each time. The constructor checks once that every date is finite and the records are
 * in date order. compute() passes any other kind, or any file not in order, to
 * statistics::compute(). Otherwise grow() keeps one State per statistic: it reuses that
 * statistic's counters while the start and weekday boxes stay the same and the end does not move
 * back, and it offers them only the records between the last read position and the new end.
 */
#include "statistics/GrowingWindow.h"

#include <algorithm>
#include <cmath>

namespace zahlora::statistics {

GrowingWindowStatistics::GrowingWindowStatistics(QVector<DrawRecord> records, MessageTable messages)
    : m_records(std::move(records))
    , m_messages(std::move(messages))
{
    // The finite check comes first because a NaN date compares false both ways, and is_sorted
    // could then pass a file that is out of order; equal dates still count as sorted.
    m_inOrder = std::all_of(m_records.cbegin(), m_records.cend(), [](const DrawRecord &r) { return std::isfinite(r.date); })
                && std::is_sorted(m_records.cbegin(), m_records.cend(),
                                  [](const DrawRecord &a, const DrawRecord &b) { return a.date < b.date; });
}

template<typename Counters, typename Make>
const Counters &GrowingWindowStatistics::grow(State<Counters> &state, const DrawWindow &window, WindowStart start,
                                              Make make)
{
    // The first call finds no counters and always starts afresh. A different start, different
    // weekday boxes or an earlier end also start afresh, because records already counted cannot be
    // taken out again.
    const bool continues = state.counters && state.window.from == window.from && state.window.days == window.days
                           && state.window.to <= window.to;
    if (!continues) {
        // Fresh counters come from make(); with next at 0 the scan starts again at the first
        // record.
        state.counters.emplace(make());
        state.next = 0;
    }
    // The window is stored so that the next call can compare itself with it.
    state.window = window;
    // In date order every record after the window's end comes after every record the window
    // uses, so the records read so far are exactly those up to `next`.
    const qsizetype end = m_records.size();
    qsizetype i = state.next;
    // The loop stops at the first record after the window's end and leaves it for a later, longer
    // window. Records before the start, or rejected by the weekday boxes, are stepped over for
    // good, since every continuing window has the same start and boxes.
    for (; i < end && m_records[i].date <= window.to; ++i)
        if (usesDraw(m_records[i], window, start))
            state.counters->add(m_records[i]);
    state.next = i;
    // The reference points into the state and stays valid until grow() runs again on the same
    // state.
    return *state.counters;
}

Series GrowingWindowStatistics::compute(Kind kind, const DrawWindow &window)
{
    // Only these five kinds have counters here; sums, primes, odd and even are always computed
    // over the whole file.
    const bool pool = kind == Kind::Distribution || kind == Kind::Overdue || kind == Kind::Pairs
                      || kind == Kind::Triples || kind == Kind::Quads;
    if (!m_inOrder || !pool)
        return statistics::compute(kind, m_records, window, m_messages);

    Series series;
    switch (kind) {
    case Kind::Distribution:
        // The distribution counts its start day (Inclusive) and the other four do not, as in the
        // plain statistics functions; otherwise the results would differ from
        // statistics::compute().
        series = grow(m_distribution, window, WindowStart::Inclusive, [] { return accumulate::Distribution(); })
                     .series(m_messages);
        break;
    case Kind::Overdue:
        series = grow(m_overdue, window, WindowStart::Exclusive, [] { return accumulate::Overdue(); }).series(m_messages);
        break;
    case Kind::Pairs:
        series = grow(m_pairs, window, WindowStart::Exclusive, [] { return accumulate::Groups(Kind::Pairs); })
                     .series(m_messages);
        break;
    case Kind::Triples:
        series = grow(m_triples, window, WindowStart::Exclusive, [] { return accumulate::Groups(Kind::Triples); })
                     .series(m_messages);
        break;
    // After the pool check only Quads can reach this branch.
    default:
        series = grow(m_quads, window, WindowStart::Exclusive, [] { return accumulate::Groups(Kind::Quads); })
                     .series(m_messages);
        break;
    }
    // The counters' series() gives bars, axis and title only; the axis words and group size are
    // added here, as compute() adds them after its own bars.
    describeAxes(kind, series, m_messages);
    return series;
}

} // namespace zahlora::statistics

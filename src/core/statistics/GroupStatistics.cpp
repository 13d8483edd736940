// The group statistics: runs of consecutive main numbers (pairs, triples, quads).

#include "statistics/Accumulators.h"
#include "statistics/Frame.h"
#include "statistics/Statistics.h"

#include <array>

namespace zahlora::statistics {

namespace accumulate {

Groups::Groups(Kind k)
    : kind(k)
{
    // The quad from 43 would need 46: it is not looked for at all, so that a damaged byte 46
    // cannot complete it. Bars 43, 44 and 45 of the quads stay 0.
    size = kind == Kind::Pairs ? 2 : kind == Kind::Triples ? 3 : 4;
    lastStart = kind == Kind::Pairs ? 44 : kind == Kind::Triples ? 43 : 42;
}

// A group is found when every one of its numbers is among the draw's six main numbers (a main
// number drawn twice in a damaged record counts once, a byte outside 1..45 matches no group).
void Groups::add(const DrawRecord &r)
{
    ++drawCount;
    const quint64 group = (quint64(1) << size) - 1;
    quint64 main = 0;   // bit n: n is a main number
    for (size_t i = 0; i < 6; ++i)
        if (r.numbers[i] >= 1 && r.numbers[i] <= 45)
            main |= quint64(1) << r.numbers[i];
    for (int n = 1; n <= lastStart; ++n) {
        if (((main >> n) & group) == group) {
            ++count[size_t(n)];
            ++groupHits;
        }
    }
}

Series Groups::series(const MessageTable &messages) const
{
    const int bars = kind == Kind::Quads ? 45 : lastStart;
    Series series;
    series.points.reserve(bars);
    for (int x = 1; x <= bars; ++x)
        series.points.append({double(x), double(count[size_t(x)]), SeriesPoint::Colour::Normal});
    if (kind == Kind::Quads)
        frame::automaticRange(series);
    else
        frame::fixedRange(series);
    const int gap = kind == Kind::Quads ? 5 : 4;
    const int groupMessage = kind == Kind::Pairs ? 9 : kind == Kind::Triples ? 11 : 15;
    series.bottomTitle = messages.message(1) + QStringLiteral(": ") + QString::number(drawCount) + frame::blanks(gap)
                         + messages.message(groupMessage) + QLatin1Char(' ') + messages.message(10) + QStringLiteral(": ")
                         + QString::number(groupHits);
    return series;
}

} // namespace accumulate

namespace {

Series groups(Kind kind, const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    return accumulate::collect(accumulate::Groups(kind), records, window, WindowStart::Exclusive).series(messages);
}

} // namespace

Series pairs(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    return groups(Kind::Pairs, records, window, messages);
}

Series triples(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    return groups(Kind::Triples, records, window, messages);
}

Series quads(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    return groups(Kind::Quads, records, window, messages);
}

} // namespace zahlora::statistics

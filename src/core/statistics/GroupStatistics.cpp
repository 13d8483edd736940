// The group statistics: runs of consecutive main numbers (pairs, triples, quads).

#include "sheet/Evaluation.h"
#include "statistics/Frame.h"
#include "statistics/Statistics.h"

#include <array>

namespace zahlora::statistics {

namespace {

struct GroupCounts
{
    std::array<int, 46> count{};  // by the group's first number, 1..45
    int drawCount = 0;
    int groupHits = 0;            // T: one per group found, so a draw can add several
};

// Counts the groups of `size` starting at 1..lastStart in the used draws. Each group is a tip of
// its numbers compared with the draw's own numbers; the free places hold -1 rather than 0, so
// that a damaged main number 0 in the draw cannot match them and fake a group.
GroupCounts countGroups(const QVector<DrawRecord> &records, const DrawWindow &window, int size, int lastStart)
{
    GroupCounts counts;
    for (const DrawRecord &r : records) {
        if (!usesDraw(r, window, WindowStart::Exclusive))
            continue;
        ++counts.drawCount;
        const std::array<int, 8> zahl = r.zahl();
        for (int n = 1; n <= lastStart; ++n) {
            std::array<int, 6> tip;
            tip.fill(-1);
            for (int k = 0; k < size; ++k)
                tip[k] = n + k;
            if (zettelcheck(tip, zahl).gewinn == size) {
                ++counts.count[n];
                ++counts.groupHits;
            }
        }
    }
    return counts;
}

Series groupBars(const GroupCounts &counts, int bars)
{
    Series series;
    series.points.reserve(bars);
    for (int x = 1; x <= bars; ++x)
        series.points.append({double(x), double(counts.count[x]), SeriesPoint::Colour::Normal});
    return series;
}

QString groupTitle(const MessageTable &messages, const GroupCounts &counts, int gap, int groupMessage)
{
    return messages.message(1) + QStringLiteral(": ") + QString::number(counts.drawCount) + frame::blanks(gap)
           + messages.message(groupMessage) + QLatin1Char(' ') + messages.message(10) + QStringLiteral(": ")
           + QString::number(counts.groupHits);
}

} // namespace

Series pairs(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    const GroupCounts counts = countGroups(records, window, 2, 44);
    Series series = groupBars(counts, 44);
    frame::fixedRange(series);
    series.bottomTitle = groupTitle(messages, counts, 4, 9);
    return series;
}

Series triples(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    const GroupCounts counts = countGroups(records, window, 3, 43);
    Series series = groupBars(counts, 43);
    frame::fixedRange(series);
    series.bottomTitle = groupTitle(messages, counts, 4, 11);
    return series;
}

Series quads(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    // The quad from 43 would need 46: it is not looked for at all, so that a damaged byte 46
    // cannot complete it. Bars 43, 44 and 45 stay 0.
    const GroupCounts counts = countGroups(records, window, 4, 42);
    Series series = groupBars(counts, 45);
    frame::automaticRange(series);
    series.bottomTitle = groupTitle(messages, counts, 5, 15);
    return series;
}

} // namespace zahlora::statistics

// The statistics per draw: number sums and the counts of prime, odd and even main numbers.

#include "statistics/Frame.h"
#include "statistics/Statistics.h"

#include <algorithm>
#include <array>

namespace zahlora::statistics {

Series numberSums(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    // A sum at or above 280 still counts in drawCount and sumTotal, so it shows in the average but
    // gets no point.
    constexpr int Counters = 280;  // sums 0..279
    std::array<int, Counters> count{};
    // smallest starts above any counted sum and largest at 0. With no used draw, the point loop
    // below therefore adds nothing.
    int smallest = 500;
    int largest = 0;
    double drawCount = 0.0;
    double sumTotal = 0.0;
    for (const DrawRecord &r : records) {
        if (!usesDraw(r, window, WindowStart::Exclusive))
            continue;
        const int s = r.mainSum();
        drawCount += 1.0;
        sumTotal += s;
        if (s >= Counters)
            continue;  // only damaged bytes reach this; such a sum has no counter
        ++count[s];
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
    }
    Series series;
    // Every sum from the smallest to the largest seen becomes a point, including sums between them
    // that no draw had.
    for (int s = smallest; s <= largest; ++s)
        series.points.append({double(s), double(count[s]), SeriesPoint::Colour::Normal});
    frame::automaticRange(series);
    // The title joins messages 13, 1 and 2 with the draw count and the average sum. Dividing by
    // 1.0 only rounds the count, and with no used draw the average reads "-".
    series.bottomTitle = messages.message(13) + frame::blanks(5) + messages.message(1) + QStringLiteral(": ")
                         + frame::roundedRatio(drawCount, 1.0) + frame::blanks(4) + messages.message(2)
                         + QStringLiteral(": ") + frame::roundedRatio(sumTotal, drawCount);
    return series;
}

namespace {

enum class Property { Prime, Odd, Even };

bool has(Property property, int n)
{
    switch (property) {
    case Property::Prime:
        return isPrime(n);
    case Property::Odd:
        // Under these tests, 0 counts as even and not as odd.
        return n % 2 == 1;
    case Property::Even:
        return n % 2 == 0;
    }
    return false;
}

// The three statistics read the draw's numbers straight from the record; nothing outside this
// function (least of all the current draw) is touched.
Series perDraw(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages,
               Property property)
{
    std::array<int, 7> count{};
    int drawCount = 0;
    for (const DrawRecord &r : records) {
        if (!usesDraw(r, window, WindowStart::Exclusive))
            continue;
        ++drawCount;
        int k = 0;
        // k counts the property among the record's six main numbers, so it stays within 0..6 and
        // indexes count directly.
        for (int i = 0; i < 6; ++i)
            if (has(property, r.numbers[i]))
                ++k;
        ++count[k];
    }
    Series series;
    int total = 0;  // primes, odd or even numbers among all used main numbers
    for (int k = 0; k <= 6; ++k) {
        series.points.append({double(k), double(count[k]), SeriesPoint::Colour::Normal});
        // Each k is weighted by its draws. Ten draws with 2 primes and five with 3 give 35 primes,
        // which is 35 of the 90 numbers, about 38.9 percent.
        total += k * count[k];
    }
    // Unlike numberSums, all seven points 0..6 are always present, and the left axis is fixed to
    // the smallest and largest count.
    frame::fixedRange(series);

    const QString n = QString::number(drawCount);
    const QString p = frame::roundedRatio(100.0 * total, 6.0 * drawCount);
    // Each property has its own pair of messages (44/45, 46/47, 48/49) around the shared message
    // 1. The odd and even titles put two blanks after the period, the prime title one.
    const auto m = [&](int index) { return messages.message(index); };
    switch (property) {
    case Property::Prime:
        series.bottomTitle = m(44) + QLatin1Char(' ') + n + QLatin1Char(' ') + m(1) + QStringLiteral(". ") + p
                             + QStringLiteral("% ") + m(45) + QLatin1Char('.');
        break;
    case Property::Odd:
        series.bottomTitle = m(46) + QLatin1Char(' ') + n + QLatin1Char(' ') + m(1) + QStringLiteral(".  ") + p
                             + QStringLiteral("% ") + m(47) + QLatin1Char('.');
        break;
    case Property::Even:
        series.bottomTitle = m(48) + QLatin1Char(' ') + n + QLatin1Char(' ') + m(1) + QStringLiteral(".  ") + p
                             + QStringLiteral("% ") + m(49) + QLatin1Char('.');
        break;
    }
    return series;
}

} // namespace

Series primesPerDraw(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    return perDraw(records, window, messages, Property::Prime);
}

Series oddPerDraw(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    return perDraw(records, window, messages, Property::Odd);
}

Series evenPerDraw(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    return perDraw(records, window, messages, Property::Even);
}

} // namespace zahlora::statistics

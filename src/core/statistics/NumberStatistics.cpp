// The statistics per number: distribution of drawn numbers, overdue numbers, tip distribution.

#include "statistics/Accumulators.h"
#include "statistics/Frame.h"
#include "statistics/Statistics.h"

#include "i18n/MessageIndex.h"

#include <array>

namespace zahlora::statistics {

namespace {

// There are 45 valid numbers; the counter arrays hold one more slot so that a byte 0 has a slot of
// its own.
constexpr int Numbers = 45;

// Counters 0..45: counter 0 takes a missing number byte, no bar shows it.
using NumberCounters = std::array<double, Numbers + 1>;

// Bars 1..45 with prime marking, fixed axis.
Series numberBars(const NumberCounters &counters)
{
    Series series;
    series.points.reserve(Numbers);
    // Bar index 0 is number 1; counter 0 is never turned into a bar.
    for (int n = 1; n <= Numbers; ++n)
        series.points.append({double(n), counters[n], isPrime(n) ? SeriesPoint::Colour::Prime : SeriesPoint::Colour::Normal});
    frame::fixedRange(series);
    return series;
}

} // namespace

namespace accumulate {

void Distribution::add(const DrawRecord &r)
{
    // Every byte of the record is counted, not only the first six, so supplementary numbers count
    // too.
    for (quint8 byte : r.numbers)
        if (byte <= Numbers)
            count[byte] += 1.0;
    drawCount += 1.0;
    // The sum of the main numbers is collected for the average in the title.
    sumTotal += r.mainSum();
}

Series Distribution::series(const MessageTable &messages) const
{
    Series series = numberBars(count);
    // The ratio with 1.0 only rounds N itself. The average is rounded half to even: 10 draws with
    // a total of 1385 give 138.5, which becomes 138.
    series.bottomTitle = messages.message(0) + frame::blanks(5) + messages.message(1) + QStringLiteral(": ")
                         + frame::roundedRatio(drawCount, 1.0) + frame::blanks(4) + messages.message(2)
                         + QStringLiteral(": ") + frame::roundedRatio(sumTotal, drawCount);
    return series;
}

void Overdue::add(const DrawRecord &r)
{
    // `used` numbers the used draws 1, 2, 3, …, and lastSeen keeps, for each number, the number of
    // the last used draw that held it.
    ++used;
    for (quint8 byte : r.numbers)
        if (byte <= Numbers)
            lastSeen[byte] = used;
}

Series Overdue::series(const MessageTable &messages) const
{
    NumberCounters gap;
    for (size_t n = 0; n < gap.size(); ++n)
        gap[n] = 1.0 + (used - lastSeen[n]);
    Series series = numberBars(gap);
    series.bottomTitle = messages.message(28);
    return series;
}

} // namespace accumulate

Series distribution(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    return accumulate::collect(accumulate::Distribution(), records, window, WindowStart::Inclusive).series(messages);
}

Series overdue(const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    return accumulate::collect(accumulate::Overdue(), records, window, WindowStart::Exclusive).series(messages);
}

Series tipDistribution(const TipSheet &sheet, const MessageTable &messages)
{
    NumberCounters count{};
    // `counting` lets the first non-integer field end the outer loop as well; the inner break only
    // leaves the current row.
    bool counting = true;
    for (int row = 0; row < TipSheet::Rows && counting; ++row) {
        for (int field = 0; field < TipSheet::Fields; ++field) {
            bool ok = false;
            // toInt() fails on an empty or non-numeric text, so the first empty field ends the
            // whole count.
            const int n = sheet.fields[row][field].toInt(&ok);
            if (!ok) {
                counting = false;
                break;
            }
            // A 0 goes into counter 0, which has no bar; negative values and values above 45 are
            // skipped, and counting goes on.
            if (n >= 0 && n <= Numbers)
                count[n] += 1.0;
        }
    }
    Series series = numberBars(count);
    series.bottomTitle = messages.message(message::chartTipDistribution, QStringLiteral("Zahlenverteilung des Tippes"));
    series.xTitle = messages.message(message::axisNumber, QStringLiteral("Zahl"));
    series.yTitle = messages.message(message::axisFrequency, QStringLiteral("Häufigkeit"));
    return series;
}

} // namespace zahlora::statistics

/*
 * Holds what the statistics share: the window test, half-even rounding, the fixed prime list and
 * the dispatch from Kind to the functions of each statistic. compute() builds the bars through
 * computeBars() and then has describeAxes() set the axis words and the group size;
 * GrowingWindowStatistics calls describeAxes() the same way, so both paths give the same series.
 * valueLines() and tableLines() turn a series into text lines, and kindName() and kindFromName()
 * map each kind to its short name and back.
 */
#include "statistics/Statistics.h"

#include "statistics/Accumulators.h"

#include "history/DrawDate.h"
#include "i18n/MessageIndex.h"
#include "statistics/Frame.h"

#include <cmath>

namespace zahlora::statistics {

bool usesDraw(const DrawRecord &record, const DrawWindow &window, WindowStart start)
{
    // Only the start differs between the two modes: a record dated exactly `from` is used with
    // Inclusive (the distribution) and skipped with Exclusive.
    const bool afterStart = start == WindowStart::Inclusive ? window.from <= record.date : window.from < record.date;
    // The end date is always included, and the weekday boxes are applied by the common scan test.
    return afterStart && record.date <= window.to && window.days.includesInScan(record.date);
}

double roundHalfEven(double value)
{
    // NaN and infinities are returned as they are.
    if (!std::isfinite(value))
        return value;
    double whole = std::floor(value);
    const double fraction = value - whole;
    // floor() makes the fraction lie in [0, 1) for negatives too. 2.5: whole 2 is even, so 2
    // stays. 3.5 becomes 4. -2.5: whole -3 is odd (fmod gives -1), so -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return whole;
}

bool isPrime(int number)
{
    switch (number) {
    case 2: case 3: case 5: case 7: case 11: case 13: case 17: case 19:
    case 23: case 29: case 31: case 37: case 41: case 43: case 47:
        return true;
    default:
        return false;
    }
}

int primzahlen(const std::array<int, 6> &numbers)
{
    int count = 0;
    for (int n : numbers)
        if (isPrime(n))
            ++count;
    return count;
}

namespace frame {

QString roundedRatio(double numerator, double denominator)
{
    // No used draw gives a denominator of 0, and the title then shows "-" instead of dividing.
    if (denominator == 0.0)
        return QStringLiteral("-");
    // The ratio is rounded before the cast, so 2.5 gives "2" and 3.5 gives "4".
    return QString::number(static_cast<qint64>(roundHalfEven(numerator / denominator)));
}

} // namespace frame

namespace {

Series computeBars(Kind kind, const QVector<DrawRecord> &records, const DrawWindow &window,
                   const MessageTable &messages)
{
    // Every Kind has a case; the empty series after the switch is reached only by a value outside
    // the enum.
    switch (kind) {
    case Kind::Distribution:
        return distribution(records, window, messages);
    case Kind::Overdue:
        return overdue(records, window, messages);
    case Kind::Pairs:
        return pairs(records, window, messages);
    case Kind::Triples:
        return triples(records, window, messages);
    case Kind::Quads:
        return quads(records, window, messages);
    case Kind::NumberSums:
        return numberSums(records, window, messages);
    case Kind::Primes:
        return primesPerDraw(records, window, messages);
    case Kind::Odd:
        return oddPerDraw(records, window, messages);
    case Kind::Even:
        return evenPerDraw(records, window, messages);
    }
    return {};
}

QString valueText(double value)
{
    // Whole values below 1e15 in size print as plain digits (3.0 gives "3"). Anything else uses 15
    // significant digits (2.5 gives "2.5"), so the CSV keeps fractions without a fixed number of
    // decimals.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

} // namespace

void describeAxes(Kind kind, Series &series, const MessageTable &messages)
{
    // Each message index goes with a German text, passed as the table's second argument.
    auto text = [&messages](int index, const char *german) { return messages.message(index, QString::fromUtf8(german)); };
    switch (kind) {
    case Kind::Distribution:
        series.xTitle = text(message::axisNumber, "Zahl");
        series.yTitle = text(message::axisFrequency, "Häufigkeit");
        break;
    case Kind::Overdue:
        series.xTitle = text(message::axisNumber, "Zahl");
        series.yTitle = text(message::axisOverdue, "Ziehungen seit dem letzten Erscheinen");
        break;
    case Kind::Pairs:
    case Kind::Triples:
    case Kind::Quads:
        // The group size is set only for the group kinds; every other series keeps 1.
        series.groupSize = kind == Kind::Pairs ? 2 : kind == Kind::Triples ? 3 : 4;
        series.xTitle = kind == Kind::Pairs     ? text(message::axisPair, "Paar ab Zahl")
                        : kind == Kind::Triples ? text(message::axisTriple, "Dreier ab Zahl")
                                                : text(message::axisQuad, "Vierer ab Zahl");
        series.yTitle = text(message::axisDraws, "Ziehungen");
        break;
    case Kind::NumberSums:
        series.xTitle = text(message::axisSum, "Summe der Zahlen");
        series.yTitle = text(message::axisDraws, "Ziehungen");
        break;
    case Kind::Primes:
    case Kind::Odd:
    case Kind::Even:
        series.xTitle = text(message::axisCountPerDraw, "Anzahl je Ziehung");
        series.yTitle = text(message::axisDraws, "Ziehungen");
        break;
    }
}

Series compute(Kind kind, const QVector<DrawRecord> &records, const DrawWindow &window, const MessageTable &messages)
{
    Series series = computeBars(kind, records, window, messages);
    describeAxes(kind, series, messages);
    return series;
}

QStringList valueLines(const Series &series)
{
    QStringList lines;
    for (const SeriesPoint &p : series.points)
        lines << valueText(p.x) + QLatin1Char(',') + valueText(p.y);
    // An automatic axis is written as one word, a fixed axis as its two extremes.
    if (series.left.automatic)
        lines << QStringLiteral("axis: auto");
    else
        lines << QStringLiteral("axis: ") + valueText(series.left.minimum) + QLatin1Char(' ') + valueText(series.left.maximum);
    lines << QStringLiteral("title: ") + series.bottomTitle;
    return lines;
}

QStringList tableLines(const Series &series)
{
    // The text is taken by copy so that replace() does not change the series. Inner quotes are
    // doubled for CSV: a"b becomes "a""b".
    auto quoted = [](QString text) { return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    QStringList lines{quoted(series.xTitle) + QLatin1Char(',') + quoted(series.yTitle)};
    for (const SeriesPoint &p : series.points)
        lines << valueText(p.x) + QLatin1Char(',') + valueText(p.y);
    return lines;
}

WindowStart windowStart(Kind kind)
{
    // This matches the window starts used by distribution(), overdue() and the other statistics,
    // and by GrowingWindowStatistics::compute().
    return kind == Kind::Distribution ? WindowStart::Inclusive : WindowStart::Exclusive;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Distribution:
        return QStringLiteral("distribution");
    case Kind::Overdue:
        return QStringLiteral("overdue");
    case Kind::Pairs:
        return QStringLiteral("pairs");
    case Kind::Triples:
        return QStringLiteral("triples");
    case Kind::Quads:
        return QStringLiteral("quads");
    case Kind::NumberSums:
        return QStringLiteral("sums");
    case Kind::Primes:
        return QStringLiteral("primes");
    case Kind::Odd:
        return QStringLiteral("odd");
    case Kind::Even:
        return QStringLiteral("even");
    }
    return {};
}

std::optional<Kind> kindFromName(const QString &name)
{
    // The names are distinct, so at most one kind matches. The comparison is case-sensitive, and
    // an unknown name gives nullopt.
    for (Kind kind : allKinds)
        if (kindName(kind) == name)
            return kind;
    return std::nullopt;
}

bool showsChartPage(Kind kind)
{
    return kind != Kind::Distribution && kind != Kind::NumberSums;
}

} // namespace zahlora::statistics

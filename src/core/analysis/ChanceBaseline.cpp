/*
 * Computes what random six-of-45 tickets would have scored and sets that beside a backtest's
 * tallies. Exact class probabilities come from products of binomial coefficients divided by the
 * fixed combination count. binomialRange turns a row count and a probability into a central 95 %
 * interval by summing binomial terms in log space, and position places an observed count against
 * it. baselineBlock chains these: it counts the rows of both columns, prints the expected rows
 * with their ranges for every hit class, and closes with a sentence chosen by where the observed
 * three-or-more rows fall.
 */
#include "analysis/ChanceBaseline.h"

#include "analysis/AnalysisSupport.h"
#include "analysis/MessageIndex.h"
#include "i18n/MessageTable.h"
#include "i18n/MessageIndex.h"

#include <cmath>

namespace zahlora::chance {

namespace {

// Builds C(n,k) as a running product in doubles: after step i, c equals C(n-k+i, i), so every
// intermediate value is a whole number. For example, C(6,2) gives 5/1 = 5, then 5*6/2 = 15; a k
// outside 0..n yields 0, which lets impossible classes count as zero.
double binomialCoefficient(int n, int k)
{
    if (k < 0 || k > n)
        return 0.0;
    double c = 1.0;
    for (int i = 1; i <= k; ++i)
        c = c * (n - k + i) / i;
    return c;
}

} // namespace

// With the supplementary number one ticket number is already fixed, so only 6-hits-1 come from the
// 38 others; for six hits with the supplementary the lower index becomes -1 and the product is 0.
double probability(int hits, bool firstSupplementary)
{
    if (hits < 0 || hits > 6)
        return 0.0;
    const int s = firstSupplementary ? 1 : 0;
    // Six main numbers, the first supplementary number and 38 others (the second supplementary
    // number among them: it does not change the class).
    return binomialCoefficient(6, hits) * binomialCoefficient(38, 6 - hits - s) / static_cast<double>(combinations);
}

// Adds the eight classes with three to six main hits; the six-plus-supplementary term is zero, so
// seven of them contribute.
double probabilityThreeOrMore()
{
    double p = 0.0;
    for (int h = 3; h <= 6; ++h)
        p += probability(h, false) + probability(h, true);
    return p;
}

// Zero trials or a zero probability collapse the range to {0,0}, and certainty collapses it to
// {trials,trials}.
Range binomialRange(qint64 trials, double p)
{
    if (trials <= 0 || p <= 0.0)
        return {0, 0};
    if (p >= 1.0)
        return {trials, trials};
    // Each term C(n,k) p^k q^(n-k) is formed through lgamma and exp so that large trial counts
    // never need factorials; log1p keeps log q accurate for small p.
    const double logP = std::log(p);
    const double logQ = std::log1p(-p);
    const double logN = std::lgamma(static_cast<double>(trials) + 1.0);
    // low = -1 marks "not yet found"; high starts at trials, so the range still ends at the last
    // count if rounding keeps the sum below 97.5 %.
    Range range{-1, trials};
    double cumulative = 0.0;
    for (qint64 k = 0; k <= trials; ++k) {
        const double kd = static_cast<double>(k);
        cumulative += std::exp(logN - std::lgamma(kd + 1.0) - std::lgamma(static_cast<double>(trials - k) + 1.0)
                               + kd * logP + static_cast<double>(trials - k) * logQ);
        // A single k can set both bounds when its own term carries the sum past both thresholds.
        if (range.low < 0 && cumulative >= 0.025)
            range.low = k;
        if (cumulative >= 0.975) {
            range.high = k;
            break;
        }
    }
    // This happens only when the sum never reached 2.5 %, and then high is still trials.
    if (range.low < 0)
        range.low = range.high;
    return range;
}

// Both bounds belong to the range: an observed count equal to low or high is Inside.
Position position(qint64 observed, const Range &range)
{
    if (observed < range.low)
        return Position::Below;
    if (observed > range.high)
        return Position::Above;
    return Position::Inside;
}

qint64 evaluatedRows(const HitStatistics &column)
{
    qint64 n = 0;
    for (const auto &pair : column)
        n += pair[0] + pair[1];
    return n;
}

// Starts at index 3, so entries are read as indexed by main hits, each holding two row counts.
qint64 rowsWithThreeOrMore(const HitStatistics &column)
{
    qint64 n = 0;
    for (size_t h = 3; h < column.size(); ++h)
        n += column[h][0] + column[h][1];
    return n;
}

QStringList baselineBlock(const HitStatistics &saturday, const HitStatistics &other, const MessageTable &messages)
{
    const qint64 saturdayRows = evaluatedRows(saturday);
    const qint64 otherRows = evaluatedRows(other);
    // Each cell shows rows × p with one decimal, followed by the 95 % range of the binomial count
    // for those rows.
    auto cell = [](qint64 rows, double p) {
        const Range r = binomialRange(rows, p);
        return analysis::decimal(static_cast<double>(rows) * p, 1) + QStringLiteral(" (%1-%2)").arg(r.low).arg(r.high);
    };
    QStringList lines;
    lines << messages.message(analysis::message::randomTicketsExpected);
    lines << messages.message(zahlora::message::baselineColumns,
                              QStringLiteral("Treffer\t\tSamstag (95-%-Bereich)\t\tandere Tage (95-%-Bereich)"));
    const QString arrow = QStringLiteral("\t=>\t");
    for (int h = 0; h <= 6; ++h) {
        lines << analysis::hitsCaption(h, false, messages) + arrow + cell(saturdayRows, probability(h, false)) + arrow
                     + cell(otherRows, probability(h, false));
        // No six-plus-supplementary line: that class has probability zero.
        if (h < 6)
            lines << analysis::hitsCaption(h, true, messages) + arrow + cell(saturdayRows, probability(h, true))
                         + arrow + cell(otherRows, probability(h, true));
    }
    lines << QString();
    // The closing check pools both columns: the three-or-more rows of all draws against one range
    // for their combined row count.
    const qint64 observed = rowsWithThreeOrMore(saturday) + rowsWithThreeOrMore(other);
    const Range range = binomialRange(saturdayRows + otherRows, probabilityThreeOrMore());
    int sentence = analysis::message::chanceInside;
    switch (position(observed, range)) {
    case Position::Below: sentence = analysis::message::chanceBelow; break;
    case Position::Inside: sentence = analysis::message::chanceInside; break;
    case Position::Above: sentence = analysis::message::chanceAbove; break;
    }
    lines << analysis::fillIn(messages.message(sentence), {QString::number(observed), QString::number(range.low),
                                                         QString::number(range.high)});
    return lines;
}

} // namespace zahlora::chance

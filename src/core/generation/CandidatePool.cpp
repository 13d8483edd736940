#include "generation/CandidatePool.h"

#include "i18n/MessageIndex.h"
#include "statistics/Statistics.h"

#include <algorithm>
#include <cmath>

namespace zahlora {

std::array<int, 46> CandidatePool::weights() const
{
    std::array<int, 46> w{};
    for (quint8 e : entries)
        if (e <= 45)
            ++w[e];
    return w;
}

int CandidatePool::distinctNumbers() const
{
    const auto w = weights();
    return static_cast<int>(std::count_if(w.begin() + 1, w.end(), [](int c) { return c > 0; }));
}

void CandidatePool::add(int number, int times)
{
    // A damaged draw record may hold bytes above 45; such a number never enters the pool.
    if (number < 1 || number > 45)
        return;
    for (int i = 0; i < times; ++i)
        entries.append(static_cast<quint8>(number));
}

NumberList CandidatePool::toNumberList() const
{
    const auto w = weights();
    NumberList list;
    for (int n = 1; n <= 45; ++n)
        list.set(n, w[static_cast<size_t>(n)] > 0, QString::number(w[static_cast<size_t>(n)]));
    return list;
}

std::optional<CandidatePool> CandidatePool::fromNumberList(const NumberList &list, QString *error)
{
    CandidatePool pool;
    for (int n = 1; n <= 45; ++n) {
        if (!list.isChecked(n))
            continue;
        const auto weight = numberlist::weightValue(list.weight(n));
        if (!weight) {
            if (error)
                *error = QStringLiteral("The weight '%1' of the number %2 is not a whole number from 0 to %3.")
                             .arg(list.weight(n).left(20))
                             .arg(n)
                             .arg(NumberList::MaxWeight);
            return std::nullopt;
        }
        pool.add(n, std::max(*weight, 1) + 1);
    }
    return pool;
}

namespace {

// The two ends of the value axis a statistic leaves: its extremes where it fixes the axis, and
// for an automatic axis (the quads) the range the chart scales to, from the smaller of 0 and the
// smallest bar up to the largest bar.
struct ValueRange
{
    double min = 0;
    double max = 0;
};

ValueRange valueRange(const Series &s)
{
    if (!s.left.automatic)
        return {s.left.minimum, s.left.maximum};
    if (s.points.isEmpty())
        return {};
    double smallest = s.points.first().y;
    double largest = smallest;
    for (const SeriesPoint &pt : s.points) {
        smallest = std::min(smallest, pt.y);
        largest = std::max(largest, pt.y);
    }
    return {std::min(0.0, smallest), largest};
}

// A band limit base + share * (other - base), share = numerator / denominator, rounded half to
// even. The bar values are counts, so the limit is worked out exactly in integers: a limit that
// is exactly a half (a range of 15 at 30 % gives 4.5) lands on the even neighbour as it should,
// where binary fractions would tip it either way. Values that are not whole numbers fall back to
// floating point.
long long bandLimit(double base, double other, long long numerator, long long denominator)
{
    const bool whole = std::abs(base) < 1e12 && std::abs(other) < 1e12 && base == std::floor(base)
                       && other == std::floor(other);
    if (!whole) {
        const double v = base + (other - base) * static_cast<double>(numerator) / static_cast<double>(denominator);
        return static_cast<long long>(statistics::roundHalfEven(v));
    }
    // (base * denominator + (other - base) * numerator) / denominator, denominator > 0
    const long long b = static_cast<long long>(base);
    const long long o = static_cast<long long>(other);
    const long long num = b * denominator + (o - b) * numerator;
    long long q = num / denominator;
    long long r = num % denominator;
    if (r < 0) {
        r += denominator;
        --q;
    }
    if (2 * r > denominator || (2 * r == denominator && q % 2 != 0))
        ++q;
    return q;
}

long long roundValue(double v)
{
    return static_cast<long long>(statistics::roundHalfEven(v));
}

class Builder
{
public:
    Builder(const GenerationParameters &p, const RecentDraws &recent, const StatisticsSource &statistics,
            const StatusSink &status, const MessageTable &messages)
        : m_p(p), m_recent(recent), m_statistics(statistics), m_status(status), m_messages(messages)
    {
    }

    void run();
    PoolBuild result;

private:
    void show(const QString &text)
    {
        if (m_status)
            m_status(text);
    }
    // A status text in the language of the messages, German without them.
    QString text(int index, const QString &german) const { return m_messages.message(index, german); }
    void bandText(long long lo, long long hi, const QString &separator)
    {
        QString between = separator;
        between.replace(QStringLiteral("Max:"), text(message::poolBandMax, QStringLiteral("Max:")));
        show(text(message::poolBandMin, QStringLiteral("Min:")) + QLatin1Char(' ') + QString::number(lo) + between
             + QString::number(hi) + QStringLiteral("  ") + QString::number(pool().count()));
    }
    const Series &request(PoolStatistic which)
    {
        m_series = m_statistics ? m_statistics(which) : Series();
        result.lastStatistic = which;
        result.lastSeries = m_series;
        return m_series;
    }
    CandidatePool &pool() { return result.pool; }
    double bar(int b) const { return m_series.yAt(b - 1); }

    // Frequent groups: bars b = 1..lastBar with lo < v <= hi, lo = max - 30 % of the range.
    void frequentGroups(int lastBar, int size)
    {
        const ValueRange r = valueRange(m_series);
        const long long lo = bandLimit(r.max, r.min, 3, 10);   // max - (max - min) * 0.3
        const long long hi = roundValue(r.max);
        bandText(lo, hi, QStringLiteral("  Max: "));
        addGroups(lastBar, size, lo, hi);
    }
    // Rarest groups: bars with 0 < v <= hi, hi = min + 30 % of the range.
    void rarestGroups(int lastBar, int size, const QString &separator)
    {
        const ValueRange r = valueRange(m_series);
        const long long hi = bandLimit(r.min, r.max, 3, 10);   // (max - min) * 0.3 + min
        bandText(0, hi, separator);
        addGroups(lastBar, size, 0, hi);
    }
    void addGroups(int lastBar, int size, long long lo, long long hi)
    {
        for (int b = 1; b <= lastBar; ++b) {
            const double v = bar(b);
            if (lo < v && v <= hi)
                for (int k = 0; k < size; ++k)
                    pool().add(b + k);
        }
    }
    // Top or bottom band of a per-number statistic, two passes: p % of the range (two entries
    // per number), then p / 2 % (one more).
    void numberBands(int percent, bool top, const QString &firstSeparator)
    {
        const ValueRange r = valueRange(m_series);
        for (int pass = 0; pass < 2; ++pass) {
            const long long hundredths = pass == 0 ? 100 : 200;   // t = percent / 100, then / 200
            long long lo, hi;
            if (top) {
                lo = bandLimit(r.max, r.min, percent, hundredths);   // max - t * (max - min)
                hi = roundValue(r.max);
            } else {
                lo = roundValue(r.min);
                hi = bandLimit(r.min, r.max, percent, hundredths);   // min + t * (max - min)
            }
            bandText(lo, hi, pass == 0 ? firstSeparator : QStringLiteral("  Max: "));
            for (int b = 1; b <= 45; ++b) {
                const double v = bar(b);
                if (lo <= v && v <= hi)
                    pool().add(b, pass == 0 ? 2 : 1);
            }
        }
    }
    void excludeDraw(int which)
    {
        const auto &numbers = m_recent.draws[static_cast<size_t>(which)];
        for (quint8 &e : pool().entries)
            if (std::find(numbers.begin(), numbers.end(), e) != numbers.end())
                e = 0;
    }

    const GenerationParameters &m_p;
    const RecentDraws &m_recent;
    const StatisticsSource &m_statistics;
    const StatusSink &m_status;
    const MessageTable &m_messages;
    Series m_series;
};

void Builder::run()
{
    const QString twoBlanks = QStringLiteral("  Max: ");
    const QString oneBlank = QStringLiteral(" Max: ");

    // 1., 2. Pairs.
    if (m_p.frequentPairs) {
        show(text(message::poolPairs, QStringLiteral("Berechnung der Paarbildung")));
        request(PoolStatistic::Pairs);
        frequentGroups(43, 2); // the pair 44-45 is never scanned
    }
    if (m_p.rarestPairs) {
        if (!m_p.frequentPairs) {
            show(text(message::poolPairs, QStringLiteral("Berechnung der Paarbildung")));
            request(PoolStatistic::Pairs);
        }
        rarestGroups(43, 2, twoBlanks);
    }
    // 3., 4. Runs of three.
    if (m_p.frequentTriples) {
        show(text(message::poolTriples, QStringLiteral("Berechnung der Dreiergruppenbildung")));
        request(PoolStatistic::Triples);
        frequentGroups(41, 3);
    }
    if (m_p.rarestTriples) {
        if (!m_p.frequentTriples) {
            show(text(message::poolTriples, QStringLiteral("Berechnung der Dreiergruppenbildung")));
            request(PoolStatistic::Triples);
        }
        rarestGroups(41, 3, twoBlanks);
    }
    // 5., 6. Runs of four.
    if (m_p.frequentQuads) {
        show(text(message::poolQuads, QStringLiteral("Berechnung der Vierergruppenbildung")));
        request(PoolStatistic::Quads);
        frequentGroups(42, 4);
    }
    if (m_p.rarestQuads) {
        if (!m_p.frequentQuads) {
            show(text(message::poolQuads, QStringLiteral("Berechnung der Vierergruppenbildung")));
            request(PoolStatistic::Quads);
        }
        rarestGroups(42, 4, oneBlank);
    }
    // 7., 8. Often and seldom drawn numbers.
    if (m_p.frequentNumbers) {
        show(text(message::poolFrequency, QStringLiteral("Berechnung der Zahlenverteilung")));
        request(PoolStatistic::Frequency);
        numberBands(m_p.frequentTopPercent, true, twoBlanks);
    }
    if (m_p.rareNumbers) {
        if (!m_p.frequentNumbers) {
            show(text(message::poolFrequency, QStringLiteral("Berechnung der Zahlenverteilung")));
            request(PoolStatistic::Frequency);
        }
        numberBands(m_p.rareBottomPercent, false, twoBlanks);
    }
    // 9. Overdue numbers.
    if (m_p.overdueNumbers) {
        show(text(message::poolOverdue, QStringLiteral("Berechnung der der Aussehenden Zahlen")));
        request(PoolStatistic::Overdue);
        numberBands(m_p.overdueTopPercent, true, oneBlank);
    }
    // 10. Neighbours of the last draw, all eight numbers in record order.
    if (m_p.neighboursOfLastDraw) {
        show(text(message::poolNeighbours, QStringLiteral("Berechnung der NachbarZahlen der letzten Ziehung")));
        for (int n : m_recent.draws[0]) {
            if (n >= 2)
                pool().add(n - 1, 4);
            if (n < 45)
                pool().add(n + 1, 4);
        }
    }
    // 11. Every number once more (1 twice).
    if (!m_p.onlyPreferredNumbers) {
        for (int n = 1; n <= 45; ++n)
            pool().add(n);
        pool().add(1);
    }
    // 12. A recent draw whose limit is 0 takes all its numbers out.
    if (m_p.lastDrawMax == 0 && m_p.limitLastDraw)
        excludeDraw(0);
    if (m_p.secondLastDrawMax == 0 && m_p.limitSecondLastDraw)
        excludeDraw(1);
    if (m_p.thirdLastDrawMax == 0 && m_p.limitThirdLastDraw)
        excludeDraw(2);
    // 13. Avoid 1..12.
    if (m_p.avoidMonthNumbers)
        for (quint8 &e : pool().entries)
            if (e < 13)
                e = 0;
    // 14. One entry less for each of 1..31: the first one that holds it.
    if (m_p.fewerDayNumbers) {
        for (int n = 1; n <= 31; ++n) {
            auto &entries = pool().entries;
            auto it = std::find(entries.begin(), entries.end(), static_cast<quint8>(n));
            if (it != entries.end())
                *it = 0;
        }
    }
    // 15. Compaction: an emptied entry takes the last entry's number, the pool shrinks by one,
    // and the same place is looked at again.
    {
        auto &e = pool().entries;
        qsizetype count = e.size();
        for (qsizetype i = 0; i < count; ++i) {
            while (i < count && e[i] == 0) {
                e[i] = e[count - 1];
                --count;
            }
        }
        e.resize(count);
    }
}

} // namespace

PoolBuild buildPool(const GenerationParameters &p, const RecentDraws &recent, const StatisticsSource &statistics,
                    const PoolDialog &dialog, const StatusSink &status, const MessageTable &messages)
{
    Builder builder(p, recent, statistics, status, messages);
    builder.run();
    PoolBuild result = std::move(builder.result);

    // 16. The number-pool dialog.
    if (p.showPool && dialog) {
        const PoolDialogAnswer answer = dialog(result.pool.toNumberList());
        switch (answer.choice) {
        case PoolDialogChoice::Compute: {
            QString error;
            auto rebuilt = CandidatePool::fromNumberList(answer.list, &error);
            if (!rebuilt) {
                result.outcome = PoolBuild::Outcome::Failed;
                result.error = error;
                return result;
            }
            result.pool = std::move(*rebuilt);
            break;
        }
        case PoolDialogChoice::Keep:
            break;
        case PoolDialogChoice::Cancel:
            result.outcome = PoolBuild::Outcome::Cancelled;
            return result;
        }
    }
    return result;
}

} // namespace zahlora

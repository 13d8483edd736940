#include "analysis/FilterCost.h"

#include "analysis/Backtest.h"
#include "analysis/MessageIndex.h"
#include "generation/AcceptanceChecks.h"
#include "generation/ComputationRun.h"
#include "generation/Random.h"
#include "history/CurrentDraw.h"
#include "history/DrawDate.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zahlora::analysis {

namespace {

enum class CheckKind { Sum, RunOfThree, ForcedPair, RecentDraw, Even, Odd, RecentHistory, WindowHistory, Primes, AvoidLow };

struct Check
{
    CheckKind kind;
    int a = 0;   // Sum: least sum; RecentDraw: which (0..2); Primes/Even/Odd: least count; histories: X
    int b = 0;   // Sum: greatest sum; RecentDraw: limit; RecentHistory: N
    QString name;
};

// The active checks of a parameter set, read by control name, in the order the tests run.
QVector<Check> activeChecks(const GenerationParameters &p, const MessageTable &m)
{
    auto v = [&](const char *name) { return parameters::value(p, QLatin1String(name)).value_or(0); };
    auto text = [&](int index, const QStringList &values) { return fillIn(m.message(index), values); };
    auto n = [](int x) { return QString::number(x); };
    QVector<Check> checks;
    if (v("CheckBox8"))
        checks.append({CheckKind::ForcedPair, 0, 0, text(message::checkForcedPair, {})});
    if (v("CheckBox18"))
        checks.append({CheckKind::RunOfThree, 0, 0, text(message::checkRunOfThree, {})});
    checks.append({CheckKind::Sum, v("UpDown1"), v("UpDown2"), text(message::checkSum, {n(v("UpDown1")), n(v("UpDown2"))})});
    const struct { const char *box; const char *limit; int which; int message; } recent[] = {
        {"CheckBox4", "UpDown4", 0, message::checkLastDraw},
        {"CheckBox5", "UpDown5", 1, message::checkSecondLastDraw},
        {"CheckBox23", "UpDown11", 2, message::checkThirdLastDraw},
    };
    for (const auto &r : recent)
        if (v(r.box))
            checks.append({CheckKind::RecentDraw, r.which, v(r.limit), text(r.message, {n(v(r.limit))})});
    if (v("CheckBox25"))
        checks.append({CheckKind::Even, v("UpDown15"), 0, text(message::checkEven, {n(v("UpDown15"))})});
    if (v("CheckBox26"))
        checks.append({CheckKind::Odd, v("UpDown16"), 0, text(message::checkOdd, {n(v("UpDown16"))})});
    if (v("CheckBox28"))
        checks.append({CheckKind::RecentHistory, v("UpDown17"), v("UpDown18"),
                       text(message::checkRecentHistory, {n(v("UpDown17")), n(v("UpDown18"))})});
    if (v("CheckBox9"))
        checks.append({CheckKind::WindowHistory, v("UpDown6"), 0, text(message::checkWindowHistory, {n(v("UpDown6"))})});
    if (v("CheckBox22"))
        checks.append({CheckKind::Primes, v("UpDown10"), 0, text(message::checkPrimes, {n(v("UpDown10"))})});
    if (v("CheckBox29"))
        checks.append({CheckKind::AvoidLow, 0, 0, text(message::checkAvoidLow, {})});
    return checks;
}

constexpr NumberMask primeMask = numberBit(2) | numberBit(3) | numberBit(5) | numberBit(7) | numberBit(11) | numberBit(13)
                                 | numberBit(17) | numberBit(19) | numberBit(23) | numberBit(29) | numberBit(31)
                                 | numberBit(37) | numberBit(41) | numberBit(43);
constexpr NumberMask evenMask = [] {
    NumberMask m = 0;
    for (int i = 2; i <= 45; i += 2)
        m |= numberBit(i);
    return m;
}();
constexpr NumberMask lowMask = [] {
    NumberMask m = 0;
    for (int i = 1; i <= 12; ++i)
        m |= numberBit(i);
    return m;
}();

// One history window's draws: for every number a bit set over the draws holding it among their
// eight numbers, and the draws whose numbers repeat (compared one by one).
struct WindowDraws
{
    int words = 0;
    std::array<QVector<quint64>, 46> bits;
    QVector<DrawRecord> irregular;

    explicit WindowDraws(const QVector<DrawRecord> &draws)
    {
        QVector<const DrawRecord *> regular;
        for (const DrawRecord &r : draws) {
            const NumberMask all = maskOf(r.numbers, 8);
            if (std::popcount(all) == 8)
                regular.append(&r);
            else
                irregular.append(r);
        }
        words = static_cast<int>((regular.size() + 63) / 64);
        for (auto &b : bits)
            b.fill(0, words);
        for (qsizetype d = 0; d < regular.size(); ++d)
            for (quint8 n : regular[d]->numbers)
                bits[n][d / 64] |= quint64(1) << (d % 64);
    }
};

inline quint64 atLeast(quint64 c2, quint64 c1, quint64 c0, int x)
{
    switch (x) {
    case 1: return c2 | c1 | c0;
    case 2: return c2 | c1;
    case 3: return c2 | (c1 & c0);
    case 4: return c2;
    case 5: return c2 & (c1 | c0);
    case 6: return c2 & c1;
    default: return x <= 0 ? ~quint64(0) : 0;
    }
}

// History hits of a tip (as a mask) against a draw: main numbers held, plus each supplementary.
inline int historyHitsOf(NumberMask tip, const DrawRecord &r)
{
    return shared(tip, maskOf(r.numbers, 6)) + ((tip & numberBit(r.numbers[6])) ? 1 : 0)
           + ((tip & numberBit(r.numbers[7])) ? 1 : 0);
}

bool reachesDirect(NumberMask tip, const QVector<DrawRecord> &draws, int x)
{
    for (const DrawRecord &r : draws)
        if (historyHitsOf(tip, r) >= x)
            return true;
    return false;
}

// The state a computation would start from: the three recent draws and the two history windows.
struct Context
{
    std::array<NumberMask, 3> recent7{};
    std::array<NumberMask, 3> recent8{};
    QVector<DrawRecord> windowDraws;          // statistics window (start strictly before, weekdays)
    QVector<DrawRecord> recentWindowDraws;    // the last N / 2 weeks
};

Context contextAt(const QVector<DrawRecord> &records, int newest, double windowStart, const WeekdaySelection &days,
                  int recentN)
{
    Context c;
    const int i1 = navigation::previousIndex(records, newest, days);
    const int i2 = navigation::previousIndex(records, i1, days);
    const int idx[3] = {newest, i1, i2};
    for (size_t k = 0; k < 3; ++k) {
        c.recent7[k] = maskOf(records[idx[k]].numbers, 7);
        c.recent8[k] = maskOf(records[idx[k]].numbers, 8);
    }
    const HistoryWindow window{windowStart, records[newest].date, days};
    for (const DrawRecord &r : records) {
        if (window.inStatisticsWindow(r.date))
            c.windowDraws.append(r);
        if (window.inRecentWindow(r.date, recentN))
            c.recentWindowDraws.append(r);
    }
    return c;
}

// Whether one check rejects a tip (mask of six different numbers, sorted numbers) in a context.
bool rejects(const Check &check, NumberMask tip, const Tip &t, const Context &c)
{
    switch (check.kind) {
    case CheckKind::Sum: {
        const int sum = t[0] + t[1] + t[2] + t[3] + t[4] + t[5];
        return sum < check.a || sum > check.b;
    }
    case CheckKind::RunOfThree:
        return (tip & (tip >> 1) & (tip >> 2)) != 0;
    case CheckKind::ForcedPair:
        return (tip & (tip >> 1)) == 0;
    case CheckKind::RecentDraw:
        return check.b == 0 ? shared(tip, c.recent8[static_cast<size_t>(check.a)]) > 0
                            : shared(tip, c.recent7[static_cast<size_t>(check.a)]) > check.b;
    case CheckKind::Even: return shared(tip, evenMask) < check.a;
    case CheckKind::Odd: return 6 - shared(tip, evenMask) < check.a;
    case CheckKind::RecentHistory: return reachesDirect(tip, c.recentWindowDraws, check.a);
    case CheckKind::WindowHistory: return reachesDirect(tip, c.windowDraws, check.a);
    case CheckKind::Primes: return shared(tip, primeMask) < check.a;
    case CheckKind::AvoidLow: return (tip & lowMask) != 0;
    }
    return false;
}

// The share of all combinations a check rejects in a context, for the expected count of rejected
// draws: the checks on a tip alone reject the same share at every draw; a recent draw's limit is
// an exact hypergeometric share; the history checks are measured on a fixed sample of combinations.
class ContextShare
{
public:
    ContextShare()
    {
        Random random(20240601u);
        for (auto &t : m_sample) {
            NumberMask m = 0;
            while (std::popcount(m) < 6)
                m |= numberBit(static_cast<int>(random.below(45)) + 1);
            int k = 0;
            for (int n = 1; n <= 45; ++n)
                if (m & numberBit(n))
                    t.numbers[static_cast<size_t>(k++)] = n;
            t.mask = m;
        }
    }

    double share(const Check &check, double everywhere, const Context &c) const
    {
        switch (check.kind) {
        case CheckKind::RecentDraw: {
            const NumberMask drawn = check.b == 0 ? c.recent8[static_cast<size_t>(check.a)]
                                                  : c.recent7[static_cast<size_t>(check.a)];
            const int s = std::popcount(drawn);
            double p = 0.0;
            for (int k = check.b + 1; k <= 6; ++k)
                p += choose(s, k) * choose(45 - s, 6 - k);
            return p / static_cast<double>(chance::combinations);
        }
        case CheckKind::RecentHistory:
        case CheckKind::WindowHistory: {
            int rejected = 0;
            for (const Sampled &t : m_sample)
                rejected += rejects(check, t.mask, t.numbers, c) ? 1 : 0;
            return static_cast<double>(rejected) / static_cast<double>(m_sample.size());
        }
        default: return everywhere;
        }
    }

private:
    static double choose(int n, int k)
    {
        if (k < 0 || k > n)
            return 0.0;
        double r = 1.0;
        for (int i = 1; i <= k; ++i)
            r = r * (n - k + i) / i;
        return r;
    }
    struct Sampled
    {
        Tip numbers{};
        NumberMask mask = 0;
    };
    std::array<Sampled, 256> m_sample{};
};

// The 95 % range of a count that is the sum of independent chances: exact for equal chances,
// else from the normal approximation.
chance::Range rangeOf(const QVector<double> &chances)
{
    if (chances.isEmpty())
        return {0, 0};
    bool equal = true;
    for (double p : chances)
        equal = equal && p == chances.first();
    if (equal)
        return chance::binomialRange(chances.size(), chances.first());
    double mean = 0.0;
    double variance = 0.0;
    for (double p : chances) {
        mean += p;
        variance += p * (1.0 - p);
    }
    const double half = 1.96 * std::sqrt(variance);
    return {std::max<qint64>(0, static_cast<qint64>(std::ceil(mean - half))),
            static_cast<qint64>(std::floor(mean + half))};
}

// Carry-save counters of a window's bit sets over the numbers added so far, one level per number.
class HistoryCounter
{
public:
    HistoryCounter(const QVector<DrawRecord> &draws, int x)
        : m_draws(draws)
        , m_x(x)
    {
        m_words = m_draws.words;
        for (auto &level : m_planes)
            level.fill(0, 3 * std::max(m_words, 1));
    }
    // Level k+1 := level k plus the bit set of number n (k = 0..4).
    void push(int k, int n)
    {
        const quint64 *b = m_draws.bits[static_cast<size_t>(n)].constData();
        const quint64 *from = m_planes[static_cast<size_t>(k)].constData();
        quint64 *to = m_planes[static_cast<size_t>(k + 1)].data();
        for (int w = 0; w < m_words; ++w) {
            const quint64 c0 = from[3 * w], c1 = from[3 * w + 1], c2 = from[3 * w + 2];
            const quint64 carry0 = c0 & b[w];
            const quint64 carry1 = c1 & carry0;
            to[3 * w] = c0 ^ b[w];
            to[3 * w + 1] = c1 ^ carry0;
            to[3 * w + 2] = c2 | carry1;
        }
    }
    // Some draw reaches x with the five numbers of level 5 and the sixth number n.
    bool reaches(int n, NumberMask tip) const
    {
        const quint64 *b = m_draws.bits[static_cast<size_t>(n)].constData();
        const quint64 *from = m_planes[5].constData();
        for (int w = 0; w < m_words; ++w) {
            const quint64 c0 = from[3 * w], c1 = from[3 * w + 1], c2 = from[3 * w + 2];
            const quint64 carry0 = c0 & b[w];
            if (atLeast(c2 | (c1 & carry0), c1 ^ carry0, c0 ^ b[w], m_x))
                return true;
        }
        return !m_draws.irregular.isEmpty() && reachesDirect(tip, m_draws.irregular, m_x);
    }

private:
    WindowDraws m_draws;
    int m_x;
    int m_words = 0;
    std::array<QVector<quint64>, 6> m_planes;
};

// Rejections of every check over all combinations of six numbers from 1..45.
QVector<qint64> combinationRejections(const QVector<Check> &checks, const Context &c, const Hooks &hooks, bool &stopped)
{
    QVector<qint64> rejected(checks.size(), 0);
    std::optional<HistoryCounter> windowCounter;
    std::optional<HistoryCounter> recentCounter;
    qsizetype windowCheck = -1;
    qsizetype recentCheck = -1;
    QVector<qsizetype> simple;
    for (qsizetype i = 0; i < checks.size(); ++i) {
        if (checks[i].kind == CheckKind::WindowHistory) {
            windowCounter.emplace(c.windowDraws, checks[i].a);
            windowCheck = i;
        } else if (checks[i].kind == CheckKind::RecentHistory) {
            recentCounter.emplace(c.recentWindowDraws, checks[i].a);
            recentCheck = i;
        } else {
            simple.append(i);
        }
    }
    auto push = [&](int level, int n) {
        if (windowCounter)
            windowCounter->push(level, n);
        if (recentCounter)
            recentCounter->push(level, n);
    };
    Tip t{};
    for (t[0] = 1; t[0] <= 40; ++t[0]) {
        if (hooks.stopRequested()) {
            stopped = true;
            return rejected;
        }
        push(0, t[0]);
        for (t[1] = t[0] + 1; t[1] <= 41; ++t[1]) {
            push(1, t[1]);
            for (t[2] = t[1] + 1; t[2] <= 42; ++t[2]) {
                push(2, t[2]);
                for (t[3] = t[2] + 1; t[3] <= 43; ++t[3]) {
                    push(3, t[3]);
                    for (t[4] = t[3] + 1; t[4] <= 44; ++t[4]) {
                        push(4, t[4]);
                        const NumberMask five = numberBit(t[0]) | numberBit(t[1]) | numberBit(t[2]) | numberBit(t[3])
                                                | numberBit(t[4]);
                        for (t[5] = t[4] + 1; t[5] <= 45; ++t[5]) {
                            const NumberMask tip = five | numberBit(t[5]);
                            for (qsizetype i : simple)
                                rejected[i] += rejects(checks[i], tip, t, c) ? 1 : 0;
                            if (windowCounter)
                                rejected[windowCheck] += windowCounter->reaches(t[5], tip) ? 1 : 0;
                            if (recentCounter)
                                rejected[recentCheck] += recentCounter->reaches(t[5], tip) ? 1 : 0;
                        }
                    }
                }
            }
        }
    }
    return rejected;
}

QString percent(qint64 part, qint64 whole)
{
    return whole > 0 ? decimal(100.0 * static_cast<double>(part) / static_cast<double>(whole), 2) + QStringLiteral(" %")
                     : QStringLiteral("-");
}

} // namespace

QStringList filterCostArguments(const FilterCostInput &input)
{
    QStringList args{QStringLiteral("filter-cost"), QStringLiteral("--from"), isoDate(input.windowStart),
                     QStringLiteral("--to"), isoDate(input.windowEnd), QStringLiteral("--days"), daysArgument(input.days)};
    if (input.languageCode != QLatin1String("de"))
        args << QStringLiteral("--lang") << input.languageCode;
    // Only the checks' controls matter; the rest is left out to keep the line short.
    static const QStringList unused = {
        QStringLiteral("CheckBox2"),  QStringLiteral("UpDown12"),   QStringLiteral("CheckBox14"), QStringLiteral("UpDown14"),
        QStringLiteral("CheckBox10"), QStringLiteral("UpDown13"),   QStringLiteral("CheckBox1"),  QStringLiteral("CheckBox11"),
        QStringLiteral("CheckBox6"),  QStringLiteral("CheckBox12"), QStringLiteral("CheckBox7"),  QStringLiteral("CheckBox13"),
        QStringLiteral("CheckBox19"), QStringLiteral("CheckBox3"),  QStringLiteral("UpDown3"),    QStringLiteral("CheckBox24"),
        QStringLiteral("UpDown9"),    QStringLiteral("CheckBox27"), QStringLiteral("CheckBox30"), QStringLiteral("CheckBox15"),
        QStringLiteral("CheckBox20"), QStringLiteral("UpDown7"),    QStringLiteral("UpDown8")};
    args << parameterArguments(input.parameters, unused);
    return args;
}

FilterCostResult runFilterCost(const FilterCostInput &input, const Hooks &hooks)
{
    FilterCostResult result;
    const QVector<DrawRecord> &records = input.records;
    if (records.isEmpty()) {
        result.outcome = FilterCostResult::Outcome::Refused;
        result.error = noDrawsText(input.messages);
        return result;
    }
    if (!input.windowStart.isValid() || !input.windowEnd.isValid()) {
        result.outcome = FilterCostResult::Outcome::Refused;
        result.error = noWindowText(input.messages);
        return result;
    }
    const QVector<Check> checks = activeChecks(input.parameters, input.messages);
    const int recentN = parameters::value(input.parameters, QStringLiteral("UpDown18")).value_or(20);

    // Now: as a computation with the end date's draw as the newest one.
    const int newest = navigation::indexForDate(records, input.windowEnd);
    result.from = input.windowStart;
    const QDate newestDate = drawdate::toDate(records[newest].date);
    result.to = newestDate.isValid() && newestDate >= earliestWindowDate(records) ? newestDate : input.windowEnd;
    const double from = drawdate::fromDate(input.windowStart);
    const Context now = contextAt(records, newest, from, input.days, recentN);
    bool stopped = false;
    const QVector<qint64> combos = combinationRejections(checks, now, hooks, stopped);
    if (stopped) {
        result.outcome = FilterCostResult::Outcome::Stopped;
        return result;
    }

    // The past: each draw of the window as a tip computed with the draw before it as the newest.
    QVector<qint64> draws(checks.size(), 0);
    QVector<QVector<double>> chances(checks.size());
    const ContextShare contextShare;
    const DrawWindow window{from, drawdate::fromDate(result.to), input.days};
    for (int i = 0; i < records.size(); ++i) {
        const DrawRecord &d = records[i];
        if (!window.contains(d))
            continue;
        const int before = navigation::previousIndex(records, i, input.days);
        if (before >= i || records[before].date >= d.date)
            continue; // no earlier draw to compute from
        const NumberMask tip = maskOf(d.numbers, 6);
        if (std::popcount(tip) != 6)
            continue; // a damaged record is no tip
        Tip t{};
        for (size_t k = 0; k < 6; ++k)
            t[k] = d.numbers[k];
        std::sort(t.begin(), t.end());
        const Context then = contextAt(records, before, from, input.days, recentN);
        for (qsizetype c = 0; c < checks.size(); ++c) {
            draws[c] += rejects(checks[c], tip, t, then) ? 1 : 0;
            chances[c].append(contextShare.share(checks[c], static_cast<double>(combos[c]) / chance::combinations, then));
        }
        ++result.draws;
    }

    for (qsizetype c = 0; c < checks.size(); ++c) {
        FilterCheckCost cost;
        cost.name = checks[c].name;
        cost.rejectedCombinations = combos[c];
        cost.rejectedDraws = draws[c];
        cost.range = rangeOf(chances[c]);
        cost.verdict = chance::position(cost.rejectedDraws, cost.range);
        result.checks.append(cost);
    }

    // The report.
    const MessageTable &m = input.messages;
    QStringList &lines = result.report;
    lines << m.message(message::filterHeading);
    lines << fillIn(m.message(message::filterWindow),
                    {drawdate::shortDate(result.from), drawdate::shortDate(result.to), QString::number(result.draws)});
    lines << QString() << m.message(message::filterColumns);
    if (result.checks.isEmpty())
        lines << m.message(message::filterNoCheck);
    for (const FilterCheckCost &cost : result.checks) {
        int verdict = message::filterNoEdge;
        if (cost.verdict == chance::Position::Below)
            verdict = message::filterEdge;
        else if (cost.verdict == chance::Position::Above)
            verdict = message::filterHarm;
        lines << cost.name + QLatin1Char('\t') + percent(cost.rejectedCombinations, chance::combinations) + QLatin1Char('\t')
                     + percent(cost.rejectedDraws, result.draws)
                     + QStringLiteral(" (%1/%2, %3-%4)").arg(cost.rejectedDraws).arg(result.draws).arg(cost.range.low).arg(cost.range.high)
                     + QLatin1Char('\t') + m.message(verdict);
    }
    lines << QString() << reproducingLine(filterCostArguments(input), input.drawFileFingerprint);
    return result;
}

} // namespace zahlora::analysis

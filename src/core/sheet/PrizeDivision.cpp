#include "sheet/PrizeDivision.h"

#include "history/DrawDate.h"

namespace zahlora::prize {

namespace {

constexpr int numbers = 45;
constexpr int mainNumbers = 6;
constexpr int others = numbers - mainNumbers - 2; // neither main nor supplementary: 37

constexpr qint64 choose(int n, int k)
{
    if (k < 0 || k > n)
        return 0;
    qint64 result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * (n - k + i) / i; // exact: a product of i consecutive numbers divides by i!
    return result;
}

} // namespace

QDate saturday2020Start()
{
    return QDate(2020, 10, 10);
}

PrizeRule ruleFor(const QDate &date)
{
    if (!date.isValid() || date < saturday2020Start())
        return PrizeRule::Classic;
    const int weekday = drawdate::weekdayNumber(date);
    return weekday == 7 || weekday == 1 ? PrizeRule::Saturday2020 : PrizeRule::Classic;
}

PrizeRule ruleFor(double drawDate)
{
    return ruleFor(drawdate::toDate(drawDate));
}

int division(PrizeRule rule, int mainHits, bool first, bool second)
{
    const bool supplementary = first || second;
    switch (mainHits) {
    case 6:
        return 1;
    case 5:
        return supplementary ? 2 : 3;
    case 4:
        return 4;
    case 3:
        if (supplementary)
            return 5;
        return rule == PrizeRule::Saturday2020 ? 6 : 0;
    case 2:
    case 1:
        return rule == PrizeRule::Classic && first && second ? 6 : 0;
    default:
        return 0;
    }
}

qint64 Odds::oneIn() const
{
    if (rows <= 0)
        return 0;
    const qint64 whole = total / rows;
    const qint64 rest = total % rows;
    if (2 * rest > rows || (2 * rest == rows && whole % 2 != 0))
        return whole + 1;
    return whole;
}

Odds odds(PrizeRule rule, int wanted)
{
    // A row of six numbers splits into main hits, the two supplementary numbers (each held or
    // not) and numbers the draw does not hold; counting the rows of each split and keeping those
    // of the division gives the exact share, with no table of figures to trust.
    Odds result;
    result.total = choose(numbers, mainNumbers);
    if (wanted < 1 || wanted > divisions)
        return result;
    for (int hits = 0; hits <= mainNumbers; ++hits) {
        for (int first = 0; first <= 1; ++first) {
            for (int second = 0; second <= 1; ++second) {
                const int rest = mainNumbers - hits - first - second;
                if (rest < 0 || division(rule, hits, first != 0, second != 0) != wanted)
                    continue;
                result.rows += choose(mainNumbers, hits) * choose(others, rest);
            }
        }
    }
    return result;
}

QString oddsText(PrizeRule rule, int division, const QLocale &locale)
{
    const Odds o = odds(rule, division);
    if (o.rows == 0)
        return {};
    return QStringLiteral("1 : ") + locale.toString(o.oneIn());
}

QString divisionHint(PrizeRule rule, int division, const QString &pattern, const QLocale &locale)
{
    const QString text = oddsText(rule, division, locale);
    if (text.isEmpty())
        return {};
    return pattern.arg(QString::number(division), text);
}

} // namespace zahlora::prize

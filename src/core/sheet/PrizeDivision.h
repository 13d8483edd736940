#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace zahlora {

// Which table of prize divisions a draw is paid by. Saturday draws since 10 October 2020 pay
// three main hits alone and no longer pay one or two main hits with both supplementary numbers;
// earlier Saturday draws and every Monday and Wednesday draw keep the older table.
enum class PrizeRule
{
    Classic,      // Div 6: 1 or 2 main hits and both supplementary numbers
    Saturday2020, // Div 6: 3 main hits
};

namespace prize {

inline constexpr int divisions = 6;

// The first Saturday draw paid by the newer table.
QDate saturday2020Start();

// The rule of a draw date (days since 30.12.1899, as the draw file keeps it). A draw dated on
// a Sunday counts as a Saturday draw, as everywhere in the draw history. A date that is no
// calendar date (0, "no draw") gives the classic rule.
PrizeRule ruleFor(double drawDate);
PrizeRule ruleFor(const QDate &date);

// The division a row wins: 1..6, or 0 when it wins nothing. `first` and `second` say whether
// the row holds the first and the second supplementary number.
int division(PrizeRule rule, int mainHits, bool first, bool second);

// How many of the C(45,6) = 8,145,060 possible rows win exactly this division against one draw
// of six main and two supplementary numbers. 0 for a division that does not exist.
struct Odds
{
    qint64 rows = 0;
    qint64 total = 0;

    // "1 in N": total / rows rounded to the nearest whole number, a half to the even neighbour.
    qint64 oneIn() const;
};
Odds odds(PrizeRule rule, int division);

// "1 : 36.689" in the locale's digit grouping; empty for a division that does not exist.
QString oddsText(PrizeRule rule, int division, const QLocale &locale);

// The hint of a winning row's hits label: `pattern` with %1 the division and %2 the odds text,
// e.g. "Gewinnklasse %1 – Chance %2". Empty for a row that wins nothing.
QString divisionHint(PrizeRule rule, int division, const QString &pattern, const QLocale &locale);

} // namespace prize
} // namespace zahlora

/*
 * Compares tip rows with a draw and gathers a sheet's results. zettelcheck turns one row, given as
 * numbers or as field texts, into a Comparison of main and supplementary hits. komplettcheck runs
 * it over every complete row of a TipSheet and collects per-row sums and sorted numbers, the hit
 * statistics, the highest count and the winning rows. applySortedRows then writes those sorted
 * rows back. Whether a row wins comes from prize::division under the rule stored on each
 * Comparison.
 */
#include "sheet/Evaluation.h"

#include "i18n/MessageIndex.h"

#include <algorithm>

namespace zahlora {

int Comparison::division() const
{
    return prize::division(rule, gewinn, zusatz, super);
}

bool Comparison::wins() const
{
    return division() > 0;
}

QString Comparison::hitsText(const MessageTable &messages) const
{
    // The letter is appended once per supplementary hit, so two main hits with both supplementary
    // numbers give "2 + Z + Z".
    const QString supplementary = QStringLiteral(" + ") + messages.message(message::drawSupplementary, QStringLiteral("Z"));
    QString text = QString::number(gewinn);
    if (zusatz)
        text += supplementary;
    if (super)
        text += supplementary;
    return text;
}

namespace {

// Compares the first `valid` positions; a shorter count means the text at position `valid`
// could not be read, so only the first main number is looked at before the comparison stops.
Comparison compare(const std::array<int, 6> &tip, int valid, const std::array<int, 8> &zahl)
{
    Comparison c;
    for (int j = 0; j < 6; ++j) {
        for (int k = 0; k < 6; ++k) {
            // With valid 0 the result is empty. Whenever valid is below 6, the function returns
            // here, before either supplementary number is compared.
            if (k >= valid)
                return c;
            if (tip[k] == zahl[j]) {
                // The mark keeps a tip position from being counted twice if the draw holds the
                // same number at more than one position.
                if (c.treffer[k] != 1)
                    ++c.gewinn;
                c.treffer[k] = 1;
            }
        }
    }
    for (int k = 0; k < 6; ++k) {
        if (tip[k] == zahl[6]) {
            // A supplementary hit overwrites the position's mark with 2 but leaves gewinn as it
            // is.
            c.treffer[k] = 2;
            c.zusatz = true;
        }
    }
    for (int k = 0; k < 6; ++k) {
        if (tip[k] == zahl[7]) {
            c.treffer[k] = 2;
            c.super = true;
        }
    }
    return c;
}

} // namespace

Comparison zettelcheck(const std::array<int, 6> &tip, const std::array<int, 8> &zahl)
{
    return compare(tip, 6, zahl);
}

Comparison zettelcheck(const std::array<QString, 6> &texts, const std::array<int, 8> &zahl)
{
    std::array<int, 6> tip{};
    int valid = 0;
    // valid ends as the count of leading fields that parse: "7", "x", "9" gives valid 1 and tip
    // {7, 0, ...}.
    for (; valid < 6; ++valid) {
        bool ok = false;
        tip[valid] = texts[valid].toInt(&ok);
        if (!ok)
            break;
    }
    return compare(tip, valid, zahl);
}

SheetEvaluation komplettcheck(const TipSheet &sheet, const std::array<int, 8> &zahl, PrizeRule rule, bool enabled)
{
    SheetEvaluation result;
    result.rule = rule;
    result.last.rule = rule;
    if (!enabled)
        return result;
    for (int r = 0; r < TipSheet::Rows; ++r) {
        RowEvaluation &row = result.rows[r];
        std::array<int, 6> numbers{};
        row.repeated = sheet.repeatedNumber(r);
        // A row with an unreadable field or a repeated number is skipped. For rows 10 and 11 this
        // also resets last's main count and first supplementary flag, while super and treffer stay
        // as the previous row left them.
        if (!sheet.rowNumbers(r, numbers) || row.repeated != 0) {
            if (r >= 10) {
                result.last.gewinn = 0;
                result.last.zusatz = false;
            }
            continue;
        }
        row.evaluated = true;
        for (int n : numbers)
            row.sum += n;
        // The sum is taken first and the comparison is made on the sorted numbers. The treffer
        // marks therefore refer to the ascending order that applySortedRows writes back.
        std::sort(numbers.begin(), numbers.end());
        row.sorted = numbers;
        row.comparison = zettelcheck(numbers, zahl);
        row.comparison.rule = rule;
        result.last = row.comparison;
        // The statistics are indexed by main hits and by the first supplementary flag only. A
        // 3-hit row with zusatz adds 1 to statistik[3][1], and super does not split the count.
        ++result.statistik[row.comparison.gewinn][row.comparison.zusatz ? 1 : 0];
        result.highest = std::max(result.highest, row.comparison.gewinn);
        if (row.comparison.wins())
            ++result.winningRows;
    }
    return result;
}

SheetEvaluation komplettcheck(const TipSheet &sheet, const CurrentDraw &draw, bool enabled)
{
    // prize::ruleFor gives Saturday2020 only for draws dated on a Saturday or Sunday from 10
    // October 2020 on; every other date takes the classic rule.
    return komplettcheck(sheet, draw.zahl, prize::ruleFor(draw.datum1), enabled);
}

SheetEvaluation komplettcheck(const TipSheet &sheet, const std::array<int, 8> &zahl, bool enabled)
{
    return komplettcheck(sheet, zahl, PrizeRule::Classic, enabled);
}

void applySortedRows(TipSheet &sheet, const SheetEvaluation &evaluation)
{
    for (int r = 0; r < TipSheet::Rows; ++r) {
        if (!evaluation.rows[r].evaluated)
            continue;
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = QString::number(evaluation.rows[r].sorted[f]);
    }
}

} // namespace zahlora

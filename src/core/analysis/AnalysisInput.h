#pragma once

#include "analysis/AnalysisSupport.h"
#include "analysis/Backtest.h"
#include "analysis/FilterCost.h"
#include "analysis/Replay.h"

#include <QDate>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

// The one way from the values of the window's controls, or of zahlora-cli's options, to the input
// of an analysis. The window and the command-line tool both fill AnalysisValues and call the
// functions below, so that for the same values they run the same analysis and write the same
// report: the report's closing line reproduces it.
namespace zahlora::analysis {

struct AnalysisValues
{
    // DateTimePicker1 as the user chose it, read before the evaluation of the chosen date moves
    // it to a draw (--from of backtest and replay, --to of filter-cost).
    QDate chosenDate;
    QDate windowStart;                // DateTimePicker2 (--window-start; --from of filter-cost)
    WeekdaySelection days;            // CheckBox16, CheckBox17, CheckBox33 (--days)
    GenerationParameters parameters;  // the controls of the computation (--set)
    TipSheet sheet;                   // the sheet with its locked rows (--lock)
    bool onlyAfterThree = false;      // CheckBox31 (--only-after-3)
    QDate today;                      // the clock (--today)
    Random random;                    // the generator: the seed question proposes its seed
    // The answers to the seed and the threshold question as typed (--seed, --threshold);
    // nullopt: the box was cancelled, the proposal is taken.
    std::optional<QString> seed;
    std::optional<QString> threshold;
    MessageTable messages;            // the language of the reports (--lang)
    QString languageCode = QStringLiteral("de");
};

// The inputs from the draw file as read and the values. nullopt with *error when a date lies
// before the earliest date the pickers take, earliestWindowDate() of the draws (a draw file
// without draws is left to the analysis, which refuses it).
std::optional<BacktestInput> backtestInput(const LoadedDrawFile &file, const AnalysisValues &values, QString *error);
std::optional<ReplayInput> replayInput(const LoadedDrawFile &file, const AnalysisValues &values, QString *error);
std::optional<FilterCostInput> filterCostInput(const LoadedDrawFile &file, const AnalysisValues &values, QString *error);

// The answers of AnalysisValues to the analyses' questions. A hit question of the replay goes to
// `confirmHit`; without it every hit is answered "Yes".
class ValueAnswers final : public Questions
{
public:
    explicit ValueAnswers(const AnalysisValues &values, std::function<bool(const HitQuestion &)> confirmHit = {});

    std::optional<QString> askSeed(const TextQuestion &question) override;
    std::optional<QString> askThreshold(const TextQuestion &question) override;
    bool confirmHit(const HitQuestion &question) override;

private:
    std::optional<QString> m_seed;
    std::optional<QString> m_threshold;
    std::function<bool(const HitQuestion &)> m_confirmHit;
};

} // namespace zahlora::analysis

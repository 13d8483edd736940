#pragma once

#include "analysis/AnalysisSupport.h"
#include "generation/ComputationRun.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// The parameter backtest ("Historische Analyse der Parameter", BitBtn9): from the chosen date on,
// every round computes a fresh sheet as if the current draw were the newest, moves on to the next
// draw (3 days with "Samstag" and "Mittwoch" checked, else 6), evaluates the sheet against it and
// adds the rows per number of hits to a table kept apart for Saturday and for other draws. The
// generator is set to the same seed before every computation, so a backtest is repeatable.
//
// What a window does around runBacktest(), which may run off its thread:
//   - CheckBox20 (the number-pool dialog) plays no part: the backtest computes with it off and
//     leaves the caller's parameters as they were.
//   - The seed question is asked through Hooks::questions before the first round.
//   - Progress: rounds done of roundsExpected; Hooks::stop ends the backtest with no report.
//   - Afterwards it takes over the result's sheet, current draw, end date, chart, generator and
//     status text, writes report() to "Test.txt" (writeReportFile, plainTextReport) and opens it.
namespace zahlora::analysis {

// The design start date of the statistics window (DateTimePicker2).
QDate designWindowStart();

struct BacktestInput
{
    QVector<DrawRecord> records;     // the draw file, in file order, read once
    QString drawFileFingerprint;     // fingerprint() of the draw file, for the closing line
    QDate chosenDate;                // DateTimePicker1: the date the backtest starts from
    QDate windowStart;               // DateTimePicker2: start of every computation's statistics window
    WeekdaySelection days;           // CheckBox16, CheckBox17, CheckBox33
    GenerationParameters parameters; // the controls of the computation
    TipSheet sheet;                  // the sheet with its locked rows
    Random random;                   // the generator: its seed is the seed question's proposal
    bool onlyAfterThree = false;     // CheckBox31: recompute only after a row with three hits
    QDate today;                     // the clock's date
    MessageTable messages;
    QString languageCode = QStringLiteral("de");  // the messages' language, for the closing line

    // Empty: the history checks of the computations work in memory. A path: they read this draw
    // file afresh for every check (the reference behaviour, for measuring).
    QString referenceDrawFile;
    // The computation of a round; empty: runComputation. Tests put random tickets here.
    std::function<ComputationResult(const ComputationInput &, const ComputationHooks &)> compute;
};

struct BacktestResult
{
    enum class Outcome {
        Finished,   // every round ran; report() holds the report
        Stopped,    // Hooks::stop: no report
        Refused,    // nothing ran: no draws, an invalid date, a seed that is not a number
        Failed,     // a computation could not run (a locked row without six numbers, an
                    // unreadable reference file); the counts are lost, no report
    };
    Outcome outcome = Outcome::Finished;
    QString error;                   // Refused, Failed: the text to show

    quint32 seed = 0;                // S
    HitStatistics saturday{};        // R[h][0], R[h][1]
    HitStatistics other{};           // R[h][2], R[h][3]
    int rounds = 0;                  // K
    int roundsExpected = 0;
    QStringList report;              // the lines of "Test.txt"

    // What the window shows afterwards.
    TipSheet sheet;                  // the tips of the last computation, evaluated
    SheetEvaluation evaluation;      // the last evaluation
    CurrentDraw current;             // the draw of the last evaluation (the newest draw)
    QDate endDate;                   // DateTimePicker1
    std::optional<Series> chart;     // what the last computation left in the chart (nullopt: unchanged)
    Random random;                   // the generator after the last computation
    QString computationStatus;       // the last computation's status text (panel 0)
    QString seedStatus;              // message 30, a blank and S (panel 1)
};

// The seed question: caption message 30 and "(1-99999999)?", prompt message 31, proposed answer
// the generator's current seed in decimal.
TextQuestion seedQuestion(const MessageTable &messages, const Random &random);

// The seed from the answer: a whole number of 32 bits (negative numbers wrap as the generator's
// seed does). nullopt for anything else.
std::optional<quint32> parseSeed(const QString &answer);

// The text the backtest shows for a seed that is not a number.
QString seedErrorText(const MessageTable &messages = {});

// How many rounds a backtest from `chosenDate` makes (K), without computing anything.
int backtestRounds(const QVector<DrawRecord> &records, const QDate &chosenDate, const WeekdaySelection &days,
                   const QDate &today);

BacktestResult runBacktest(const BacktestInput &input, const Hooks &hooks = {});

// The zahlora-cli arguments that reproduce a backtest with seed S (without "zahlora-cli").
QStringList backtestArguments(const BacktestInput &input, quint32 seed);

} // namespace zahlora::analysis

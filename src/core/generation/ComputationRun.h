#pragma once

#include "generation/AcceptanceChecks.h"
#include "generation/CandidatePool.h"
#include "generation/GenerationParameters.h"
#include "generation/GrowingHistory.h"
#include "generation/Random.h"
#include "history/CurrentDraw.h"
#include "history/DrawRecord.h"
#include "history/DrawWindow.h"
#include "i18n/MessageTable.h"
#include "sheet/Evaluation.h"
#include "sheet/TipSheet.h"
#include "statistics/Series.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <optional>

namespace zahlora {

// Everything a computation ("Tipps berechnen") works on, taken as values when it starts, so that
// it can run off the user-interface thread. The computation changes none of it; what it
// produces comes back in ComputationResult. The run reads its parameters from its own copy at
// the moment of use (the acceptance checks anew for every candidate), so the relaxation steps
// take effect at once; changes the user makes to the controls while it runs are not seen.
struct ComputationInput
{
    QVector<DrawRecord> records;      // the draw file, in file order
    QDate endDate;                    // DateTimePicker1: end of the statistics window
    QDate startDate;                  // DateTimePicker2: start of the statistics window
    WeekdaySelection days;            // CheckBox16 "Samstag", CheckBox17 "Mittwoch", CheckBox33 "Montag"
    GenerationParameters parameters;  // the controls of the computation
    TipSheet sheet;                   // the fields and the row locks
    Random random;                    // the generator as it stands
    MessageTable messages;            // titles of the statistics the pool runs

    // Empty: the history checks work on the draws above, held in memory. A path: every history
    // check reads this draw file afresh instead (the reference behaviour; slow, for comparison).
    QString referenceDrawFile;

    // Set by a backtest whose rounds move the window's end forward: the statistics and the
    // history checks' bit sets of the previous round grow by the draws since then. It must hold
    // the same records as above; the results are the same with it and without it.
    GrowingHistory *growing = nullptr;
};

// One report of a running computation. Reports arrive on the computing thread, in order.
struct ComputationProgress
{
    enum class Kind {
        Status,       // a status text: a stage of the pool, a band, "Beginn der Tippberechnung"
        Candidate,    // a candidate was drawn (every run; a window shows the latest at its own pace)
        RowFinished,  // a row is written (rows 1..12 in order)
    };
    Kind kind = Kind::Status;
    QString status;       // Status
    int row = 0;          // Candidate, RowFinished: 1..12
    Tip numbers{};        // the candidate sorted, or the row as written (0 = empty field)
    int sum = 0;          // their sum; for a locked row the sum label is left alone
    bool locked = false;  // RowFinished: the row was locked and read back unchanged
    int runs = 0;         // the run counter at that moment
    // Candidate: the parameters the candidate is tested with, the relaxation steps of the run so
    // far applied; valid during the call only.
    const GenerationParameters *inForce = nullptr;
};

// candidateStatusText: what the status panel shows for a candidate of row `row`, for example
// "1.Tipp:  3 7  12  20  31  40  QS: 113".
QString candidateStatusText(int row, const Tip &numbers, int sum, const MessageTable &messages = {});

struct ComputationHooks
{
    // Set to true to stop: the computation sees it before its next candidate, leaves the
    // remaining unlocked rows empty and ends as usual ("Tipps wurden neu berechnet").
    const std::atomic_bool *stop = nullptr;
    std::function<void(const ComputationProgress &)> progress;
    // The number-pool dialog, shown when CheckBox20 is on. Without it the pool is kept as built.
    // Like the reports it is called on the computing thread: a window that computes on a worker
    // thread shows the dialog on its own thread and lets the worker wait for the answer.
    PoolDialog poolDialog;
    // The statistics the pool reads. Without it they are computed from the records over the
    // statistics window (statistics::compute).
    StatisticsSource statistics;
};

struct ComputationResult
{
    enum class Outcome {
        Finished,    // the sheet was computed (fully, up to the run limit, or until stopped)
        Cancelled,   // the number-pool dialog was closed without choosing to compute: no drawing
        Refused,     // nothing was started or changed (a locked row with an empty field, no dates)
        Failed,      // the computation broke off (the draw file could not be read, a dialog weight
                     // that is not a number); the rows written before it stay
    };
    Outcome outcome = Outcome::Finished;
    QString error;                       // Refused, Failed: the message to show

    TipSheet sheet;                      // the sheet after the run and its final evaluation
    SheetEvaluation evaluation;          // the final evaluation against the current draw
    int runs = 0;                        // the run counter at the end
    int laufMax = 0;                     // the run limit the computation used
    QString status;                      // the final status text
    Random random;                       // the generator after the run: hand it back to the program
    GenerationParameters parameters;     // the parameters after the run (relaxed ones restored)

    CurrentDraw current;                 // the draw of the end date, current after the run
    QDate endDate;                       // DateTimePicker1 after the run: the date of that draw
    RecentDraws recent;                  // last, second-last and third-last draw
    CandidatePool pool;                  // the pool the tips were drawn from
    std::optional<Series> chart;         // what the chart shows afterwards: the pool's last
                                         // statistic (nullopt: unchanged), never an empty series
    qint64 historyChecks = 0;            // calls of Secheroderfuenfer and dreierodervierer
};

// The statistics of the pool over the records and the statistics window.
StatisticsSource historyStatistics(const QVector<DrawRecord> &records, const DrawWindow &window,
                                   const MessageTable &messages);

// "Tipps berechnen" (Label28Click): captures the three most recent draws up to the end date,
// clears the unlocked rows, builds the candidate pool, fills the rows one after the other by
// drawing candidates and testing them until one passes or the run limit is used up, restores
// the relaxed parameters and evaluates the sheet against the end date's draw.
ComputationResult runComputation(const ComputationInput &input, const ComputationHooks &hooks = {});

namespace computation {
// The status texts in the language of `messages`; German without a table.
QString finishedStatus(const MessageTable &messages = {});
QString runLimitStatus(const MessageTable &messages = {});
QString drawingStatus(const MessageTable &messages = {});
} // namespace computation

} // namespace zahlora

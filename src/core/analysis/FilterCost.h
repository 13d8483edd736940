#pragma once

#include "analysis/AnalysisSupport.h"
#include "analysis/ChanceBaseline.h"
#include "i18n/MessageTable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

// What each filter costs ("Filterwirkung", "Filter.txt"): for every active acceptance check that
// does not compare a tip with the other rows of the sheet, the share of all 8,145,060 combinations
// it rejects now, the share it rejected on average at the draws of the statistics window, and the
// share of those draws it would have rejected, had each draw been a tip computed just before it
// (with the draw before it as the newest known one). In a fair draw every combination is equally
// likely, so a check that rejects past draws about as often as it rejected combinations at them has
// no edge. The range a check without edge stays in is exact: at each past draw the check rejects
// the exact share of combinations it rejected then (a history window that has grown since, or
// other recent draws, reject other shares than today's), and the number of rejected draws is the
// sum of those independent chances. Only a count outside that range gets a verdict.
//
// The checks are judged as a candidate of row 2 meets them: the recent draws compare six main
// numbers and the first supplementary number, and a limit of 0 stands for the pool's exclusion of
// all eight numbers of that draw. The counting is in analysis/FilterCostCounts.h.
namespace zahlora::analysis {

struct FilterCostInput
{
    QVector<DrawRecord> records;
    QString drawFileFingerprint;
    QDate windowStart;               // DateTimePicker2
    QDate windowEnd;                 // DateTimePicker1 (the draw on or after it ends the window)
    WeekdaySelection days;
    GenerationParameters parameters;
    MessageTable messages;
    QString languageCode = QStringLiteral("de");
    int threads = 2;                 // the cores the counting may use
};

struct FilterCheckCost
{
    QString name;                    // the check as the report names it
    QString control;                 // the check box that switches it on ("UpDown1": the sum)
    qint64 rejectedCombinations = 0; // of chance::combinations, now
    double rejectedAtDraws = 0.0;    // of chance::combinations, on average at the draws
    qint64 rejectedDraws = 0;        // of FilterCostResult::draws
    chance::Range range;             // the 95 % range of rejected draws for a check without edge,
                                     // from the share of combinations it rejected at each draw
    chance::Position verdict = chance::Position::Inside;
};

struct FilterCostResult
{
    enum class Outcome { Finished, Stopped, Refused };
    Outcome outcome = Outcome::Finished;
    QString error;
    QDate from;                      // the window as used
    QDate to;
    int draws = 0;                   // draws of the window that had an earlier draw to compute from
    QVector<FilterCheckCost> checks; // the active checks in the order they run
    QStringList report;              // the lines of "Filter.txt"
};

// Uses both cores where the work divides.
FilterCostResult runFilterCost(const FilterCostInput &input, const Hooks &hooks = {});

// What the parameter page shows while the filters are set, and `zahlora-cli filter-cost --live`
// prints: each active check's rejected combinations now, and how many all of them leave.
struct LiveCheck
{
    QString control;
    QString name;
    qint64 rejected = 0;
};
struct LiveFilterCost
{
    FilterCostResult::Outcome outcome = FilterCostResult::Outcome::Finished;
    QString error;
    QVector<LiveCheck> checks;
    qint64 surviving = 0;
};

// What one live computation leaves for the next: the history checks' unions, kept while their
// draws and thresholds stay (a change of the sum bounds, for instance, then costs only the walk
// over the combinations). Computations on different threads may share it.
class LiveFilterCostCache
{
public:
    LiveFilterCostCache();
    ~LiveFilterCostCache();
    LiveFilterCostCache(const LiveFilterCostCache &) = delete;
    LiveFilterCostCache &operator=(const LiveFilterCostCache &) = delete;

private:
    friend LiveFilterCost runLiveFilterCost(const FilterCostInput &, const Hooks &, LiveFilterCostCache *,
                                            const std::function<void(const LiveFilterCost &)> &);
    struct Entries;
    std::unique_ptr<Entries> m_entries;
};

// `checksDone`, when given, hears each check's count before the survivors are counted
// (`surviving` is -1 then).
LiveFilterCost runLiveFilterCost(const FilterCostInput &input, const Hooks &hooks = {}, LiveFilterCostCache *cache = nullptr,
                                 const std::function<void(const LiveFilterCost &)> &checksDone = {});

// "verwirft 24,4 % aller Kombinationen"
QString liveShareText(qint64 rejected, const MessageTable &messages, const QString &languageCode);
// "Ihre Filter lassen 1.234.567 von 8.145.060 Kombinationen übrig", the numbers grouped as the
// language writes them.
QString liveSurvivorsText(qint64 surviving, const MessageTable &messages, const QString &languageCode);
// The lines of `zahlora-cli filter-cost --live`: each check's name, its count and its share,
// separated by tabs, then the sentence of the survivors.
QStringList liveLines(const LiveFilterCost &live, const MessageTable &messages, const QString &languageCode);

QStringList filterCostArguments(const FilterCostInput &input);

} // namespace zahlora::analysis

#pragma once

#include "generation/AcceptanceChecks.h"
#include "generation/GenerationParameters.h"
#include "generation/NumberList.h"
#include "i18n/MessageTable.h"
#include "statistics/Series.h"

#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

namespace zahlora {

// The list every number of every tip is drawn from, by a uniformly random index: a number's chance
// is its share of the entries. The order of the entries decides which number an index gives, so
// it is kept exactly as the stages leave it.
//
// Capacity: the pool was designed for 501 entries. Here it grows as needed: with every option on
// and tied bars the stages add at most 1269 entries, and a pool rebuilt from the number-pool
// dialog at most 45 * (NumberList::MaxWeight + 1). Nothing a stage adds is dropped.
struct CandidatePool
{
    QVector<quint8> entries;   // numbers 1..45; 0 marks an emptied entry until compaction

    int count() const { return static_cast<int>(entries.size()); }
    // Entries per number, index 1..45 (index 0 counts emptied entries).
    std::array<int, 46> weights() const;
    // How many different numbers 1..45 the pool holds; below six no tip can be completed.
    int distinctNumbers() const;

    void add(int number, int times = 1);

    // The boxes of the number-pool dialog for this pool: checked where a number has entries,
    // weight = its number of entries.
    NumberList toNumberList() const;

    // "Rechnen" in the dialog: for n = 1..45, a checked box adds max(weight, 1) + 1 entries of n.
    // A checked box whose weight is not a whole number 0..MaxWeight gives an error instead.
    static std::optional<CandidatePool> fromNumberList(const NumberList &list, QString *error = nullptr);

    friend bool operator==(const CandidatePool &, const CandidatePool &) = default;
};

// The statistics the pool reads, bar by bar.
enum class PoolStatistic { Pairs, Triples, Quads, Frequency, Overdue };

// Runs a statistic over the statistics window and hands its series back (bar values by index and
// the left axis, as the chart would show them).
using StatisticsSource = std::function<Series(PoolStatistic)>;

// How the number-pool dialog was closed.
enum class PoolDialogChoice {
    Compute,   // "&Rechnen": rebuild the pool from the boxes as the user left them
    Keep,      // the default button (Enter): keep the pool as built
    Cancel,    // any other way: the computation ends without drawing
};

struct PoolDialogAnswer
{
    PoolDialogChoice choice = PoolDialogChoice::Keep;
    NumberList list;   // the boxes at closing; read for Compute only
};

// Shows the pool (as boxes and weights) to the user. Called only with CheckBox20 on.
using PoolDialog = std::function<PoolDialogAnswer(const NumberList &shown)>;

// Status texts while the pool is built, in the order they are shown.
using StatusSink = std::function<void(const QString &)>;

struct PoolBuild
{
    enum class Outcome { Built, Cancelled, Failed };
    Outcome outcome = Outcome::Built;
    CandidatePool pool;
    QString error;                          // Failed: why (a weight of the dialog that is no number)
    std::optional<PoolStatistic> lastStatistic;  // the statistic the chart shows afterwards
    Series lastSeries;
};

// Builds the pool in its stages: preferences through the statistics, neighbours of the last
// draw, all numbers once, exclusions of recent draws, of 1..12 and of one entry of 1..31, the
// compaction and, with CheckBox20 on, the dialog. `recent` holds the last three draws.
PoolBuild buildPool(const GenerationParameters &p, const RecentDraws &recent, const StatisticsSource &statistics,
                    const PoolDialog &dialog = {}, const StatusSink &status = {},
                    const MessageTable &messages = {}); // the language of the status texts

} // namespace zahlora

#pragma once

#include "analysis/AnalysisSupport.h"
#include "analysis/ChanceBaseline.h"
#include "i18n/MessageTable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// What each filter costs ("Filterwirkung", "Filter.txt"): for every active acceptance check that
// does not compare a tip with the other rows of the sheet, the share of all 8,145,060 combinations
// it rejects and the share of the draws of the statistics window it would have rejected, had each
// draw been a tip computed just before it (with the draw before it as the newest known one). In a
// fair draw every combination is equally likely, so a check that rejects past draws about as often
// as combinations has no edge. The range a check without edge stays in is taken draw by draw:
// at each past draw the check rejects the share of combinations it rejected then (a history
// window that has grown since, or other recent draws, reject other shares than today's).
//
// The checks are judged as a candidate of row 2 meets them: the recent draws compare six main
// numbers and the first supplementary number, and a limit of 0 stands for the pool's exclusion of
// all eight numbers of that draw.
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
};

struct FilterCheckCost
{
    QString name;                    // the check as the report names it
    qint64 rejectedCombinations = 0; // of chance::combinations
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

FilterCostResult runFilterCost(const FilterCostInput &input, const Hooks &hooks = {});

QStringList filterCostArguments(const FilterCostInput &input);

} // namespace zahlora::analysis

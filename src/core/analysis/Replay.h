#pragma once

#include "analysis/AnalysisSupport.h"
#include "history/CurrentDraw.h"
#include "i18n/MessageTable.h"
#include "sheet/Evaluation.h"
#include "sheet/TipSheet.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

// The history replay ("Historische Analyse beginnend mit dem oben gewähltem Datum", BitBtn19):
// every included draw from the chosen date on is taken as a tip. Its main numbers are compared
// with every earlier draw (reporting each that shares at least H of them) and with the next three
// included draws. The counts make four tables, written as "Test.rtf".
//
// The class of a following draw is the number of main numbers of the replayed draw that it
// contains. The draw file is read once by the caller; every round works on the records in memory.
//
// What a window does around runReplay(), which may run off its thread: the threshold question
// and the hit questions come through Hooks::questions; progress is rounds done of roundsExpected
// with the two status panels (the end mark and the replayed draw's date); Hooks::stop and a "No"
// to a hit question end the replay with no report. Afterwards the window switches to the tip
// page, takes over sheet, current draw and end date, empties the chart, writes report() with
// richTextReport() to Home + "Test.rtf" and opens it.
namespace zahlora::analysis {

struct ReplayInput
{
    QVector<DrawRecord> records;     // the draw file, in file order, read once
    QString drawFileFingerprint;
    QDate chosenDate;                // DateTimePicker1
    QDate windowStart;               // DateTimePicker2: lower bound of every history scan after the first
    WeekdaySelection days;           // the rounds step over the included draws only
    TipSheet sheet;                  // the sheet with its locked rows
    MessageTable messages;
    QString languageCode = QStringLiteral("de");
};

using HitTable = std::array<int, 7>;

struct ReplayHit
{
    int earlierIndex = -1;           // the earlier draw (record index)
    int replayedIndex = -1;          // the replayed draw
    int hits = 0;
};

struct ReplayResult
{
    enum class Outcome {
        Finished,    // report() holds the report
        Declined,    // a hit question was answered "No": no report
        Stopped,     // Hooks::stop: no report
        Refused,     // nothing was counted: no draws, an invalid date, a threshold that is no number
    };
    Outcome outcome = Outcome::Finished;
    QString error;

    int threshold = 6;               // H
    HitTable history{};              // earlier draws by hits of the replayed draw
    HitTable next{};                 // the next included draw by its class
    HitTable secondNext{};
    HitTable thirdNext{};
    int rounds = 0;
    int roundsExpected = 0;
    QVector<ReplayHit> hits;         // every hit asked about, in order
    QStringList report;              // the paragraphs of "Test.rtf"

    // What the window shows afterwards (or at the "No").
    TipSheet sheet;                  // row 1: the last replayed draw; other unlocked rows empty
    SheetEvaluation evaluation;
    CurrentDraw current;
    QDate endDate;                   // DateTimePicker1
    QString statusPanel0;            // the end mark E
    QString statusPanel1;            // the replayed draw's date
};

// The threshold question: caption message 4, prompt message 39, proposed answer "6".
TextQuestion thresholdQuestion(const MessageTable &messages);
// The threshold from the answer; nullopt when it is not an integer.
std::optional<int> parseThreshold(const QString &answer);
// The text for a threshold that is not an integer, as the conversion reports it.
QString thresholdErrorText(const QString &answer, const MessageTable &messages = {});

// The hit question for an earlier draw: caption message 8, text message 6, ": ", the date,
// ". ", message 7.
HitQuestion hitQuestion(const MessageTable &messages, const DrawRecord &earlier, const DrawRecord &replayed, int hits,
                        const QLocale &locale);

ReplayResult runReplay(const ReplayInput &input, const Hooks &hooks = {});

// The zahlora-cli arguments that reproduce a replay with threshold H (without "zahlora-cli").
QStringList replayArguments(const ReplayInput &input, int threshold);

} // namespace zahlora::analysis

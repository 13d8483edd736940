#pragma once

#include "generation/GenerationParameters.h"
#include "history/DrawRecord.h"
#include "history/DrawWindow.h"
#include "i18n/MessageTable.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <optional>

// What the two historical analyses (the parameter backtest and the history replay) and the filter
// cost share: the questions they ask, their progress reports and stop flag, the line that
// reproduces a report, and the writing of the report files.
//
// The analyses work on values and may run off the user-interface thread. Their questions and
// progress reports arrive on the thread that runs them, in order; a window that runs them on a
// worker shows the question on its own thread and lets the worker wait for the answer.
namespace zahlora::analysis {

// An input box: caption, prompt and the proposed answer.
struct TextQuestion
{
    QString caption;
    QString prompt;
    QString proposal;
};

// The hit question of the replay: a Yes/No box.
struct HitQuestion
{
    QString caption;        // message 8
    QString text;           // names the replayed draw, the earlier one and the numbers they share
    QDate earlierDraw;      // the draw of the history that shares the numbers
    QDate replayedDraw;     // the draw being replayed
    int hits = 0;           // main numbers shared
};

// Answers the questions of the analyses. The window shows its boxes; the command line answers
// from its options.
class Questions
{
public:
    virtual ~Questions() = default;
    // The backtest's seed. nullopt: the box was cancelled (the proposal is taken).
    virtual std::optional<QString> askSeed(const TextQuestion &question) = 0;
    // The replay's threshold. nullopt: the box was cancelled (the proposal is taken).
    virtual std::optional<QString> askThreshold(const TextQuestion &question) = 0;
    // true: "Yes", go on; false: the replay ends at once and writes no report.
    virtual bool confirmHit(const HitQuestion &question) = 0;
};

// The progress of a running analysis.
struct Progress
{
    int roundsDone = 0;
    int roundsExpected = 0;
    QString statusPanel0;   // set: the status bar's first panel shows it
    QString statusPanel1;   // set: the second panel shows it
};

struct Hooks
{
    // Set to true to stop: the analysis ends before its next round (a running computation ends
    // before its next candidate) and writes no report.
    const std::atomic_bool *stop = nullptr;
    std::function<void(const Progress &)> progress;
    // Without questions every box takes its proposal and every hit is answered "Yes".
    Questions *questions = nullptr;

    bool stopRequested() const { return stop && stop->load(std::memory_order_relaxed); }
    void report(const Progress &p) const
    {
        if (progress)
            progress(p);
    }
};

// The first 16 hexadecimal digits of the SHA-256 of the draw file's bytes.
QString fingerprint(const QByteArray &drawFileBytes);

// The draw file read once through the checked reader (DrawFile::read): its draws, the records
// that are no draws and were skipped, and the fingerprint of the bytes read.
struct LoadedDrawFile
{
    QVector<DrawRecord> records;
    qint64 skipped = 0;
    QString fingerprint;
};
// nullopt when the file cannot be read (missing, no regular file, larger than the readers take);
// *error then says why, in the language of `messages`.
std::optional<LoadedDrawFile> loadDrawFile(const QString &path, QString *error, const MessageTable &messages = {});

// Why an analysis refuses to start, in the language of `messages` (English without a table).
QString noDrawsText(const MessageTable &messages);        // the draw file holds no draws
QString noStartDateText(const MessageTable &messages);    // no start date or start of the window
QString noWindowText(const MessageTable &messages);       // no statistics window

// The pieces of a zahlora-cli line that reproduces a report.
QString isoDate(const QDate &date);
QString daysArgument(const WeekdaySelection &days);          // "sat,wed,mon", "none"
// "--set NAME=VALUE" for every control whose value differs from its design value, in the order
// of the tabs; the names in `ignored` (controls that cannot change the result) are left out.
QStringList parameterArguments(const GenerationParameters &p, const QStringList &ignored = {});
// The closing line: the command, then a shell comment naming the draw file's fingerprint, so the
// line can be pasted as it is.
QString reproducingLine(const QStringList &arguments, const QString &drawFileFingerprint);

// A message with its placeholders %1, %2, .. replaced; a translation that leaves a placeholder
// out simply does not show that value.
QString fillIn(QString text, const QStringList &values);

// Decimal numbers as the reports write them: "," as the decimal separator.
QString decimal(double value, int digits);

// The first column of the report tables: "3er", or "3er + ZZ" with both supplementary numbers,
// in the language of `messages` (German without a table).
QString hitsCaption(int hits, bool bothSupplementary, const MessageTable &messages);

// Writes a report atomically: the old file stays whole until the new one is complete. The data is
// flushed and checked before the file is committed, so a full disk is reported, not hidden.
bool writeReportFile(const QString &path, const QByteArray &bytes, QString *error, const MessageTable &messages = {});

// A plain-text report: UTF-8 with a byte-order mark, lines ended by carriage return and line feed.
QByteArray plainTextReport(const QStringList &lines);

// A rich-text document with one paragraph per line in the default font; characters outside ASCII
// are written as RTF Unicode escapes, so every word processor shows them.
QByteArray richTextReport(const QStringList &paragraphs);

} // namespace zahlora::analysis

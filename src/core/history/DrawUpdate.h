#pragma once

#include "history/DrawDate.h"
#include "history/DrawRecord.h"
#include "i18n/MessageTable.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace zahlora {

// What the site answered for one request (any status: 200, 500 and the others are answers).
struct ServerAnswer
{
    int status = 0;
    QString reason;
    QByteArray body;
};

// What one answer (or a request without an answer) did, and what the window shows for it.
struct UpdateStep
{
    enum class Kind {
        Stored,       // status 200: `stored` holds the draws appended (possibly none)
        NotYet,       // status 500: the date has no results yet
        Failed,       // any other status: nothing stored; a refusal of the date (4xx) lets the
                      // update go on, anything else ends it
        Malformed,    // a line of a 200 answer could not be read: the draws before it stay; or
                      // the answer holds two different draws for the date: nothing is stored
        NoAnswer,     // no connection, no answer, a proxy port that is not a number
        WriteFailed,  // the draw file could not be written
        Refused,      // the answer, or the draw file it would make, lies beyond what the readers
                      // take: nothing of it is stored and the update ends
    };
    Kind kind = Kind::Stored;
    QDate date;                    // the date asked for (invalid for a failure before any request)
    int status = 0;                // the answer's status code (0 without an answer)
    QString reason;                // the answer's reason text
    qsizetype receivedBytes = 0;
    QVector<DrawRecord> stored;    // the records stored from this answer, in order

    QString statusText;            // status panel 0 after this step
    QString noticeText;            // status panel 1 after this step (empty: unchanged)
    QString drawText;              // the last stored draw as the current draw text (empty: none)
    QString message;               // to show in a message box (empty: none)
    bool ends = false;             // the update ends after this step
    bool gap = false;              // the site refused a Saturday, whose draw the history now lacks
};

// How an update ended.
struct UpdateEnd
{
    int stored = 0;                // draws the update stored
    int requests = 0;              // dates asked for
    bool stopped = false;          // ended by stop() before the next request
    bool failed = false;           // ended by a failure: an answer other than 200 and 500, a
                                   // malformed line, an answer beyond the limits, a request
                                   // without answer or a write error
    // A rebuild that stored nothing, or that a failure ended, leaves the previous draw file as it
    // was; the caller says so.
    bool keptPreviousFile = false;
    QString error;                 // a rebuild that a failure ended, or whose new draw file could
                                   // not be written: what to show, the kept file included
    QDate newestDate;              // newest draw of the file afterwards (invalid: none)
    QString lastDrawText;          // the last draw stored, as the current draw text
    // A rebuild that replaced the draw file: the file as it was before is kept as drawbackup::path().
    bool backupWritten = false;
};

// The draw update as a state machine that knows no HTTP. The caller asks it for the next date,
// sends the request its own way (the window asynchronously, the command-line tool in a local
// event loop) and hands the answer back; the update stores the draws and says what to show.
//
//   DrawUpdate u(path, today, shownDate, DrawUpdate::Origin::OnDemand);
//   if (u.begin())
//       while (auto date = u.nextRequest())
//           show(u.takeAnswer(fetch(DrawUpdate::requestPath(*date))));
//   show(u.finish());
//
// A normal update appends to the draw file after each answer, so what is stored stays when a
// later request fails. A rebuild asks for the chosen date's own draw first, keeps the old draw
// file untouched while it runs and changes it at the end only when it stored something and no
// failure ended it: the draws from the chosen date up to the last date it asked for are replaced
// by the ones received, the draws before and after that stay, and a draw another copy of the
// program entered meanwhile wins for its date. The file as it was is kept as drawbackup::path().
//
// Only plausible draws are stored: a line whose eight numbers are not eight different numbers
// 1..45 is malformed, identical lines of one answer are one draw, and two different draws for
// the one date asked for make the answer malformed (nothing of it is stored). An answer larger
// than MaxAnswerSize, or draws that would make the draw file larger than the readers take, are
// not stored at all. A refusal of one date (a 4xx status other than 408 and 429) is reported and
// the update goes on with the next date; every other failure but "noch nicht da" (500) ends the
// update, so that the next update asks for that date again. A rebuild ends on any failure.
class DrawUpdate
{
public:
    enum class Origin {
        StartUp,    // the last step of the start-up: a request without answer is only a status text
        OnDemand,   // the update buttons and menu item: a request without answer is a message box
        Rebuild,    // the rebuild from a date: starts from shownDate with no stored draw
    };

    // No answer for one date comes near this: the site sends one line of some 30 bytes.
    static constexpr qsizetype MaxAnswerSize = 64 * 1024;

    // The status texts come from `messages` (German without a table); the dates in them are
    // written as `locale` writes them, with the year in full.
    DrawUpdate(QString drawFilePath, const QDate &today, const QDate &shownDate, Origin origin,
               MessageTable messages = {}, QLocale locale = drawdate::germanLocale());

    // "/zahlen/lotto_neu.asp?Programm=Zahlora&Datum=yyyymmdd"
    static QString requestPath(const QDate &date);
    static QString loadingText(const MessageTable &messages = {});
    static QString noticeText(const MessageTable &messages = {});
    // A rebuild that received nothing keeps the previous draw file.
    static QString keptFileText(const MessageTable &messages = {});

    // Puts the backup (drawbackup::path(), the draw file as it was before the last rebuild or
    // import changed it) back as the draw file, under the draw file's lock; the backup stays. False
    // with *error when there is none or it cannot be read or written.
    static bool restoreBackup(const QString &drawFilePath, QString *error = nullptr, const MessageTable &messages = {});
    // How many draws a rebuild from `from` asks for anew: the stored draws dated from it on.
    static int drawsFetchedAnew(const QVector<DrawRecord> &stored, const QDate &from);
    // Whether a status ends the update at once rather than only refusing the date asked for:
    // the site's trouble (5xx), too many requests (429), a timeout (408), or no refusal at all.
    static bool endsUpdate(int status);

    // Opens the draw file (creating it empty when missing, except for a rebuild) and takes the
    // newest stored draw's date as the start. False when the file cannot be read or created:
    // errorString() says why and the update has ended (finish() still applies).
    bool begin();
    QString errorString() const { return m_error; }

    // The date the steps start from: the newest stored draw, else the shown date.
    QDate startDate() const { return m_start; }

    // The next date to ask for; the same date until its answer is taken. Empty when the update
    // has ended: the next date lies after today, stop() was called, or a step ended it.
    std::optional<QDate> nextRequest();

    UpdateStep takeAnswer(const ServerAnswer &answer);
    // The request for the pending date (or the preparation of a request) failed without an
    // answer: the update ends.
    UpdateStep takeFailure(const QString &error);

    // The stop button: the update ends before its next request.
    void stop() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

    // The end-of-update steps; a rebuild writes its new draw file here. Call once.
    UpdateEnd finish();

    Origin origin() const { return m_origin; }
    int storedCount() const { return m_storedCount; }

private:
    // Stores the records of one answer, all or none, under the draw file's lock; `records` keeps
    // the ones stored (a date the file already holds, stored meanwhile by another copy of the
    // program, is left out). Kind::Refused when they would make the draw file larger than the
    // readers take, Kind::WriteFailed when it cannot be written or is busy.
    std::optional<UpdateStep::Kind> store(QVector<DrawRecord> &records, const QDate &date, QString *error);
    // Ends the update with a failure; a rebuild remembers it to say what failed.
    void endWithFailure(UpdateStep &step);
    // The rebuild's end: the draw file with the draws received, under its lock.
    bool writeRebuilt(QString *error, bool *backupWritten);

    QString m_path;
    QDate m_today;
    QDate m_shown;
    Origin m_origin;
    MessageTable m_messages;
    QLocale m_locale;

    QDate m_start;
    QDate m_previous;          // the last date asked for (the start before the first request)
    QVector<QDate> m_queue;    // dates of the current step still to ask for
    bool m_firstStep = true;
    std::optional<QDate> m_pending;
    bool m_begun = false;
    bool m_ended = false;
    bool m_stopped = false;
    bool m_failed = false;
    int m_storedCount = 0;
    int m_requests = 0;
    QString m_lastDrawText;
    QVector<DrawRecord> m_rebuilt;   // a rebuild's draws until the end
    QByteArray m_rebuildBefore;      // the draw file as the rebuild found it
    QString m_failure;               // what ended the update: the date and the status text
    QString m_error;
};

} // namespace zahlora

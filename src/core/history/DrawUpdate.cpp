#include "history/DrawUpdate.h"

#include "history/CurrentDraw.h"
#include "history/DrawBackup.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "history/DrawLine.h"
#include "history/DrawSchedule.h"
#include "files/InputFile.h"
#include "i18n/MessageIndex.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace zahlora {

DrawUpdate::DrawUpdate(QString drawFilePath, const QDate &today, const QDate &shownDate, Origin origin,
                       MessageTable messages, QLocale locale)
    : m_path(std::move(drawFilePath))
    , m_today(today)
    , m_shown(shownDate)
    , m_origin(origin)
    , m_messages(std::move(messages))
    , m_locale(std::move(locale))
{
}

QString DrawUpdate::loadingText(const MessageTable &messages)
{
    return messages.message(message::updateLoading, QStringLiteral("Loading"));
}

QString DrawUpdate::noticeText(const MessageTable &messages)
{
    return messages.message(message::updateNoWarranty,
                            QStringLiteral("Keine Gew\u00e4hr f\u00fcr die Richtigkeit der Zahlen!"));
}

QString DrawUpdate::keptFileText(const MessageTable &messages)
{
    return messages.message(
        message::updateKeptFile,
        QStringLiteral("Es wurden keine Ziehungen empfangen. Die bisherige Datei der Ziehungen bleibt erhalten."));
}

bool DrawUpdate::restoreBackup(const QString &drawFilePath, QString *error, const MessageTable &messages)
{
    DrawFile file(drawFilePath, messages);
    const auto lock = file.lockForChange(messages);
    if (!lock) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QString backup = drawbackup::path(drawFilePath);
    QString reason;
    const auto bytes = inputfile::read(backup, inputfile::MaxSize, &reason);
    if (!bytes) {
        if (error)
            *error = messages
                         .message(message::rebuildNoBackup,
                                  QStringLiteral("Die Sicherung %1 der Datei der Ziehungen lässt sich nicht lesen: %2."))
                         .arg(backup, reason);
        return false;
    }
    if (!file.writeBytes(*bytes)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

int DrawUpdate::drawsFetchedAnew(const QVector<DrawRecord> &stored, const QDate &from)
{
    const double first = drawdate::fromDate(from);
    return int(std::count_if(stored.cbegin(), stored.cend(), [&](const DrawRecord &r) { return r.date >= first; }));
}

bool DrawUpdate::endsUpdate(int status)
{
    // A 4xx refuses the one date asked for, and asking again would only be refused again; a
    // timeout and "too many requests" pass, as do the site's own troubles.
    const bool refusal = status >= 400 && status < 500 && status != 408 && status != 429;
    return !refusal;
}

QString DrawUpdate::requestPath(const QDate &date)
{
    return QStringLiteral("/zahlen/lotto_neu.asp?Programm=Zahlora&Datum=") + date.toString(QStringLiteral("yyyyMMdd"));
}

bool DrawUpdate::begin()
{
    m_begun = true;
    m_start = m_shown;
    if (m_origin == Origin::Rebuild) {
        // What the file holds now: a draw that another copy enters while the rebuild runs is told
        // apart from it at the end.
        DrawFile file(m_path, m_messages);
        if (file.exists())
            if (const auto contents = file.read())
                m_rebuildBefore = contents->bytes;
    } else {
        DrawFile file(m_path, m_messages);
        if (!file.exists() && !file.createIfMissing(m_messages)) {
            m_error = file.errorString();
            m_ended = m_failed = true;
            return false;
        }
        const qint64 count = file.recordCount();
        if (count > 0) {
            const auto last = file.readAt(count - 1);
            if (!last) {
                m_error = file.errorString();
                m_ended = m_failed = true;
                return false;
            }
            // A damaged date (0, NaN, beyond the calendar) is not taken over.
            const QDate newest = drawdate::toDate(last->date);
            if (last->date > 0 && newest.isValid())
                m_start = newest;
        }
    }
    m_previous = m_start;
    if (!m_start.isValid()) {
        m_ended = true;
    } else if (m_origin == Origin::Rebuild) {
        // The chosen date's own draw first; the steps go on from it as from any asked date.
        m_queue = {m_start};
        m_firstStep = false;
    }
    return true;
}

std::optional<QDate> DrawUpdate::nextRequest()
{
    if (m_pending)
        return m_pending;
    if (!m_begun || m_ended)
        return std::nullopt;
    if (m_stopped) {
        m_ended = true;
        return std::nullopt;
    }
    if (m_queue.isEmpty()) {
        m_queue = drawschedule::nextRequests(m_previous, m_firstStep ? drawschedule::Variant::First
                                                                     : drawschedule::Variant::Later);
        m_firstStep = false;
    }
    if (m_queue.isEmpty() || m_queue.first() > m_today) {
        m_ended = true;
        return std::nullopt;
    }
    m_pending = m_queue.takeFirst();
    return m_pending;
}

namespace {

double dateOf(const QByteArray &bytes, qsizetype record)
{
    return DrawRecord::decode(bytes.constData() + record * DrawRecord::Size).date;
}

// The draw file's whole records with the new ones (all of one date) in date order: appended
// when they are later than every stored draw (a trailing fragment is overwritten, as
// DrawFile::append does), otherwise written before the first record dated after them.
QByteArray insertInDateOrder(const QByteArray &fileBytes, const QVector<DrawRecord> &records)
{
    const qsizetype count = fileBytes.size() / DrawRecord::Size;
    QByteArray added;
    for (const DrawRecord &r : records)
        added += r.encode();
    const double date = records.first().date;
    qsizetype at = count;
    const QVector<DrawRecord> draws = DrawFile::decodeDraws(fileBytes);
    if (!draws.isEmpty() && date < draws.last().date) {
        for (qsizetype i = 0; i < count; ++i) {
            if (dateOf(fileBytes, i) > date) {
                at = i;
                break;
            }
        }
    }
    return fileBytes.left(at * DrawRecord::Size) + added + fileBytes.mid(at * DrawRecord::Size, (count - at) * DrawRecord::Size);
}

} // namespace

std::optional<UpdateStep::Kind> DrawUpdate::store(QVector<DrawRecord> &records, const QDate &date, QString *error)
{
    if (records.isEmpty())
        return std::nullopt;
    // The draw file never grows beyond what its readers take: they would refuse it, and every
    // draw in it would be out of reach.
    auto tooLarge = [&](qint64 held) {
        if (held + qint64(records.size()) * DrawRecord::Size <= inputfile::MaxSize)
            return false;
        *error = m_messages
                     .message(message::updateFileTooLarge,
                              QStringLiteral("%1: Mit diesen Ziehungen w\u00fcrde die Datei der Ziehungen gr\u00f6\u00dfer als %2, "
                                             "mehr als das Programm liest. Es wurde nichts gespeichert."))
                     .arg(drawdate::shortDate(date), inputfile::sizeText(inputfile::MaxSize));
        return true;
    };
    if (m_origin == Origin::Rebuild) {
        if (tooLarge(qint64(m_rebuilt.size()) * DrawRecord::Size))
            return UpdateStep::Kind::Refused;
        m_rebuilt += records;
        return std::nullopt;
    }
    // One read-change-write under the draw file's lock: another copy of the program updating at
    // the same time (two windows started together) stores before or after this step, never from
    // the same old file.
    DrawFile file(m_path, m_messages);
    const auto lock = file.lockForChange(m_messages);
    if (!lock) {
        *error = file.errorString();
        return UpdateStep::Kind::WriteFailed;
    }
    QByteArray bytes;
    if (file.exists()) {
        const auto contents = file.read();
        if (!contents) {
            *error = file.errorString();
            return UpdateStep::Kind::WriteFailed;
        }
        bytes = contents->bytes;
    }
    // A date that a record of the file already holds was stored by that other copy since this
    // update began: it is not stored twice.
    QSet<double> held;
    const qsizetype count = bytes.size() / DrawRecord::Size;
    for (qsizetype i = 0; i < count; ++i)
        held.insert(dateOf(bytes, i));
    records.removeIf([&](const DrawRecord &r) { return held.contains(r.date); });
    if (records.isEmpty())
        return std::nullopt;
    if (tooLarge(count * DrawRecord::Size))
        return UpdateStep::Kind::Refused;
    if (!file.writeBytes(insertInDateOrder(bytes, records))) {
        *error = file.errorString();
        return UpdateStep::Kind::WriteFailed;
    }
    return std::nullopt;
}

void DrawUpdate::endWithFailure(UpdateStep &step)
{
    step.ends = true;
    m_ended = m_failed = true;
    const QString what = step.kind == UpdateStep::Kind::Failed || step.message.isEmpty() ? step.statusText : step.message;
    m_failure = step.date.isValid() ? drawdate::shortDate(step.date) + QStringLiteral(": ") + what : what;
}

UpdateStep DrawUpdate::takeAnswer(const ServerAnswer &answer)
{
    UpdateStep step;
    if (!m_pending) {
        step.kind = UpdateStep::Kind::NoAnswer;
        step.message = step.statusText = QStringLiteral("No request is waiting for an answer.");
        return step;
    }
    step.date = *m_pending;
    m_previous = *m_pending;
    m_pending.reset();
    ++m_requests;

    step.status = answer.status;
    step.reason = answer.reason;
    step.receivedBytes = answer.body.size();
    step.statusText = m_messages.message(message::updateReceived, QStringLiteral("Received %1 bytes"))
                          .arg(answer.body.size());
    step.noticeText = noticeText(m_messages);

    if (answer.status == 500) {
        step.kind = UpdateStep::Kind::NotYet;
        step.statusText = m_messages.message(message::updateNotYet, QStringLiteral("%1 noch nicht da!"))
                              .arg(drawdate::localDate(step.date, m_locale, true));
        return step;
    }
    if (answer.status != 200) {
        step.kind = UpdateStep::Kind::Failed;
        step.statusText = m_messages.message(message::updateFailed, QStringLiteral("Failed : %1 %2"))
                              .arg(QString::number(answer.status), answer.reason);
        if (m_origin != Origin::Rebuild && !endsUpdate(answer.status)) {
            // The site refuses this date for good: asking it again would stop every later update
            // here. The update goes on; a Saturday refused leaves a gap in the history.
            if (step.date.dayOfWeek() == Qt::Saturday) {
                step.gap = true;
                step.statusText
                    = m_messages
                          .message(message::updateGap,
                                   QStringLiteral("%1: Die Seite verweigert diese Ziehung (%2). Den Ziehungen fehlt sie "
                                                  "nun; geben Sie sie ein oder importieren Sie sie."))
                          .arg(drawdate::localDate(step.date, m_locale, true), step.statusText);
                if (m_origin != Origin::StartUp)
                    step.message = step.statusText;
            }
            return step;
        }
        // Otherwise the date stays the next one to ask for.
        // At start-up an unreachable or failing site must not stop every start with a box.
        if (m_origin != Origin::StartUp)
            step.message = step.statusText;
        endWithFailure(step);
        return step;
    }
    if (answer.body.size() > MaxAnswerSize) {
        step.kind = UpdateStep::Kind::Refused;
        step.message = step.statusText
            = m_messages
                  .message(message::updateAnswerTooLarge,
                           QStringLiteral("%1: Die Antwort umfasst %2 Bytes, mehr als die %3, die eine Antwort f\u00fcr einen "
                                          "Tag umfassen darf. Davon wurde nichts gespeichert."))
                  .arg(drawdate::shortDate(step.date), QString::number(answer.body.size()), inputfile::sizeText(MaxAnswerSize));
        endWithFailure(step);
        return step;
    }

    QVector<DrawRecord> records;
    QSet<QByteArray> seen;   // a line the answer repeats is the same draw
    for (const QString &line : drawline::splitBody(answer.body)) {
        const drawline::ParsedLine parsed = drawline::parse(line);
        if (parsed.kind == drawline::ParsedLine::Kind::Blank)
            continue;
        if (parsed.kind == drawline::ParsedLine::Kind::Malformed) {
            step.kind = UpdateStep::Kind::Malformed;
            step.message = parsed.shown;
            step.reason = parsed.reason;
            step.ends = true;
            break;
        }
        DrawRecord r = parsed.record;
        r.date = drawdate::fromDate(step.date);
        const QByteArray bytes = r.encode();
        if (seen.contains(bytes))
            continue;
        if (!records.isEmpty()) {
            // One date has one draw: which of two the site meant cannot be told.
            step.kind = UpdateStep::Kind::Malformed;
            step.message = step.reason
                = m_messages
                      .message(message::updateTwoDraws,
                               QStringLiteral("%1: Die Antwort nennt für diesen Tag verschiedene Ziehungen; davon wurde "
                                              "nichts gespeichert."))
                      .arg(drawdate::localDate(step.date, m_locale, true));
            step.ends = true;
            records.clear();
            break;
        }
        seen.insert(bytes);
        records.append(r);
    }
    QString error;
    if (const auto refused = store(records, step.date, &error)) {
        step.kind = *refused;
        step.message = step.statusText = error;
        endWithFailure(step);
        return step;
    }
    step.stored = records;
    m_storedCount += int(records.size());
    if (!records.isEmpty()) {
        step.drawText = navigation::drawText(records.last(), navigation::chosenDateSeparator);
        m_lastDrawText = step.drawText;
    }
    if (step.ends)
        endWithFailure(step);
    return step;
}

UpdateStep DrawUpdate::takeFailure(const QString &error)
{
    UpdateStep step;
    step.kind = UpdateStep::Kind::NoAnswer;
    if (m_pending) {
        step.date = *m_pending;
        ++m_requests;
    }
    m_pending.reset();
    step.statusText = error;
    // At start-up an unreachable site must not stop every start with a box.
    if (m_origin != Origin::StartUp)
        step.message = error;
    endWithFailure(step);
    return step;
}

bool DrawUpdate::writeRebuilt(QString *error, bool *backupWritten)
{
    DrawFile file(m_path, m_messages);
    const auto lock = file.lockForChange(m_messages);
    if (!lock) {
        *error = file.errorString();
        return false;
    }
    const bool existed = file.exists();
    QByteArray now;
    if (existed) {
        const auto contents = file.read();
        if (!contents) {
            *error = file.errorString();
            return false;
        }
        now = contents->bytes;
    }

    // The rebuild replaces the dates it asked for, from the chosen date to the last one asked;
    // every record before and after them stays as it is, damaged ones included.
    const double first = drawdate::fromDate(m_start);
    const double last = drawdate::fromDate(m_previous);
    auto replaced = [&](double date) { return date >= first && date <= last; };
    QHash<QByteArray, int> before;
    for (qsizetype at = 0; at + DrawRecord::Size <= m_rebuildBefore.size(); at += DrawRecord::Size)
        ++before[m_rebuildBefore.mid(at, DrawRecord::Size)];

    QByteArray earlier, later;
    QVector<DrawRecord> received = m_rebuilt;
    QVector<DrawRecord> enteredMeanwhile;
    for (qsizetype at = 0; at + DrawRecord::Size <= now.size(); at += DrawRecord::Size) {
        const QByteArray bytes = now.mid(at, DrawRecord::Size);
        const DrawRecord record = DrawRecord::decode(bytes.constData());
        if (!replaced(record.date)) {
            (record.date > last ? later : earlier) += bytes;
            continue;
        }
        // A record the file did not hold when the rebuild began was entered by another copy
        // meanwhile: it wins for its date.
        if (int &held = before[bytes]; held > 0)
            --held;
        else
            enteredMeanwhile.append(record);
    }
    for (const DrawRecord &r : enteredMeanwhile)
        received.removeIf([&](const DrawRecord &other) { return other.date == r.date; });
    received += enteredMeanwhile;
    std::stable_sort(received.begin(), received.end(),
                     [](const DrawRecord &a, const DrawRecord &b) { return a.date < b.date; });
    QByteArray rebuilt = earlier;
    for (const DrawRecord &r : received)
        rebuilt += r.encode();
    rebuilt += later;

    // The file as it was stays beside it, so that the rebuild can be taken back.
    if (existed) {
        if (!drawbackup::keep(m_path, now, error))
            return false;
        *backupWritten = true;
    }
    if (!file.writeBytes(rebuilt)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

UpdateEnd DrawUpdate::finish()
{
    m_ended = true;
    m_pending.reset();
    UpdateEnd end;
    end.stored = m_storedCount;
    end.requests = m_requests;
    end.stopped = m_stopped;
    end.failed = m_failed;
    end.lastDrawText = m_lastDrawText;

    DrawFile file(m_path, m_messages);
    if (m_origin == Origin::Rebuild) {
        auto keep = [&](const QString &what) {
            end.keptPreviousFile = true;
            end.error = m_messages
                            .message(message::rebuildFailed,
                                     QStringLiteral("Der Neuaufbau brach ab (%1). Die bisherige Datei der Ziehungen bleibt erhalten."))
                            .arg(what);
        };
        // A rebuild that a failure ended would replace the history by a part of it.
        if (m_failed) {
            keep(m_failure);
        } else if (m_rebuilt.isEmpty()) {
            end.keptPreviousFile = true;
        } else if (QString error; !writeRebuilt(&error, &end.backupWritten)) {
            keep(error);
            end.failed = true;
        }
    }
    const qint64 count = file.recordCount();
    if (count > 0)
        if (const auto last = file.readAt(count - 1))
            end.newestDate = drawdate::toDate(last->date);
    return end;
}

} // namespace zahlora

#include "history/DrawUpdate.h"

#include "history/CurrentDraw.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "history/DrawLine.h"
#include "history/DrawSchedule.h"
#include "i18n/MessageIndex.h"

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

QString DrawUpdate::requestPath(const QDate &date)
{
    return QStringLiteral("/zahlen/lotto_neu.asp?Programm=Zahlora&Datum=") + date.toString(QStringLiteral("yyyyMMdd"));
}

bool DrawUpdate::begin()
{
    m_begun = true;
    m_start = m_shown;
    if (m_origin != Origin::Rebuild) {
        DrawFile file(m_path);
        if (!file.exists() && !file.createEmpty()) {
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
    if (!m_start.isValid())
        m_ended = true;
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

bool DrawUpdate::store(const QVector<DrawRecord> &records, QString *error)
{
    if (records.isEmpty())
        return true;
    if (m_origin == Origin::Rebuild) {
        m_rebuilt += records;
        return true;
    }
    DrawFile file(m_path);
    if (!file.append(records)) {
        *error = file.errorString();
        return false;
    }
    return true;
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
        return step;
    }

    QVector<DrawRecord> records;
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
        records.append(r);
    }
    QString error;
    if (!store(records, &error)) {
        step.kind = UpdateStep::Kind::WriteFailed;
        step.message = step.statusText = error;
        step.ends = true;
        m_ended = m_failed = true;
        return step;
    }
    step.stored = records;
    m_storedCount += int(records.size());
    if (!records.isEmpty()) {
        step.drawText = navigation::drawText(records.last(), navigation::chosenDateSeparator);
        m_lastDrawText = step.drawText;
    }
    if (step.ends)
        m_ended = m_failed = true;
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
    step.ends = true;
    m_ended = m_failed = true;
    return step;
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

    DrawFile file(m_path);
    if (m_origin == Origin::Rebuild) {
        if (m_rebuilt.isEmpty()) {
            end.keptPreviousFile = true;
        } else if (!file.rewrite(m_rebuilt)) {
            end.error = file.errorString();
            end.failed = true;
            end.keptPreviousFile = true;
        }
    }
    const qint64 count = file.recordCount();
    if (count > 0)
        if (const auto last = file.readAt(count - 1))
            end.newestDate = drawdate::toDate(last->date);
    return end;
}

} // namespace zahlora

/*
 * Runs a DrawUpdate as a chain of asynchronous GETs, one at a time. start() opens the update and
 * queues next(); next() asks the update for its next date, resolves the request path against the
 * site and issues one HttpClient::get(); answered() hands the result to the update and either
 * calls next() again or ends. end() runs once per run, guarded by m_running: it closes the
 * client's idle connection and emits finished() with the update's summary, always after the last
 * stepped(). The client and the call are held through QPointer, so a client that is gone turns the
 * next request into a failure step.
 */
#include "DrawUpdateRun.h"

#include "handover/SiteAddress.h"

#include <QTimer>

namespace zahlora::net {

DrawUpdateRun::DrawUpdateRun(std::unique_ptr<DrawUpdate> update, HttpClient *client, QString siteAddress,
                             ProxySetting proxy, QObject *parent)
    : QObject(parent)
    , m_update(std::move(update))
    , m_client(client)
    , m_site(std::move(siteAddress))
    , m_proxy(std::move(proxy))
{
    // Registered so these types can travel through queued signal connections.
    qRegisterMetaType<zahlora::UpdateStep>();
    qRegisterMetaType<zahlora::UpdateEnd>();
}

DrawUpdateRun::~DrawUpdateRun()
{
    // The call may outlive this object, because it deletes itself only after finished(); cutting
    // its connections keeps answered() from running on a destroyed run.
    if (m_call)
        m_call->disconnect(this);
}

void DrawUpdateRun::start()
{
    if (m_running)
        return;
    m_running = true;
    if (!m_update->begin()) {
        UpdateStep step = m_update->takeFailure(m_update->errorString());
        // A draw file that cannot be opened is reported in a box even at start-up.
        step.message = step.statusText;
        emit stepped(step);
        end();
        return;
    }
    // Later steps run from the event loop, so that start() returns at once.
    QTimer::singleShot(0, this, &DrawUpdateRun::next);
}

void DrawUpdateRun::stop()
{
    m_update->stop();
}

void DrawUpdateRun::next()
{
    if (!m_running)
        return;
    const auto date = m_update->nextRequest();
    // No further date means the update has nothing left to ask for; it also ends here after
    // stop().
    if (!date) {
        end();
        return;
    }
    QString error;
    const QUrl url = site::resolve(m_site, DrawUpdate::requestPath(*date), &error);
    if (!url.isValid() || !m_client || !m_client->setProxy(m_proxy, &error)) {
        if (!m_client)
            error = QStringLiteral("The HTTP client is gone.");
        emit stepped(m_update->takeFailure(error));
        end();
        return;
    }
    emit requesting(*date);
    m_call = m_client->get(url);
    connect(m_call, &HttpCall::finished, this, &DrawUpdateRun::answered);
}

void DrawUpdateRun::answered(const HttpResult &result)
{
    // The call deletes itself after emitting finished(), so the pointer is dropped here before the
    // next request replaces it.
    m_call = nullptr;
    const UpdateStep step = result.answered ? m_update->takeAnswer({result.status, result.reason, result.body})
                                            : m_update->takeFailure(result.error);
    emit stepped(step);
    if (step.ends) {
        end();
        return;
    }
    next();
}

void DrawUpdateRun::end()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_client)
        m_client->closeIdleConnection();
    emit finished(m_update->finish());
}

} // namespace zahlora::net

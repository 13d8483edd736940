#pragma once

#include "HttpClient.h"

#include "history/DrawUpdate.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace zahlora::net {

// Drives a DrawUpdate over HTTP, one request at a time, without blocking the thread: the window
// (or the command-line tool in a local event loop) starts it, shows what the signals carry and
// calls stop() for the stop button. The site address and the proxy are checked before each
// request; an unusable one ends the update like a request without answer.
class DrawUpdateRun : public QObject
{
    Q_OBJECT
public:
    DrawUpdateRun(std::unique_ptr<DrawUpdate> update, HttpClient *client, QString siteAddress,
                  ProxySetting proxy, QObject *parent = nullptr);
    ~DrawUpdateRun() override;

    // Begins the update; everything else arrives through the signals, finished() last.
    void start();
    // Ends the update before its next request; the request in flight still stores its draws.
    void stop();
    bool isRunning() const { return m_running; }

    const DrawUpdate &update() const { return *m_update; }

signals:
    // A request for the date is sent: status panel 0 shows "Loading", the date picker the date.
    void requesting(const QDate &date);
    void stepped(const zahlora::UpdateStep &step);
    void finished(const zahlora::UpdateEnd &end);

private:
    void next();
    void answered(const HttpResult &result);
    void end();

    std::unique_ptr<DrawUpdate> m_update;
    QPointer<HttpClient> m_client;
    QString m_site;
    ProxySetting m_proxy;
    QPointer<HttpCall> m_call;
    bool m_running = false;
};

} // namespace zahlora::net

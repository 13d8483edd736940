#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace zahlora::net {

// The outcome of one GET. `answered` tells an answer of the server (any status code, 500 and
// 404 included) from a request that got none (no connection, unknown host, proxy failure,
// time-out, cancelled); only then is `error` set.
struct HttpResult
{
    bool answered = false;
    int status = 0;
    QString reason;              // the status line's reason text
    QByteArray body;
    QDateTime lastModified;      // the Last-Modified header in UTC; invalid when absent
    QList<std::pair<QByteArray, QByteArray>> headers;   // the answer's headers as received
    QUrl finalUrl;               // after redirects
    QString error;
};

// The proxy of the "Internet-Optionen" page, as typed: an empty host means no proxy.
struct ProxySetting
{
    QString host;
    QString port;

    // The proxy to use, or nullopt with *error when the host is set and the port is not a
    // number 1..65535.
    std::optional<QNetworkProxy> toProxy(QString *error) const;
};

// One request in flight. Emits finished() exactly once, then deletes itself later.
class HttpCall : public QObject
{
    Q_OBJECT
public:
    // Ends the request without an answer; finished() follows with `answered` false.
    void cancel();

signals:
    void finished(const zahlora::net::HttpResult &result);

private:
    friend class HttpClient;
    explicit HttpCall(QNetworkReply *reply, QObject *parent);
    void complete();

    QPointer<QNetworkReply> m_reply;
    bool m_done = false;
};

// The program's HTTP client: GET only, asynchronous, redirects followed, cookies kept for the
// client's lifetime, the Accept header "text/html, */*" and the program's own user agent. The
// proxy is applied before every request.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);

    static QByteArray userAgent();
    // The user agent of this client's requests (default userAgent()); the shop hand-over
    // sends the one its site expects.
    void setUserAgent(const QByteArray &agent) { m_userAgent = agent; }
    static QByteArray acceptHeader() { return QByteArrayLiteral("text/html, */*"); }

    // Returns false with *error (and keeps the previous proxy) when the setting is unusable.
    bool setProxy(const ProxySetting &setting, QString *error);
    QNetworkProxy proxy() const;

    // Requests without an answer within this time end as a failure (default 30 s).
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // A body larger than this ends the request as a failure (default 4 MiB): nothing the site
    // sends is that large, and the whole body is held in memory.
    void setMaximumBodySize(qint64 bytes) { m_maxBody = bytes; }

    // Starts a GET. Connect to the call's finished() at once; it is never emitted synchronously.
    HttpCall *get(const QUrl &url);

private:
    QNetworkAccessManager *m_manager;
    QByteArray m_userAgent = userAgent();
    int m_timeoutMs = 30000;
    qint64 m_maxBody = 4 * 1024 * 1024;
};

} // namespace zahlora::net

Q_DECLARE_METATYPE(zahlora::net::HttpResult)

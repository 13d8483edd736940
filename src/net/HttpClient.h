#pragma once

#include "AnswerReader.h"

#include "i18n/MessageTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QAbstractSocket>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class QNetworkCookieJar;
class QTcpSocket;
class QTimer;

namespace zahlora::net {

// The outcome of one GET. `answered` tells a whole answer of the server (any status code, 500
// and 404 included) from a request that got none; only then are `failure` and `error` set.
struct HttpResult
{
    bool answered = false;
    int status = 0;
    QString reason;              // the status line's reason text, as sent
    QByteArray body;             // decoded (gzip, deflate)
    QDateTime lastModified;      // the Last-Modified header in UTC; invalid when absent
    QList<std::pair<QByteArray, QByteArray>> headers;   // the answer's headers as received
    QUrl finalUrl;               // after redirects
    Failure failure = Failure::None;
    QString error;               // why there is no answer, in the words to show
};

// The proxy of the "Internet-Optionen" page, as typed: an empty host means the system's proxy
// (the environment's http_proxy, https_proxy and no_proxy, or the desktop's setting).
struct ProxySetting
{
    QString host;
    QString port;

    // The proxy to use (QNetworkProxy::DefaultProxy: the system's), or nullopt with *error
    // when the host is set and the port is not a number 1..65535.
    std::optional<QNetworkProxy> toProxy(QString *error) const;
};

class HttpClient;

// One request in flight. Emits finished() exactly once, then deletes itself later.
class HttpCall : public QObject
{
    Q_OBJECT
public:
    ~HttpCall() override;
    // Ends the request without an answer; finished() follows with `answered` false.
    void cancel();

signals:
    void finished(const zahlora::net::HttpResult &result);

private:
    friend class HttpClient;
    HttpCall(HttpClient *client, const QUrl &url);

    void begin(const QUrl &url, bool mayReuse = true);
    void useSocket(QTcpSocket *socket);
    void sendRequest();
    bool retryOnNewConnection();
    void readAnswer();
    void connectionEnded();
    void socketFailed();
    void answerDone();
    void finish(HttpResult result);
    void fail(Failure failure, const QString &detail);
    void dropSocket();

    QPointer<HttpClient> m_client;
    QUrl m_url;
    QTcpSocket *m_socket = nullptr;
    std::unique_ptr<AnswerReader> m_reader;
    QTimer *m_deadline = nullptr;
    QNetworkProxy m_proxy;
    QString m_key;          // where the connection leads (HttpClient::connectionKey)
    int m_redirects = 0;
    bool m_viaProxy = false;
    bool m_reused = false;  // the connection carried an earlier request
    bool m_done = false;
};

// The program's HTTP client: GET only, asynchronous, redirects followed (at most 10, never from
// https to http), cookies kept for the client's lifetime, the Accept header "text/html, */*"
// and the program's own user agent. Every request has a deadline for the whole exchange,
// redirects included, and an answer is taken only when it arrived whole (AnswerReader).
//
// One connection carries the requests one after another: after a whole answer that allows it
// the client keeps the connection (one, for KeepIdleMs) for the next request to the same site
// through the same proxy, and TLS sessions are resumed on new connections. A kept connection
// the site has closed meanwhile is replaced by a new one, once. The proxy is the player's
// setting, or where it names none the system's, asked per site (never for this machine).
class HttpClient : public QObject
{
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    static QByteArray userAgent();
    // The user agent of this client's requests (default userAgent()); the shop hand-over
    // sends the one its site expects.
    void setUserAgent(const QByteArray &agent) { m_userAgent = agent; }
    QByteArray agent() const { return m_userAgent; }
    static QByteArray acceptHeader() { return QByteArrayLiteral("text/html, */*"); }

    // Returns false with *error (and keeps the previous proxy) when the setting is unusable.
    bool setProxy(const ProxySetting &setting, QString *error);
    QNetworkProxy proxy() const { return m_proxy; }
    // The proxy a request to `url` goes through: HttpProxy, Socks5Proxy or NoProxy.
    QNetworkProxy proxyFor(const QUrl &url);

    // How long a connection is kept for the next request.
    static constexpr int KeepIdleMs = 10000;
    // Closes the kept connection (at the end of an update, say).
    void closeIdleConnection();
    // Connections this client has opened so far.
    int connectionsOpened() const { return m_opened; }

    // The most time one request may take, from its start to the last byte of its answer,
    // redirects included (default DefaultDeadlineMs). After it the request ends as a failure.
    static constexpr int DefaultDeadlineMs = 30000;
    void setDeadline(int milliseconds) { m_deadlineMs = milliseconds; }
    int deadline() const { return m_deadlineMs; }
    // A body larger than this ends the request as a failure (default 4 MiB), before and after
    // decoding: nothing the site sends is that large, and the whole body is held in memory.
    void setMaximumBodySize(qint64 bytes) { m_maxBody = bytes; }
    qint64 maximumBodySize() const { return m_maxBody; }
    // The texts of the failures in the window's language; without a table they are English.
    void setMessages(const MessageTable &messages) { m_messages = messages; m_translated = true; }

    // Starts a GET. Connect to the call's finished() at once; it is never emitted synchronously.
    HttpCall *get(const QUrl &url);

    // The words a failure is shown with: host, deadline and detail filled in.
    QString failureText(Failure failure, const QString &host, const QString &detail) const;
    // Why a connection could not be made, in the window's language where the table says it
    // (a refused connection, an unknown host, ...); otherwise the system's words `systemText`.
    QString connectionText(QAbstractSocket::SocketError error, const QString &systemText, bool viaProxy) const;
    // An address that is neither http nor https, in the same words.
    QString notHttpText(const QUrl &url) const;

private:
    friend class HttpCall;

    static QString connectionKey(const QUrl &url, const QNetworkProxy &proxy);
    QTcpSocket *takeConnection(const QString &key);
    void keepConnection(QTcpSocket *socket, const QString &key);

    QNetworkCookieJar *m_cookies;
    QNetworkProxy m_proxy{QNetworkProxy::DefaultProxy};
    QHash<QString, QNetworkProxy> m_systemProxies;   // per scheme, host and port
    QTcpSocket *m_kept = nullptr;
    QString m_keptKey;
    QTimer *m_keptTimer;
    QHash<QString, QByteArray> m_tlsSessions;        // per host and port
    int m_opened = 0;
    QByteArray m_userAgent = userAgent();
    int m_deadlineMs = DefaultDeadlineMs;
    qint64 m_maxBody = 4 * 1024 * 1024;
    MessageTable m_messages;
    bool m_translated = false;
};

} // namespace zahlora::net

Q_DECLARE_METATYPE(zahlora::net::HttpResult)

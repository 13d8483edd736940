/*
 * Implements a small HTTP/1.1 GET client directly on Qt sockets. HttpClient::get() creates an
 * HttpCall, arms its deadline and defers begin() to the event loop; begin() picks a proxy, takes
 * the client's single kept connection when its key matches or opens a TCP, TLS or proxied socket,
 * and sendRequest() writes the request head once connected. Socket bytes flow through readAnswer()
 * into an AnswerReader, and answerDone() stores cookies, follows a redirect by calling begin()
 * again on the same call, or builds the HttpResult. Every outcome goes through finish(), which
 * stops the deadline, drops the socket, emits finished() once and deletes the call. The client
 * holds the shared state: the cookie jar, TLS session tickets, a cache of system proxies and one
 * idle connection.
 */
#include "HttpClient.h"

#include "i18n/MessageIndex.h"

#include <QHostAddress>
#include <QLocale>
#include <QNetworkProxyFactory>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimeZone>
#include <QTcpSocket>
#include <QTimer>

namespace zahlora::net {

namespace {

// Counted per call across all hops: the check is ++m_redirects > 10, so the eleventh redirect
// fails with Failure::Redirect.
constexpr int MaxRedirects = 10;
// Bounds each piece handed to feed(); readAnswer() keeps reading until the socket is drained or
// the reader stops, so this does not limit the answer.
constexpr qint64 ReadPiece = 64 * 1024;

// A scheme test alone would let an address such as "http:" without a host through; begin() and the
// redirect check both rely on this.
bool isHttp(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

quint16 portOf(const QUrl &url)
{
    // An explicit port wins; otherwise 443 for https in any letter case and 80 for everything
    // else, which after isHttp() means http.
    return quint16(url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

// "host" or "host:port" (the port only when it is not the scheme's own), IPv6 in brackets.
QByteArray hostHeader(const QUrl &url)
{
    // A colon can only come from an IPv6 literal, so ::1 becomes [::1]; FullyEncoded keeps the
    // name in its ASCII form for the header.
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (url.port() >= 0 && url.port() != (https ? 443 : 80))
        host += ':' + QByteArray::number(url.port());
    return host;
}

// "Sun, 06 Nov 1994 08:49:37 GMT" as UTC; invalid for anything else.
QDateTime parseHttpDate(const QByteArray &text)
{
    // The C locale makes the English day and month names parse whatever the user's locale; any
    // other date form gives an invalid QDateTime.
    QDateTime t = QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()),
                                          QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!t.isValid())
        return {};
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // The parsed fields are relabelled as UTC, not converted, so 08:49:37 stays 08:49:37.
    t.setTimeZone(QTimeZone::UTC);
#else
    t.setTimeSpec(Qt::UTC);
#endif
    return t;
}

} // namespace

// An empty host after trimming means the default proxy, which proxyFor() resolves per address. A
// filled-in host always yields an HttpProxy, and its port must parse as 1 to 65535: "8080" passes,
// while "0", "70000" or "" give nullopt, with *error set only when error is not null.
std::optional<QNetworkProxy> ProxySetting::toProxy(QString *error) const
{
    const QString h = host.trimmed();
    if (h.isEmpty())
        return QNetworkProxy(QNetworkProxy::DefaultProxy);
    bool ok = false;
    const QString p = port.trimmed();
    const uint number = p.toUInt(&ok);
    if (!ok || number < 1 || number > 65535) {
        if (error)
            *error = QStringLiteral("The proxy port \"%1\" is not a number from 1 to 65535.").arg(port);
        return std::nullopt;
    }
    return QNetworkProxy(QNetworkProxy::HttpProxy, h, static_cast<quint16>(number));
}

// ---------------------------------------------------------------------------------------------

HttpCall::HttpCall(HttpClient *client, const QUrl &url)
    : QObject(client)
    , m_client(client)
    , m_url(url)
{
    // The deadline is armed by HttpClient::get(), not here. Redirects and retries reuse this same
    // call, so on expiry it fails the whole exchange with Failure::Deadline.
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] { fail(Failure::Deadline, QString()); });
}

HttpCall::~HttpCall()
{
    // Covers a call destroyed before finish(); after finish() the socket is already gone and this
    // does nothing.
    dropSocket();
}

void HttpCall::dropSocket()
{
    if (!m_socket)
        return;
    // The socket's signals to this call are cut before abort(), so its closing signals cannot
    // reach connectionEnded() or socketFailed(). deleteLater() is used because this can run inside
    // one of the socket's own signal handlers.
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void HttpCall::cancel()
{
    // Once the call is finished, cancelling has no effect.
    if (!m_done)
        fail(Failure::Cancelled, QString());
}

void HttpCall::begin(const QUrl &url, bool mayReuse)
{
    // begin() is entered again for redirects and retries, so the previous hop's socket goes first.
    dropSocket();
    m_url = url;
    if (!isHttp(url)) {
        fail(Failure::NoConnection, m_client ? m_client->notHttpText(url) : QStringLiteral("\"%1\" is not an http or https address").arg(url.toString()));
        return;
    }
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // Without a client, every connection is direct and the reader's body limit becomes 0.
    m_proxy = m_client ? m_client->proxyFor(url) : QNetworkProxy(QNetworkProxy::NoProxy);
    m_viaProxy = m_proxy.type() != QNetworkProxy::NoProxy;
    // The key joins scheme, host, port and the proxy's type, host, port and user, so a kept
    // connection is only taken where all of them match.
    m_key = HttpClient::connectionKey(url, m_proxy);
    // Each hop gets a fresh reader with a 64 KiB head limit; nothing read on an earlier hop
    // carries over.
    m_reader = std::make_unique<AnswerReader>(AnswerReader::Limits{64 * 1024, m_client ? m_client->maximumBodySize() : 0});

    // The connection of the previous request goes on where it leads to the same place.
    if (QTcpSocket *kept = mayReuse && m_client ? m_client->takeConnection(m_key) : nullptr) {
        // Marks the connection as taken over, so that retryOnNewConnection() can send the request
        // once more if the site had closed this idle connection meanwhile.
        m_reused = true;
        useSocket(kept);
        sendRequest();
        return;
    }
    m_reused = false;
    if (https) {
        if (!QSslSocket::supportsSsl()) {
            fail(Failure::NoConnection, QStringLiteral("this system offers no TLS for https addresses"));
            return;
        }
        auto *socket = new QSslSocket(this);
        // Through an HTTP proxy, Qt opens a tunnel (CONNECT) to the site.
        socket->setProxy(m_viaProxy ? m_proxy : QNetworkProxy(QNetworkProxy::NoProxy));
        // The TLS session of an earlier connection to the site is resumed: no full handshake.
        const QString tlsKey = url.host().toLower() + QLatin1Char(':') + QString::number(portOf(url));
        QSslConfiguration tls = socket->sslConfiguration();
        // Session persistence has to be on for the socket to hand out a session ticket after the
        // handshake.
        tls.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
        if (m_client && m_client->m_tlsSessions.contains(tlsKey))
            tls.setSessionTicket(m_client->m_tlsSessions.value(tlsKey));
        socket->setSslConfiguration(tls);
        // Over TLS the request goes out only once encryption is up; the new ticket replaces the
        // stored one for later connections to the same host and port.
        connect(socket, &QSslSocket::encrypted, this, [this, socket, tlsKey] {
            const QByteArray ticket = socket->sslConfiguration().sessionTicket();
            if (m_client && !ticket.isEmpty())
                m_client->m_tlsSessions.insert(tlsKey, ticket);
            sendRequest();
        });
        // Any TLS error ends the call at once, with the first error's text as the detail.
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
            fail(Failure::NoConnection, errors.isEmpty() ? QStringLiteral("TLS failed") : errors.first().errorString());
        });
        useSocket(socket);
        socket->connectToHostEncrypted(url.host(), portOf(url));
    } else {
        auto *socket = new QTcpSocket(this);
        // A plain connection sends its request as soon as TCP is connected.
        connect(socket, &QTcpSocket::connected, this, &HttpCall::sendRequest);
        useSocket(socket);
        if (m_proxy.type() == QNetworkProxy::Socks5Proxy) {
            // Qt speaks SOCKS itself; the request is the one the site gets.
            socket->setProxy(m_proxy);
            socket->connectToHost(url.host(), portOf(url));
        } else {
            // A plain request through an HTTP proxy goes to the proxy with the site's whole address.
            socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            // An HTTP proxy is reached as an ordinary TCP peer: the socket connects to the proxy's
            // host and port, and sendRequest() writes the site's absolute address in the request
            // line.
            if (m_viaProxy)
                socket->connectToHost(m_proxy.hostName(), m_proxy.port());
            else
                socket->connectToHost(url.host(), portOf(url));
        }
    }
    // Counts newly opened sockets only; a taken-over connection returned before this point.
    if (m_client)
        ++m_client->m_opened;
}

void HttpCall::useSocket(QTcpSocket *socket)
{
    m_socket = socket;
    // Re-parenting makes this call own a socket taken from the client, so the socket is deleted
    // with the call.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &HttpCall::readAnswer);
    connect(socket, &QTcpSocket::disconnected, this, &HttpCall::connectionEnded);
    connect(socket, &QTcpSocket::errorOccurred, this, &HttpCall::socketFailed);
}

void HttpCall::sendRequest()
{
    // Without a socket or client there is nowhere to write, or no agent and cookie jar to use, so
    // nothing is sent.
    if (!m_socket || !m_client)
        return;
    const bool https = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const bool plainViaProxy = !https && m_proxy.type() == QNetworkProxy::HttpProxy;
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    if (plainViaProxy)
        target = "http://" + hostHeader(m_url) + target;

    QByteArray head = "GET " + target + " HTTP/1.1\r\n";
    head += "Host: " + hostHeader(m_url) + "\r\n";
    // The proxy credentials go into the head only in the plain case, as Basic authorization over
    // "user:password" in UTF-8 and Base64.
    if (plainViaProxy && !m_proxy.user().isEmpty())
        head += "Proxy-Authorization: Basic " + (m_proxy.user() + QLatin1Char(':') + m_proxy.password()).toUtf8().toBase64() + "\r\n";
    head += "User-Agent: " + m_client->agent() + "\r\n";
    head += "Accept: " + HttpClient::acceptHeader() + "\r\n";
    // The codings offered are those that decodeBody() can undo.
    head += "Accept-Encoding: gzip, deflate\r\n";
    // Cookies are those stored from earlier Set-Cookie fields of this client's answers that match
    // the address.
    const QList<QNetworkCookie> cookies = m_client->m_cookies->cookiesForUrl(m_url);
    if (!cookies.isEmpty()) {
        QByteArray line;
        for (const QNetworkCookie &c : cookies) {
            if (!line.isEmpty())
                line += "; ";
            // Only name and value go out, joined like "a=1; b=2".
            line += c.toRawForm(QNetworkCookie::NameAndValueOnly);
        }
        head += "Cookie: " + line + "\r\n";
    }
    head += "\r\n";
    // No Connection field is sent, so the request leaves the connection at HTTP/1.1's default,
    // open for the next request.
    m_socket->write(head);
}

bool HttpCall::retryOnNewConnection()
{
    // A kept connection the site closed before it answered: the request goes again, once, on a
    // new connection (a GET may be repeated).
    if (!m_reused || m_reader->started())
        return false;
    // begin() with mayReuse false always opens a new socket and leaves m_reused false, so a second
    // failure is not retried.
    m_reused = false;
    begin(m_url, false);
    return true;
}

void HttpCall::readAnswer()
{
    // The loop stops as soon as the reader leaves Reading, so bytes after a whole answer stay in
    // the socket; answerDone() sees them through bytesAvailable() and then does not keep the
    // connection.
    while (m_socket && m_reader->state() == AnswerReader::State::Reading && m_socket->bytesAvailable() > 0)
        m_reader->feed(m_socket->read(ReadPiece));
    // A redirect or a retry inside a handler may have dropped the socket, and then there is
    // nothing left to report.
    if (!m_socket)
        return;
    if (m_reader->state() == AnswerReader::State::Done)
        answerDone();
    else if (m_reader->state() == AnswerReader::State::Failed)
        fail(m_reader->failure(), m_reader->error());
}

// Drains what is left first. If the answer never started on a taken-over connection, the request
// is sent again; otherwise closed() completes a body that runs until the close, or marks a
// cut-short answer, and the second readAnswer() reports the outcome.
void HttpCall::connectionEnded()
{
    QTcpSocket *socket = m_socket;
    if (m_done || !socket)
        return;
    readAnswer();
    // A changed m_socket means readAnswer() already finished or redirected the call, and the old
    // socket's end no longer matters.
    if (m_done || m_socket != socket || retryOnNewConnection())
        return;
    if (m_done || m_socket != socket)
        return;
    m_reader->closed();
    readAnswer();
}

void HttpCall::socketFailed()
{
    QTcpSocket *socket = m_socket;
    if (m_done || !socket)
        return;
    // With nothing unread, a failing taken-over connection gets its one retry before any error is
    // reported.
    if (socket->bytesAvailable() == 0 && retryOnNewConnection())
        return;
    // The site simply closing is not an error of its own; it only ends the answer, like
    // connectionEnded().
    const bool closedBySite = socket->error() == QAbstractSocket::RemoteHostClosedError;
    // Before the first answer byte, any real socket error is a connection failure, described with
    // the system's text and marked when a proxy was in the way.
    if (!closedBySite && !m_reader->started()) {
        fail(Failure::NoConnection, m_client ? m_client->connectionText(socket->error(), socket->errorString(), m_viaProxy)
                                             : socket->errorString());
        return;
    }
    // The connection ended during the answer: a body that runs until the close is whole now,
    // any other answer is cut short.
    const QString why = closedBySite ? QString() : socket->errorString();
    readAnswer();
    if (m_done || m_socket != socket)
        return;
    m_reader->closed();
    // When a real error cut the answer short, its system text is appended in parentheses to the
    // reader's reason.
    if (m_reader->state() == AnswerReader::State::Failed && !why.isEmpty()) {
        fail(Failure::Broken, QStringLiteral("%1 (%2)").arg(m_reader->error(), why));
        return;
    }
    readAnswer();
}

void HttpCall::answerDone()
{
    const AnswerReader &a = *m_reader;
    // The connection carries the next request when the answer allows it and nothing else came.
    if (m_client && a.reusable() && m_socket && m_socket->bytesAvailable() == 0
        && m_socket->state() == QAbstractSocket::ConnectedState) {
        QTcpSocket *socket = std::exchange(m_socket, nullptr);
        socket->disconnect(this);
        m_client->keepConnection(socket, m_key);
    }
    if (m_client) {
        // Cookies are stored from every answer, redirects included, so a cookie set by a 302 goes
        // with the next hop.
        for (const wire::Field &f : a.fields())
            if (f.name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
                m_client->m_cookies->setCookiesFromUrl(QNetworkCookie::parseCookies(f.value), m_url);
    }
    const int status = a.status();
    const QByteArray location = wire::value(a.fields(), "Location");
    // A 3xx answer without a Location comes back to the caller as it is. Each of the five codes is
    // followed with another GET.
    if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) && !location.isEmpty()) {
        const QUrl next = m_url.resolved(QUrl::fromEncoded(location.trimmed()));
        if (++m_redirects > MaxRedirects) {
            fail(Failure::Redirect, QStringLiteral("more than %1 redirects").arg(MaxRedirects));
            return;
        }
        const bool fromHttps = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        const bool toHttps = next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        // A step down from https to http is refused, as is any address that is not http or https;
        // the address in the message is cut to 200 characters.
        if (!next.isValid() || !isHttp(next) || (fromHttps && !toHttps)) {
            fail(Failure::Redirect, QStringLiteral("a redirect to \"%1\"").arg(next.toDisplayString().left(200)));
            return;
        }
        // The deadline keeps running: it covers the whole exchange.
        begin(next);
        return;
    }
    HttpResult r;
    r.answered = true;
    r.status = status;
    r.reason = QString::fromLatin1(a.reason());
    r.body = a.body();
    for (const wire::Field &f : a.fields())
        r.headers.append({f.name, f.value});
    // Stays invalid when the field is missing or not in the expected date form.
    r.lastModified = parseHttpDate(wire::value(a.fields(), "Last-Modified"));
    // The last hop's address, after any redirects.
    r.finalUrl = m_url;
    finish(std::move(r));
}

void HttpCall::fail(Failure failure, const QString &detail)
{
    // The first outcome wins: a deadline or cancel arriving after the answer is ignored.
    if (m_done)
        return;
    HttpResult r;
    r.failure = failure;
    r.finalUrl = m_url;
    // The message names the host of the current hop, not necessarily the one first asked for.
    r.error = m_client ? m_client->failureText(failure, m_url.host(), detail) : detail;
    finish(std::move(r));
}

void HttpCall::finish(HttpResult result)
{
    if (m_done)
        return;
    // m_done is set before emitting, so anything re-entered from the receivers, such as cancel()
    // or the deadline, does nothing.
    m_done = true;
    m_deadline->stop();
    dropSocket();
    emit finished(result);
    // Deleted later rather than now, so receivers of finished() still run while the call exists;
    // nobody should keep the pointer after that signal.
    deleteLater();
}

// ---------------------------------------------------------------------------------------------

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , m_cookies(new QNetworkCookieJar(this))
    , m_keptTimer(new QTimer(this))
{
    // Registered so results can pass through queued connections.
    qRegisterMetaType<zahlora::net::HttpResult>();
    m_keptTimer->setSingleShot(true);
    connect(m_keptTimer, &QTimer::timeout, this, &HttpClient::closeIdleConnection);
}

QString HttpClient::connectionKey(const QUrl &url, const QNetworkProxy &proxy)
{
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
           + QString::number(portOf(url)) + QStringLiteral(" via ") + QString::number(int(proxy.type()))
           + QLatin1Char(' ') + proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port()) + QLatin1Char(' ')
           + proxy.user();
}

QTcpSocket *HttpClient::takeConnection(const QString &key)
{
    // Only one connection is kept; asking with another key leaves it in place for a later caller.
    if (!m_kept || m_keptKey != key)
        return nullptr;
    QTcpSocket *socket = std::exchange(m_kept, nullptr);
    m_keptTimer->stop();
    socket->disconnect(this);
    // A connection closed meanwhile, or one with bytes nobody asked for, is discarded instead of
    // handed out.
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesAvailable() > 0) {
        socket->abort();
        socket->deleteLater();
        return nullptr;
    }
    return socket;
}

void HttpClient::keepConnection(QTcpSocket *socket, const QString &key)
{
    // An earlier kept connection is closed first, since the client holds only one.
    closeIdleConnection();
    m_kept = socket;
    m_keptKey = key;
    socket->setParent(this);
    // Closed by the site, or bytes nobody asked for: the connection is not kept.
    const auto drop = [this, socket] {
        if (m_kept == socket)
            closeIdleConnection();
    };
    connect(socket, &QTcpSocket::disconnected, this, drop);
    connect(socket, &QTcpSocket::errorOccurred, this, drop);
    connect(socket, &QTcpSocket::readyRead, this, drop);
    // After KeepIdleMs without use, the timer closes the connection.
    m_keptTimer->start(KeepIdleMs);
}

void HttpClient::closeIdleConnection()
{
    m_keptTimer->stop();
    if (!m_kept)
        return;
    QTcpSocket *socket = std::exchange(m_kept, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

QNetworkProxy HttpClient::proxyFor(const QUrl &url)
{
    // An explicit proxy, or NoProxy, wins; only DefaultProxy defers to the system settings.
    if (m_proxy.type() != QNetworkProxy::DefaultProxy)
        return m_proxy;
    // This machine is reached directly, whatever the system's proxy.
    const QString host = url.host().toLower();
    const QHostAddress address(host);
    if (host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback()))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const QString key = url.scheme().toLower() + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(portOf(url));
    // The system is asked once per scheme, host and port; later calls use the stored choice.
    if (const auto found = m_systemProxies.constFind(key); found != m_systemProxies.constEnd())
        return *found;
    QNetworkProxy chosen(QNetworkProxy::NoProxy);
    // The first usable entry wins: an HTTP or caching proxy becomes a plain HttpProxy, since this
    // client writes its own requests; SOCKS5 is kept as it is; a NoProxy entry stops the search
    // with a direct connection; other types are skipped.
    for (const QNetworkProxy &p : QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url))) {
        if (p.type() == QNetworkProxy::HttpProxy || p.type() == QNetworkProxy::HttpCachingProxy) {
            chosen = QNetworkProxy(QNetworkProxy::HttpProxy, p.hostName(), p.port(), p.user(), p.password());
            break;
        }
        if (p.type() == QNetworkProxy::Socks5Proxy) {
            chosen = p;
            break;
        }
        if (p.type() == QNetworkProxy::NoProxy)
            break;
    }
    m_systemProxies.insert(key, chosen);
    return chosen;
}

HttpClient::~HttpClient() = default;

QByteArray HttpClient::userAgent()
{
    // The version macro is joined to the literal at compile time.
    return QByteArrayLiteral("Zahlora/" ZAHLORA_VERSION);
}

bool HttpClient::setProxy(const ProxySetting &setting, QString *error)
{
    // An invalid setting leaves the current proxy in place and reports false, with *error set by
    // toProxy().
    const auto proxy = setting.toProxy(error);
    if (!proxy)
        return false;
    m_proxy = *proxy;
    return true;
}

HttpCall *HttpClient::get(const QUrl &url)
{
    auto *call = new HttpCall(this, url);
    // The deadline starts here, before begin() runs, so it also covers the wait in the event loop;
    // 0 or less means no deadline.
    if (m_deadlineMs > 0)
        call->m_deadline->start(m_deadlineMs);
    // Begun from the event loop, so that finished() is never emitted before the caller connects.
    QTimer::singleShot(0, call, [call, url] { call->begin(url); });
    return call;
}

QString HttpClient::notHttpText(const QUrl &url) const
{
    // Untranslated, the English text is built in place; translated, the message comes from the
    // index with a German fallback.
    if (!m_translated)
        return QStringLiteral("\"%1\" is not an http or https address").arg(url.toString());
    return m_messages.message(message::netNotHttp, QStringLiteral("„%1“ ist keine http- oder https-Adresse")).arg(url.toString());
}

QString HttpClient::connectionText(QAbstractSocket::SocketError error, const QString &systemText, bool viaProxy) const
{
    // Untranslated, the system's own text is passed on, prefixed with "the proxy: " when one was
    // in the way.
    if (!m_translated)
        return viaProxy ? QStringLiteral("the proxy: %1").arg(systemText) : systemText;
    int index = -1;
    const char *german = nullptr;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        index = message::netRefused, german = "Verbindung abgelehnt";
        break;
    case QAbstractSocket::HostNotFoundError:
        index = message::netHostNotFound, german = "Rechner nicht gefunden";
        break;
    case QAbstractSocket::SocketTimeoutError:
        index = message::netTimeout, german = "Zeitüberschreitung";
        break;
    case QAbstractSocket::RemoteHostClosedError:
        index = message::netClosed, german = "Verbindung von der Gegenseite beendet";
        break;
    case QAbstractSocket::NetworkError:
        index = message::netNetwork, german = "Netzwerkfehler";
        break;
    case QAbstractSocket::SslHandshakeFailedError:
        index = message::netTls, german = "Die sichere Verbindung (TLS) kam nicht zustande";
        break;
    default:
        break;
    }
    // Errors not listed above keep the system's text. Through a proxy the reason goes in
    // parentheses behind the proxy message.
    const QString why = index < 0 ? systemText : m_messages.message(index, QString::fromUtf8(german));
    if (!viaProxy)
        return why;
    return m_messages.message(message::netProxy, QStringLiteral("Proxy nicht erreichbar")) + QStringLiteral(" (") + why
           + QLatin1Char(')');
}

QString HttpClient::failureText(Failure failure, const QString &host, const QString &detail) const
{
    // Rounded up to whole seconds: 2500 ms gives "3" and 0 gives "0".
    const QString seconds = QString::number((m_deadlineMs + 999) / 1000);
    const auto text = [&](int index, const char *german, const char *english) {
        return m_translated ? m_messages.message(index, QString::fromUtf8(german)) : QString::fromUtf8(english);
    };
    switch (failure) {
    case Failure::None:
        return QString();
    case Failure::Deadline:
        return text(message::httpNoAnswerInTime, "Keine Antwort von %1 in der Frist von %2 s.",
                    "No answer from %1 in time (%2 s).")
            .arg(host, seconds);
    case Failure::TooLarge:
        return text(message::httpTooLarge, "Die Antwort von %1 ist zu groß: %2.", "The answer from %1 is too large: %2.")
            .arg(host, detail);
    case Failure::Broken:
        return text(message::httpNotWhole, "Die Antwort von %1 kam nicht vollständig an: %2.",
                    "The answer from %1 is not whole: %2.")
            .arg(host, detail);
    case Failure::NoConnection:
    case Failure::Redirect:
        // Here the detail already carries the reason and gets only the host in front, when one is
        // known.
        return host.isEmpty() ? detail : QStringLiteral("%1: %2").arg(host, detail);
    case Failure::Cancelled:
        return QStringLiteral("The request was cancelled.");
    }
    // Reached only for a value outside the enumeration.
    return detail;
}

} // namespace zahlora::net

#include "HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zahlora::net {

std::optional<QNetworkProxy> ProxySetting::toProxy(QString *error) const
{
    const QString h = host.trimmed();
    if (h.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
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

HttpCall::HttpCall(QNetworkReply *reply, QObject *parent)
    : QObject(parent)
    , m_reply(reply)
{
    connect(reply, &QNetworkReply::finished, this, &HttpCall::complete);
}

void HttpCall::cancel()
{
    if (m_reply && !m_done) {
        m_reply->setProperty("cancelled", true);
        m_reply->abort();
    }
}

void HttpCall::complete()
{
    if (m_done || !m_reply)
        return;
    m_done = true;
    QNetworkReply *reply = m_reply;
    HttpResult r;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    r.finalUrl = reply->url();
    // A status code means the server answered, whatever QNetworkReply::error() says about it.
    if (status.isValid() && reply->error() != QNetworkReply::OperationCanceledError && !reply->property("tooLarge").toBool()) {
        r.answered = true;
        r.status = status.toInt();
        r.reason = QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        r.body = reply->readAll();
        r.headers = reply->rawHeaderPairs();
        const QVariant modified = reply->header(QNetworkRequest::LastModifiedHeader);
        if (modified.isValid())
            r.lastModified = modified.toDateTime().toUTC();
    } else if (reply->property("tooLarge").toBool()) {
        r.error = QStringLiteral("The answer from %1 is too large.").arg(reply->url().host());
    } else if (reply->error() == QNetworkReply::OperationCanceledError && reply->property("timedOut").toBool()) {
        r.error = QStringLiteral("No answer from %1 in time.").arg(reply->url().host());
    } else {
        r.error = reply->errorString();
    }
    reply->deleteLater();
    emit finished(r);
    deleteLater();
}

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager));
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    qRegisterMetaType<zahlora::net::HttpResult>();
}

QByteArray HttpClient::userAgent()
{
    return QByteArrayLiteral("Zahlora/" ZAHLORA_VERSION);
}

bool HttpClient::setProxy(const ProxySetting &setting, QString *error)
{
    const auto proxy = setting.toProxy(error);
    if (!proxy)
        return false;
    m_manager->setProxy(*proxy);
    return true;
}

QNetworkProxy HttpClient::proxy() const
{
    return m_manager->proxy();
}

HttpCall *HttpClient::get(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    request.setRawHeader(QByteArrayLiteral("Accept"), acceptHeader());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    if (m_timeoutMs > 0)
        request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_manager->get(request);
    auto *call = new HttpCall(reply, this);
    const qint64 limit = m_maxBody;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64) {
        if (limit > 0 && received > limit && !reply->property("tooLarge").toBool()) {
            reply->setProperty("tooLarge", true);
            reply->setProperty("cancelled", true);
            reply->abort();
        }
    });
    if (m_timeoutMs > 0) {
        // Time-outs through QNetworkRequest::setTransferTimeout report the same error as
        // cancel(); mark them so the message says what happened.
        QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [reply](QNetworkReply::NetworkError e) {
            if (e == QNetworkReply::OperationCanceledError && !reply->property("cancelled").toBool())
                reply->setProperty("timedOut", true);
        });
    }
    return call;
}

} // namespace zahlora::net

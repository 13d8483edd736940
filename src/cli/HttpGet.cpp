#include "HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
constexpr int TimeoutMs = 30000;
constexpr qint64 MaxBodyBytes = 16 * 1024 * 1024;
} // namespace

zahlora::handover::HttpAnswer httpGet(const QUrl &url, const ProxySetting &proxy)
{
    QNetworkAccessManager manager;
    manager.setProxy(proxy.host.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy)
                                          : QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, proxy.port));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setTransferTimeout(TimeoutMs);

    QNetworkReply *reply = manager.get(request);
    QByteArray body;
    bool tooLong = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > MaxBodyBytes) {
            tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    body += reply->readAll();

    zahlora::handover::HttpAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (tooLong)
        answer.error = QStringLiteral("The answer from %1 is larger than %2 bytes.")
                           .arg(url.toDisplayString())
                           .arg(MaxBodyBytes);
    else if (!status.isValid())
        answer.error = reply->errorString();
    else {
        answer.status = status.toInt();
        answer.headers = reply->rawHeaderPairs();
        answer.body = body;
    }
    reply->deleteLater();
    return answer;
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

namespace zahlora::handover {

// What one GET brought back, as plain bytes: the hand-overs decide on this alone and never see
// the HTTP layer.
struct HttpAnswer
{
    // Set when no answer arrived at all (no connection, failed name lookup, proxy error, a
    // proxy port that is not a number): the text to show. status is 0 then.
    QString error;
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool answered() const { return error.isEmpty() && status > 0; }
    // The first header of that name (compared without regard to case); empty when absent.
    QByteArray header(QByteArrayView name) const;
};

// The one request of a hand-over: a GET of url into memory. The window passes its HTTP client
// (proxy, redirects, cookies, user agent), tests pass a function that answers from fixtures.
using HttpGet = std::function<HttpAnswer(const QUrl &url)>;

} // namespace zahlora::handover

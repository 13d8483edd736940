/*
 * Bridges the HTTP client to handover::HttpAnswer, either by converting a finished HttpResult or
 * by running one GET to its end inside a local QEventLoop.
 */
#include "HandoverHttp.h"

#include <QEventLoop>

namespace zahlora::net {

handover::HttpAnswer toHandoverAnswer(const HttpResult &result)
{
    handover::HttpAnswer answer;
    if (!result.answered) {
        answer.error = result.error.isEmpty() ? QStringLiteral("No answer.") : result.error;
        return answer;
    }
    answer.status = result.status;
    answer.headers = result.headers;
    answer.body = result.body;
    return answer;
}

handover::HttpAnswer getAndWait(HttpClient &client, const QUrl &url)
{
    QEventLoop loop;
    HttpResult result;
    HttpCall *call = client.get(url);
    // get() begins the call only from the event loop, so connecting after get() and then entering
    // exec() cannot miss finished().
    QObject::connect(call, &HttpCall::finished, &loop, [&](const HttpResult &r) {
        result = r;
        loop.quit();
    });
    loop.exec();
    return toHandoverAnswer(result);
}

} // namespace zahlora::net

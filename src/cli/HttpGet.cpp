/*
 * Each call builds a new HttpClient with the hand-over user agent and the deadline, then blocks in
 * getAndWait.
 */
#include "HttpGet.h"

#include "HandoverHttp.h"

zahlora::handover::HttpAnswer httpGet(const QUrl &url, const zahlora::net::ProxySetting &proxy, int deadlineMs)
{
    zahlora::net::HttpClient client;
    client.setUserAgent(zahlora::net::handoverUserAgent());
    client.setDeadline(deadlineMs);
    zahlora::handover::HttpAnswer answer;
    if (!client.setProxy(proxy, &answer.error))
        return answer;
    return zahlora::net::getAndWait(client, url);
}

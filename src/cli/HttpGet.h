#pragma once

#include "HttpClient.h"

#include "handover/HttpAnswer.h"

#include <QString>

// The tool's one HTTP request: a blocking GET over the program's HTTP client, with the proxy of
// the "Internet-Optionen" page as typed (an empty host: no proxy) and the hand-over's user agent.
// A proxy port that is not a number comes back as HttpAnswer::error before any request is sent;
// an answer with any status comes back with its headers and body; an answer that does not
// arrive whole within deadlineMs (redirects included) is an error.
zahlora::handover::HttpAnswer httpGet(const QUrl &url, const zahlora::net::ProxySetting &proxy, int deadlineMs);

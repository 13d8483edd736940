#pragma once

#include "HttpClient.h"

#include "handover/HttpAnswer.h"

#include <QByteArray>

namespace zahlora::net {

// The hand-overs decide on a plain handover::HttpAnswer; these adapt the program's HTTP client
// to it.

// The user agent the maker's shop request expects.
inline QByteArray handoverUserAgent() { return QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"); }

// An answer of any status keeps its status, headers and body; no answer at all becomes
// HttpAnswer::error.
handover::HttpAnswer toHandoverAnswer(const HttpResult &result);

// One GET through client, waiting in a local event loop: for the command-line tool, which has
// no window to keep alive. The window uses the asynchronous HttpClient::get() instead.
handover::HttpAnswer getAndWait(HttpClient &client, const QUrl &url);

} // namespace zahlora::net

#pragma once

#include "handover/HttpAnswer.h"

#include <QString>

// The tool's one HTTP request: a synchronous GET over Qt Network. Kept apart so that it can be
// replaced by the program's shared HTTP client without touching the commands.
struct ProxySetting
{
    QString host;      // empty: no proxy at all (the system's proxy is not used either)
    quint16 port = 80;
};

// Redirects are followed, cookies kept for the request, the hand-over's user agent is sent.
// An answer with any status comes back with its headers and body; no answer at all (no
// connection, name lookup, proxy, time-out, an over-long body) comes back as HttpAnswer::error.
zahlora::handover::HttpAnswer httpGet(const QUrl &url, const ProxySetting &proxy);

#pragma once

#include "handover/HttpAnswer.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace zahlora::handover::scriptupdate {

// Before a chosen script is filled, the maker's web site is asked for a newer copy:
// "/scripts/" + the script's file name + ".txt", dated by its Last-Modified header. Only a
// script that exists here is ever replaced, and only by a whole, non-empty copy.

QUrl url(const QUrl &site, const QString &scriptPath);

// An HTTP date (RFC 1123 "Sun, 06 Nov 1994 08:49:37 GMT", RFC 850, or asctime), as UTC.
std::optional<QDateTime> parseHttpDate(QByteArrayView text);

// The decision, from the answer (status, headers, body) and the local file's modification time (nullopt: there is no
// local script). Replace only on status 200 with a non-empty body no larger than a script may
// be, whose Last-Modified date is later than the local file's.
bool isNewer(const HttpAnswer &answer, const std::optional<QDateTime> &localModified);

enum class Outcome { Replaced, Kept, Failed };

// Applies the decision to the script at localPath: the new copy replaces it atomically, so a
// failed write leaves the old script whole. The caller ignores every outcome but may log it.
Outcome apply(const QString &localPath, const HttpAnswer &answer, QString *error = nullptr);

// The whole check through get. Never throws, never reports: the outcome is for tests.
Outcome check(const QUrl &site, const QString &localPath, const HttpGet &get, QString *error = nullptr);

} // namespace zahlora::handover::scriptupdate

#pragma once

#include "history/DrawUpdate.h"
#include "i18n/MessageTable.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace zahlora::siteprobe {

// "Adresse prüfen" on the "Internet-Optionen" page: one request to the site for the last draw
// day before today (Saturday, Monday or Wednesday: a draw of today may not be published yet),
// and a sentence on what came back.

// The draw day asked for: the last Saturday, Monday or Wednesday before today.
QDate probeDate(const QDate &today);

// What the typed address is: nullopt when it is a usable http or https address with a host,
// else the sentence that says why not (shown as the player types).
std::optional<QString> addressProblem(const QString &typed, const MessageTable &messages);

// The sentence for the site's answer (or, with `answer` empty, for `error`, why no answer came):
// it has the draw of that day (the newest one it should have), it has none ("noch nicht da"),
// it answers with something that is no draw, or it answers with another status.
QString resultText(const QDate &asked, const std::optional<ServerAnswer> &answer, const QString &error,
                   const MessageTable &messages, const QLocale &locale);

} // namespace zahlora::siteprobe

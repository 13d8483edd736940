#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace zahlora::handover {

// The maker's web site as the settings hold it ("URLEdit"): an http or https address with a
// host. Paths of the site are absolute ("/lotto/lotto.asp"), so a path in the setting itself
// does not matter. nullopt (and *error) for anything else.
std::optional<QUrl> parseSiteAddress(const QString &site, QString *error = nullptr);

// The site's address with path (and query, when given) replaced.
QUrl siteUrl(const QUrl &site, const QString &path, const QString &query = QString());

} // namespace zahlora::handover

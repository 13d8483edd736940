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


namespace zahlora::site {

// The address of the maker's web site when the settings hold none.
QString defaultAddress();

// The address of a path on the site: the site address (the settings value "URLEdit") with the
// path and query appended below the address's own path. An address that is not an absolute
// http or https address gives an invalid URL and *error says why.
QUrl resolve(const QString &siteAddress, const QString &pathAndQuery, QString *error);

} // namespace zahlora::site

#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace zahlora::handover {

// The maker's web site as the settings hold it ("URLEdit"): an http or https address with a
// host. The site is called at fixed absolute paths ("/lotto/lotto.asp", "/zahlen/lotto_neu.asp",
// "/scripts/NAME.txt"), so only its scheme, host and port count: a path, query or fragment in
// the setting is dropped. nullopt (and *error) for anything else.
std::optional<QUrl> parseSiteAddress(const QString &site, QString *error = nullptr);

// The site's address with path (and query, when given) replaced.
QUrl siteUrl(const QUrl &site, const QString &path, const QString &query = QString());

} // namespace zahlora::handover


namespace zahlora::site {

// The address of the maker's web site when the settings hold none.
QString defaultAddress();

// The address of a path on the site, "/path" or "/path?query", by the same rule as
// handover::siteUrl: the fixed path replaces whatever path the site address carries. An address
// that is not an absolute http or https address gives an invalid URL and *error says why.
QUrl resolve(const QString &siteAddress, const QString &pathAndQuery, QString *error);

} // namespace zahlora::site

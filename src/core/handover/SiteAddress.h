#pragma once

#include <QString>
#include <QUrl>

namespace zahlora::site {

// The address of the maker's web site when the settings hold none.
QString defaultAddress();

// The address of a path on the site: the site address (the settings value "URLEdit") with the
// path and query appended below the address's own path. An address that is not an absolute
// http or https address gives an invalid URL and *error says why.
QUrl resolve(const QString &siteAddress, const QString &pathAndQuery, QString *error);

} // namespace zahlora::site

/*
 * Checks site addresses and builds request URLs from them. parseSiteAddress accepts only a
 * strictly parsed http or https URL with a host, and drops its path, query and fragment. siteUrl
 * and resolve put a fixed path, and possibly a query, onto such a base. resolve parses the setting
 * first, so an unusable address and a path that invalidates the URL give the same error text.
 */
#include "handover/SiteAddress.h"

#include "storage/SettingsTable.h"


namespace zahlora::handover {

std::optional<QUrl> parseSiteAddress(const QString &site, QString *error)
{
    const QUrl url(site.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        if (error)
            *error = QStringLiteral("The site address \"%1\" is not an http address (http or https with a host).")
                         .arg(site);
        return std::nullopt;
    }
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QUrl siteUrl(const QUrl &site, const QString &path, const QString &query)
{
    QUrl url = site.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    url.setPath(path);
    // A null query leaves the URL without one, whereas an empty but non-null string sets an empty
    // query.
    if (!query.isNull())
        url.setQuery(query);
    return url;
}

} // namespace zahlora::handover


namespace zahlora::site {

QString defaultAddress()
{
    return settings::makerSiteAddress();
}

QUrl resolve(const QString &siteAddress, const QString &pathAndQuery, QString *error)
{
    const std::optional<QUrl> site = handover::parseSiteAddress(siteAddress, error);
    if (!site)
        return {};
    // Splits at the first '?'. "/lotto/lotto.asp?d=1" gives the path "/lotto/lotto.asp" and the
    // query "d=1".
    const qsizetype q = pathAndQuery.indexOf(QLatin1Char('?'));
    QUrl url = site->adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    url.setPath(q < 0 ? pathAndQuery : pathAndQuery.left(q), QUrl::StrictMode);
    if (q >= 0)
        url.setQuery(pathAndQuery.mid(q + 1), QUrl::StrictMode);
    // Strict mode on setPath and setQuery lets bad characters in pathAndQuery make the URL
    // invalid, which is caught here.
    if (!url.isValid()) {
        if (error)
            *error = QStringLiteral("The site address \"%1\" is not an http address (http or https with a host).")
                         .arg(siteAddress);
        return {};
    }
    return url;
}

} // namespace zahlora::site

#include "handover/SiteAddress.h"

namespace zahlora::handover {

std::optional<QUrl> parseSiteAddress(const QString &site, QString *error)
{
    const QUrl url(site.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        if (error)
            *error = QStringLiteral("The web-site address '%1' is not an http or https address.").arg(site);
        return std::nullopt;
    }
    return url;
}

QUrl siteUrl(const QUrl &site, const QString &path, const QString &query)
{
    QUrl url = site.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    url.setPath(path);
    if (!query.isNull())
        url.setQuery(query);
    return url;
}

} // namespace zahlora::handover

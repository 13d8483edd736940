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


namespace zahlora::site {

QString defaultAddress()
{
    return settings::makerSiteAddress();
}

QUrl resolve(const QString &siteAddress, const QString &pathAndQuery, QString *error)
{
    const QUrl base(siteAddress.trimmed(), QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || base.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        if (error)
            *error = QStringLiteral("The site address \"%1\" is not an http address.").arg(siteAddress);
        return {};
    }
    QString path = base.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype q = pathAndQuery.indexOf(QLatin1Char('?'));
    QUrl url = base;
    url.setPath(path + pathAndQuery.left(q < 0 ? pathAndQuery.size() : q), QUrl::StrictMode);
    url.setQuery(q < 0 ? QString() : pathAndQuery.mid(q + 1), QUrl::StrictMode);
    url.setFragment(QString());
    if (!url.isValid()) {
        if (error)
            *error = QStringLiteral("The site address \"%1\" is not an http address.").arg(siteAddress);
        return {};
    }
    return url;
}

} // namespace zahlora::site

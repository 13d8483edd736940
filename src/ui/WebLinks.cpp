/*
 * Opens addresses through Dialogs::openUrl. These are a fixed home page, the caption of a link
 * label, and the user guide as a local file. The guide's path is the given folder followed by a
 * per-language file name.
 */
#include "WebLinks.h"

#include "Dialogs.h"

#include "i18n/UserGuide.h"

#include <QLabel>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The product's pages on the maker's web site.
const QString homePageAddress = QStringLiteral("https://www.tessmar.example/zahlora");
const QString shopPartnerAddress = QStringLiteral("https://www.lottobay.example/partner");
const QString shopPartnerNumber = QStringLiteral("100472");

} // namespace

namespace WebLinks {

void openHomePage()
{
    Dialogs::openUrl(QUrl(homePageAddress));
}

void openLinkLabel(const QLabel *label)
{
    const QString caption = label->text().trimmed();
    // A case-insensitive match anywhere in the caption replaces the caption with the partner
    // address and its fixed query items.
    if (caption.contains(QStringLiteral("lottobay"), Qt::CaseInsensitive)) {
        QUrl url(shopPartnerAddress);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("ref"), shopPartnerNumber);
        query.addQueryItem(QStringLiteral("site"), QStringLiteral("zahlora"));
        query.addQueryItem(QStringLiteral("type"), QStringLiteral("lotto"));
        query.addQueryItem(QStringLiteral("tnb"), QStringLiteral("1"));
        url.setQuery(query);
        Dialogs::openUrl(url);
        return;
    }
    // fromUserInput also accepts a caption without a scheme and reads it as a web address.
    Dialogs::openUrl(QUrl::fromUserInput(caption));
}

bool openDocumentation(const QString &home, int languageIndex)
{
    return Dialogs::openUrl(QUrl::fromLocalFile(documentationPath(home, languageIndex)));
}

QString documentationPath(const QString &home, int languageIndex)
{
    // Plain concatenation: `home` must already end with a separator.
    return home + zahlora::language::userGuideFileName(languageIndex);
}

} // namespace WebLinks

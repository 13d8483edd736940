/*
 * Runs the basket hand-over in two steps. request() checks the site address and the number of tips
 * and builds the request URL. finish() interprets the HTTP answer: a failure ends with
 * Action::Nothing, a message page is saved locally behind a script-blocking policy line, and
 * otherwise the answer's prefix plus the encoded box items becomes an address. That address passes
 * checkedAddress() and is then either written into a redirect page or opened directly. run()
 * chains the two steps around a synchronous get.
 */
#include "handover/BasketHandover.h"

#include "handover/SiteAddress.h"
#include "files/AtomicFile.h"

#include <QDir>

namespace zahlora::handover::basket {

namespace {

QString hexEscape(char16_t unit)
{
    return QStringLiteral("\\u%1").arg(unsigned(unit), 4, 16, QLatin1Char('0'));
}

bool writePage(const QString &home, const QString &name, const QByteArray &bytes, QString *path, QString *error)
{
    *path = QDir(home).filePath(name);
    QString reason;
    if (atomicfile::write(*path, bytes, &reason))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write the file '%1': %2").arg(QDir::toNativeSeparators(*path), reason);
    return false;
}

} // namespace

QUrl requestUrl(const QUrl &site, int tipsPerSheet)
{
    return siteUrl(site, QStringLiteral("/lotto/lotto.asp"),
                   QStringLiteral("Spiel=Zahlorc&Wo=Lottoland&Tipps=") + QString::number(tipsPerSheet));
}

QString fallbackPrefix(const QUrl &site)
{
    // The trailing '?' lets the box items, which begin with an encoded "&" ("%26"), follow
    // directly.
    return siteUrl(site, QStringLiteral("/lotto/warenkorb2.asp")).toString(QUrl::FullyEncoded) + QLatin1Char('?');
}

QString boxItems(const TipSheet &given, int tipsPerSheet)
{
    // A row that holds a number twice is no tip: its box stays empty.
    QList<int> leftOut;
    // leftOut holds 0-based row indices, which is why the check below compares against j - 1.
    const TipSheet sheet = given.withoutRepeatedRows(&leftOut);
    QString items;
    for (int j = 1; j <= TipSheet::Rows; ++j) {
        // "%26" and "%3D" are the percent-encoded "&" and "=". Every row index up to
        // TipSheet::Rows gets its item, even an empty one.
        items += QStringLiteral("%26kasten") + QString::number(j) + QStringLiteral("%3D");
        // With tipsPerSheet 5, box 6 and later carry only "%26kasten6%3D" and so on, whatever the
        // sheet holds.
        if (j > tipsPerSheet || leftOut.contains(j - 1))
            continue;
        const TipSheet::Row &row = sheet.fields[static_cast<size_t>(j - 1)];
        for (int f = 0; f < TipSheet::Fields; ++f) {
            // Fields are joined by an encoded comma, so fields 3 and 7 give "3%2C7".
            if (f > 0)
                items += QStringLiteral("%2C");
            items += QString::fromLatin1(QUrl::toPercentEncoding(row[static_cast<size_t>(f)]));
        }
    }
    return items;
}

AnswerMeaning interpretAnswer(const HttpAnswer &answer, const QUrl &site)
{
    AnswerMeaning meaning;
    // When the transport gives no error text, a generic message takes its place.
    if (!answer.answered()) {
        meaning.kind = AnswerMeaning::Kind::Failed;
        meaning.error = answer.error.isEmpty() ? QStringLiteral("The web site did not answer.") : answer.error;
        return meaning;
    }
    meaning.kind = AnswerMeaning::Kind::Prefix;
    // Both error branches return here. An error body is used only when it names a message.
    if (answer.status >= 400) {
        if (answer.body.contains("Mitteilung")) {
            meaning.kind = AnswerMeaning::Kind::MessagePage;
            meaning.messagePage = answer.body;
        } else {
            meaning.prefix = fallbackPrefix(site);
        }
        return meaning;
    }
    // The prefix is not validated here. checkedAddress() checks it once the box items are
    // appended.
    meaning.prefix = QString::fromUtf8(answer.body).trimmed();
    return meaning;
}

std::optional<QString> checkedAddress(const QString &address, QString *error)
{
    const auto refuse = [&](const QString &why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString tooLong = QStringLiteral("The basket address is longer than %1 characters; nothing was opened.")
                                .arg(MaxAddressLength);
    // Length is checked both before parsing and after encoding, because encoding can lengthen the
    // text: a blank becomes "%20", three characters.
    if (address.size() > MaxAddressLength)
        return refuse(tooLong);
    // Tolerant mode accepts raw characters such as blanks, and FullyEncoded below percent-encodes
    // them.
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return refuse(QStringLiteral("The basket address is not an http or https address; nothing was opened."));
    QString encoded = url.toString(QUrl::FullyEncoded);
    if (encoded.size() > MaxAddressLength)
        return refuse(tooLong);
    return encoded;
}

QString escapeForJavaScriptString(QStringView text)
{
    // Everything but a few characters that an address needs and that mean nothing to a
    // JavaScript string or to the HTML parser around the script becomes a \u escape: quotes,
    // backslash, "<" and "/" (so no "</script>" can appear), line breaks.
    QString out;
    out.reserve(text.size());
    // This loops over UTF-16 units, so a character outside the basic plane becomes two escapes,
    // one per surrogate.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                           || QStringView(u".:%=?_~#+,;-").contains(QChar(u));
        if (plain)
            out += c;
        else
            out += hexEscape(u);
    }
    return out;
}

QString escapeForHtmlAttribute(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // toUcs4 joins surrogate pairs, so each code point above U+007E, or below U+0020, becomes one
    // hexadecimal character reference. For example, "ä" (0xE4) gives "&#xe4;".
    for (const char32_t cp : text.toUcs4()) {
        switch (cp) {
        case U'&': out += QLatin1String("&amp;"); break;
        case U'"': out += QLatin1String("&quot;"); break;
        case U'\'': out += QLatin1String("&#39;"); break;
        case U'<': out += QLatin1String("&lt;"); break;
        case U'>': out += QLatin1String("&gt;"); break;
        default:
            if (cp < 0x20 || cp >= 0x7f)
                out += QStringLiteral("&#x%1;").arg(quint32(cp), 0, 16);
            else
                out += QChar(char16_t(cp));
        }
    }
    return out;
}

QByteArray redirectPage(const QString &checkedAddress)
{
    // The shop name is escaped like the address, which keeps the page ASCII.
    const QString shop = escapeForHtmlAttribute(shopName());
    const QStringList lines = {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Kugelwerk Online-Abgabe &uuml;ber ") + shop + QStringLiteral("</Title>"),
        QStringLiteral("<script language=\"JavaScript\">"),
        QStringLiteral("function aufruf() {"),
        QStringLiteral("window.location.href=\"") + escapeForJavaScriptString(checkedAddress) + QStringLiteral("\";}"),
        QStringLiteral("</script>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body onload=aufruf()>"),
        QStringLiteral("<a href=\"") + escapeForHtmlAttribute(checkedAddress) + QStringLiteral("\">Tipp an ") + shop
            + QStringLiteral(" &uuml;bergeben. Sie k&ouml;nnen den Tipp anschlie&szlig;end kontrollieren und sich "
                             "erst dann anmelden.</a>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    QByteArray page;
    for (const QString &line : lines)
        page += line.toLatin1() + "\r\n";
    return page;
}

QByteArray messagePage(const QByteArray &body)
{
    // The policy line comes first, ahead of the site's body, so that the body's scripts are
    // blocked.
    return QByteArrayLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'; "
                             "object-src 'none'\">\r\n")
           + body;
}

QString openedNotice()
{
    return shopName() + QStringLiteral(" nicht ge\u00f6ffnet? => Linkseite aktivieren!");
}

std::optional<QUrl> request(const Input &input, QString *error)
{
    // parseSiteAddress fills *error itself.
    const std::optional<QUrl> site = parseSiteAddress(input.site, error);
    if (!site)
        return std::nullopt;
    // The number of tips must lie in 1..12. Outside that range, no request URL is built.
    if (input.tipsPerSheet < MinTipsPerSheet || input.tipsPerSheet > MaxTipsPerSheet) {
        if (error)
            *error = QStringLiteral("The number of tips per sheet must lie between %1 and %2, not %3.")
                         .arg(MinTipsPerSheet)
                         .arg(MaxTipsPerSheet)
                         .arg(input.tipsPerSheet);
        return std::nullopt;
    }
    return requestUrl(*site, input.tipsPerSheet);
}

Result finish(const Input &input, const HttpAnswer &answer)
{
    Result result;
    const auto fail = [&](const QString &error) {
        result.action = Result::Action::Nothing;
        result.error = error;
        return result;
    };
    QString error;
    // The site is parsed again because finish() may be called on its own, after an asynchronous
    // request.
    const std::optional<QUrl> site = parseSiteAddress(input.site, &error);
    if (!site)
        return fail(error);

    const AnswerMeaning meaning = interpretAnswer(answer, *site);
    switch (meaning.kind) {
    case AnswerMeaning::Kind::Failed:
        return fail(meaning.error);
    case AnswerMeaning::Kind::MessagePage:
        // writePage fills result.target with the path of the written page.
        if (!writePage(input.home, messagePageName(), messagePage(meaning.messagePage), &result.target, &error))
            return fail(error);
        result.action = Result::Action::OpenFile;
        result.message = true;
        return result;
    case AnswerMeaning::Kind::Prefix:
        break;
    }

    // The prefix and the box items are checked together. A too-long or non-http(s) result fails
    // here and nothing is opened.
    const std::optional<QString> address = checkedAddress(meaning.prefix + boxItems(input.sheet, input.tipsPerSheet), &error);
    if (!address)
        return fail(error);
    result.address = *address;
    // With the link page on, the browser is sent to the local redirect page. result.address still
    // carries the basket address.
    if (input.linkPage) {
        if (!writePage(input.home, redirectPageName(), redirectPage(*address), &result.target, &error))
            return fail(error);
        result.action = Result::Action::OpenFile;
        return result;
    }
    result.action = Result::Action::OpenAddress;
    result.target = *address;
    result.notice = openedNotice();
    return result;
}

Result run(const Input &input, const HttpGet &get)
{
    QString error;
    const std::optional<QUrl> url = request(input, &error);
    // A default Result already has Action::Nothing, and get is never called.
    if (!url) {
        Result result;
        result.error = error;
        return result;
    }
    // get is called synchronously, and its answer goes straight into finish().
    return finish(input, get(*url));
}

} // namespace zahlora::handover::basket

#pragma once

#include "handover/HttpAnswer.h"
#include "sheet/TipSheet.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace zahlora::handover {

// The shop basket hand-over ("Warenkorb"): the maker's web site names the shop's basket
// address, the tip rows are appended as twelve encoded box items, and the result is opened in
// the browser, directly or through the local redirect page.
namespace basket {

inline QString shopName() { return QStringLiteral("Lottohelden"); }
inline constexpr int MaxAddressLength = 2048;
inline constexpr int MinTipsPerSheet = 1;
inline constexpr int MaxTipsPerSheet = 12;

inline QString redirectPageName() { return QStringLiteral("tipp.htm"); }
inline QString messagePageName() { return QStringLiteral("Meldung.htm"); }

// The request to the site: path "/lotto/lotto.asp", query
// "Spiel=Zahlorc&Wo=Lottoland&Tipps=" + tipsPerSheet.
QUrl requestUrl(const QUrl &site, int tipsPerSheet);

// The prefix used when the site answers with an error and no message: "/lotto/warenkorb2.asp?".
QString fallbackPrefix(const QUrl &site);

// The twelve box items "%26kasten<j>%3D" followed, for j up to tipsPerSheet, by the row's six
// field texts separated by "%2C" (empty fields stay empty); boxes beyond tipsPerSheet are sent
// empty whatever their rows hold. A field is percent-encoded, which leaves a number as it is.
QString boxItems(const TipSheet &sheet, int tipsPerSheet);

// What the site's answer means.
struct AnswerMeaning
{
    enum class Kind {
        Prefix,       // prefix holds the basket address up to the box items
        MessagePage,  // an error answer that carries a message for the user: show messagePage
        Failed,       // no answer at all: error
    };
    Kind kind = Kind::Failed;
    QString prefix;
    QByteArray messagePage;
    QString error;
};

// Status 400 or above: a body containing "Mitteilung" is a message page, any other error
// answer falls back to fallbackPrefix(site). Below 400 the body is the prefix (surrounding
// white space such as a closing line break is dropped: it cannot be part of an address).
AnswerMeaning interpretAnswer(const HttpAnswer &answer, const QUrl &site);

// The address to open: only an http or https address with a host of at most
// MaxAddressLength characters. Characters that an address cannot hold as they are (quotes,
// angle brackets, blanks) come back percent-encoded; existing escapes such as the box items'
// "%26" are kept. nullopt and *error (the reason to show; nothing may be opened) otherwise.
std::optional<QString> checkedAddress(const QString &address, QString *error = nullptr);

// The twelve lines of "tipp.htm": a page that forwards the browser to the address at once and
// offers a link for browsers without scripts. The address is escaped for each place it goes
// (a JavaScript string, an HTML attribute), so no text of the address can end either one. The
// page is plain ASCII (German letters as HTML entities), so no charset declaration is needed.
QByteArray redirectPage(const QString &checkedAddress);

// The message page as it is saved: the site's body behind a policy line that forbids scripts,
// so a page from the network cannot run code as a local file.
QByteArray messagePage(const QByteArray &body);

// Status panel 1 after opening the address directly.
QString openedNotice();

// Text escapes used by the redirect page (exposed for their tests).
QString escapeForJavaScriptString(QStringView text);
QString escapeForHtmlAttribute(QStringView text);

struct Input
{
    QString home;              // program folder: "tipp.htm" and "Meldung.htm" are written there
    QString site;              // the maker's web site ("URLEdit")
    TipSheet sheet;
    int tipsPerSheet = 5;      // UpDown8
    bool linkPage = false;     // "Linkseite aktivieren" (CheckBox21, value "Browser")
};

struct Result
{
    enum class Action {
        OpenAddress,   // open target (the basket address) in the browser, then show notice
        OpenFile,      // open the local page target (tipp.htm or Meldung.htm)
        Nothing,       // error says why; nothing was opened or should be
    };
    Action action = Action::Nothing;
    QString target;
    QString address;           // the basket address (also when the redirect page carries it)
    QString notice;            // status panel 1; empty when nothing is to be shown
    QString error;
    bool message = false;      // target is the site's message page
};

// The two halves of run() for a caller whose request is asynchronous (the window): the request
// address (nullopt and *error for an unusable site address or number of tips), and everything
// after the answer arrived.
std::optional<QUrl> request(const Input &input, QString *error = nullptr);
Result finish(const Input &input, const HttpAnswer &answer);

// The whole hand-over up to the "open": build the request, GET it through get, interpret
// the answer, build and check the address, and write the page that is to be opened. Files are
// replaced atomically; a failure leaves the old file and gives Action::Nothing.
Result run(const Input &input, const HttpGet &get);

} // namespace basket
} // namespace zahlora::handover

/*
 * Tests the basket handover. A tip sheet becomes URL-encoded box items, the site address becomes a
 * request URL, and basket::run turns the site's answer into an address to open, a local page to
 * open, or nothing. FixedSite stands in for HTTP: it returns one stored answer and logs each
 * requested URL. BasketRun fills an Input with a temporary home folder and a full sheet before
 * each run. Escaping tests feed hostile text to the JavaScript and HTML escapers, and the
 * parameterized cases check that refused prefixes open and write nothing.
 */
#include "handover/BasketHandover.h"
#include "handover/SiteAddress.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Declared at global scope, next to QString, so gtest finds it and prints QStrings as quoted text
// in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace zahlora;
using namespace zahlora::handover;

using zahlora::test::readBytes;

namespace {

const QString siteAddress = QStringLiteral("http://127.0.0.1:8045/");

// Field f of row r holds r + 7 * f + 1, so row 0 reads 1, 8, 15, 22, 29, 36, the values the
// box-item tests expect.
TipSheet fullSheet()
{
    TipSheet sheet;
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = QString::number(r + f * 7 + 1);
    return sheet;
}

HttpAnswer answer(int status, const QByteArray &body)
{
    HttpAnswer a;
    a.status = status;
    a.body = body;
    return a;
}

// A site that answers every request with one fixed answer and remembers what was asked.
struct FixedSite
{
    HttpAnswer reply;
    QList<QUrl> requests;
    // The returned function captures this, so the fixture must outlive every call; each call logs
    // the URL before returning the stored answer.
    HttpGet get()
    {
        return [this](const QUrl &url) {
            requests << url;
            return reply;
        };
    }
};

class BasketRun : public ::testing::Test
{
protected:
    QTemporaryDir home;
    FixedSite fixture;

    // Sets the stored answer before building the input. With the defaults, no link page is asked
    // for and five tips per sheet are sent.
    basket::Result run(const HttpAnswer &reply, bool linkPage = false, int tips = 5)
    {
        fixture.reply = reply;
        basket::Input input;
        input.home = home.path();
        input.site = siteAddress;
        input.sheet = fullSheet();
        input.tipsPerSheet = tips;
        input.linkPage = linkPage;
        return basket::run(input, fixture.get());
    }
    QString pagePath(const QString &name) const { return QDir(home.path()).filePath(name); }
};

} // namespace

TEST(BasketItems, FiveTipsSendBoxesSixToTwelveEmpty)
{
    const QString items = basket::boxItems(fullSheet(), 5);
    // %26, %3D and %2C are the encoded "&", "=" and ",", so box 1 is "&kasten1=1,8,15,22,29,36",
    // taken from row 0 of fullSheet.
    EXPECT_TRUE(items.startsWith(QStringLiteral("%26kasten1%3D1%2C8%2C15%2C22%2C29%2C36%26kasten2%3D2%2C")));
    EXPECT_TRUE(items.contains(QStringLiteral("%26kasten5%3D5%2C12%2C19%2C26%2C33%2C40%26kasten6%3D%26kasten7%3D")));
    EXPECT_TRUE(items.endsWith(QStringLiteral("%26kasten11%3D%26kasten12%3D")));
    // Twelve boxes are always sent: boxes 1 to 5 carry rows, boxes 6 to 12 are empty.
    EXPECT_EQ(items.count(QStringLiteral("%26kasten")), 12);
}

TEST(BasketItems, EmptyFieldsOfASentRowStayEmptyBetweenSeparators)
{
    TipSheet sheet;
    // Row 0 holds "3", "", "17", "", "", "45" and gives "3,,17,,,45". Row 1 of a default sheet is
    // sent as five commas, and box 3 onward is empty.
    sheet.fields[0] = {QStringLiteral("3"), QString(), QStringLiteral("17"), QString(), QString(), QStringLiteral("45")};
    EXPECT_TRUE(basket::boxItems(sheet, 2).startsWith(
        QStringLiteral("%26kasten1%3D3%2C%2C17%2C%2C%2C45%26kasten2%3D%2C%2C%2C%2C%2C%26kasten3%3D%26")));
}

TEST(BasketItems, TwelveTipsSendEveryRow)
{
    const QString items = basket::boxItems(fullSheet(), 12);
    // With twelve tips, row 11 is sent too: 12, 19, 26, 33, 40, 47.
    EXPECT_TRUE(items.endsWith(QStringLiteral("%26kasten12%3D12%2C19%2C26%2C33%2C40%2C47")));
}

TEST(BasketRequest, AsksForTheNumberOfTipsPerSheet)
{
    // The path of the site address is dropped; only scheme, host and port are kept, and 7 becomes
    // the Tipps value.
    const QUrl url = basket::requestUrl(*parseSiteAddress(QStringLiteral("http://127.0.0.1:8045/ignored/path")), 7);
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:8045/lotto/lotto.asp?Spiel=Zahlorc&Wo=Lottoland&Tipps=7"));
    EXPECT_EQ(basket::fallbackPrefix(url), QStringLiteral("http://127.0.0.1:8045/lotto/warenkorb2.asp?"));
}

TEST_F(BasketRun, OkAnswerOpensThePrefixWithTheBoxesAndShowsTheNotice)
{
    // The trailing CR LF of the answer is not part of the prefix; the box items are appended right
    // after it.
    const basket::Result r = run(answer(200, "https://shop.example/basket?partner=7\r\n"));
    ASSERT_EQ(r.action, basket::Result::Action::OpenAddress) << r.error.toStdString();
    ASSERT_EQ(fixture.requests.size(), 1);
    EXPECT_EQ(fixture.requests[0].query(), QStringLiteral("Spiel=Zahlorc&Wo=Lottoland&Tipps=5"));
    EXPECT_EQ(r.target, QStringLiteral("https://shop.example/basket?partner=7") + basket::boxItems(fullSheet(), 5));
    EXPECT_EQ(r.notice, QStringLiteral("Lottohelden nicht ge\u00f6ffnet? => Linkseite aktivieren!"));
    EXPECT_FALSE(QFile::exists(pagePath(basket::redirectPageName())));
}

TEST_F(BasketRun, ErrorAnswerWithAMessageOpensTheMessagePageAndNoBasket)
{
    const QByteArray body = "<html><body><h1>Mitteilung</h1>Der Shop ist heute geschlossen.</body></html>";
    // Status 404 with an HTML message and a link page asked for: the message is saved behind a
    // Content-Security-Policy line and opened, with no basket address.
    const basket::Result r = run(answer(404, body), true);
    ASSERT_EQ(r.action, basket::Result::Action::OpenFile);
    EXPECT_TRUE(r.message);
    EXPECT_EQ(r.target, pagePath(basket::messagePageName()));
    EXPECT_TRUE(r.address.isEmpty());
    const QByteArray saved = readBytes(r.target);
    EXPECT_TRUE(saved.endsWith(body));
    EXPECT_TRUE(saved.startsWith("<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none';"));
    EXPECT_FALSE(QFile::exists(pagePath(basket::redirectPageName())));
}

TEST_F(BasketRun, ErrorAnswerWithoutAMessageUsesTheFallbackWithTheTips)
{
    // Status 500 without a message: the fallback prefix from the request URL gets the box items
    // instead.
    const basket::Result r = run(answer(500, "Internal Server Error"));
    ASSERT_EQ(r.action, basket::Result::Action::OpenAddress) << r.error.toStdString();
    EXPECT_EQ(r.target, QStringLiteral("http://127.0.0.1:8045/lotto/warenkorb2.asp?") + basket::boxItems(fullSheet(), 5));
    EXPECT_FALSE(QFile::exists(pagePath(basket::messagePageName())));
}

TEST_F(BasketRun, NoAnswerOpensNothing)
{
    // No status, only an error: the error is passed on and nothing is written.
    HttpAnswer none;
    none.error = QStringLiteral("Connection refused");
    const basket::Result r = run(none, true);
    EXPECT_EQ(r.action, basket::Result::Action::Nothing);
    EXPECT_EQ(r.error, QStringLiteral("Connection refused"));
    EXPECT_FALSE(QFile::exists(pagePath(basket::redirectPageName())));
}

TEST_F(BasketRun, LinkPageForwardsToTheAddressAndLinksIt)
{
    const basket::Result r = run(answer(200, "https://shop.example/basket?a=1"), true);
    ASSERT_EQ(r.action, basket::Result::Action::OpenFile) << r.error.toStdString();
    EXPECT_EQ(r.target, pagePath(basket::redirectPageName()));
    EXPECT_TRUE(r.notice.isEmpty());
    const QList<QByteArray> lines = readBytes(r.target).split('\n');
    // Splitting on LF after the final CR LF leaves one empty part, so twelve lines give 13 parts.
    ASSERT_EQ(lines.size(), 13); // twelve lines, each ending in CR LF
    EXPECT_EQ(lines[0], "<html>\r");
    EXPECT_EQ(lines[5], "window.location.href=\"" + basket::escapeForJavaScriptString(r.address).toLatin1() + "\";}\r");
    EXPECT_TRUE(lines[9].startsWith("<a href=\"https://shop.example/basket?a=1%26kasten1%3D1%2C8"));
    EXPECT_TRUE(lines[9].contains("\">Tipp an Lottohelden &uuml;bergeben."));
    EXPECT_EQ(lines[11], "</html>\r");
}

TEST_F(BasketRun, ScriptInTheSitesPrefixNeverReachesThePageUnescaped)
{
    // A prefix that tries to close the string and the attribute and inject a script.
    const basket::Result r =
        run(answer(200, "https://shop.example/b?x=\"><script>alert(1)</script><a x='&y=\\"), true);
    ASSERT_EQ(r.action, basket::Result::Action::OpenFile) << r.error.toStdString();
    const QByteArray page = readBytes(r.target);
    EXPECT_FALSE(page.contains("\"><script>"));
    EXPECT_FALSE(page.contains("alert(1)</script>"));
    EXPECT_EQ(page.count("<script"), 1);    // the page's own
    EXPECT_EQ(page.count("</script>"), 1);
    EXPECT_FALSE(page.contains("'&y"));
    // The address line holds exactly one string, closed where the page closes it.
    const QByteArray jsLine = page.split('\n')[5];
    // Exactly two quotes on the address line, opening and closing the string, and no escaped quote
    // inside it.
    EXPECT_EQ(jsLine.count('"'), 2);
    EXPECT_FALSE(jsLine.contains('\\' + QByteArray("\"")));
}

TEST(BasketEscapes, NoTextEndsTheStringOrTheAttribute)
{
    // Holds a quote, an apostrophe, a closing script tag, a backslash, U+2028, an HTML entity and
    // a newline.
    const QString hostile = QStringLiteral("\"'</script><script>x\\\u2028&amp;\n");
    const QString js = basket::escapeForJavaScriptString(hostile);
    for (const char *c : {"\"", "'", "<", ">", "/", "\n", "&"})
        EXPECT_FALSE(js.contains(QLatin1String(c))) << c;
    EXPECT_FALSE(js.contains(QChar(u'\u2028')));
    EXPECT_TRUE(js.startsWith(QStringLiteral("\\u0022\\u0027\\u003c\\u002f")));

    const QString html = basket::escapeForHtmlAttribute(hostile);
    for (const char *c : {"\"", "'", "<", ">", "\n"})
        EXPECT_FALSE(html.contains(QLatin1String(c))) << c;
    EXPECT_TRUE(html.startsWith(QStringLiteral("&quot;&#39;&lt;/script&gt;")));
    // The "&" of "&amp;" is escaped again, so the entity text survives as literal text.
    EXPECT_TRUE(html.contains(QStringLiteral("&amp;amp;")));
}

struct RefusedCase
{
    const char *name;
    QByteArray body;
};

class BasketRefused : public BasketRun, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(BasketRefused, NothingIsOpenedOrWritten)
{
    // Even with a link page asked for, a refused prefix leaves no page on disk and no target.
    const basket::Result r = run(answer(200, GetParam().body), true);
    EXPECT_EQ(r.action, basket::Result::Action::Nothing);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.target.isEmpty());
    EXPECT_FALSE(QFile::exists(pagePath(basket::redirectPageName())));
}

// The box items of fullSheet() with five tips take this many characters.
const int itemsLength = int(basket::boxItems(fullSheet(), 5).size());

INSTANTIATE_TEST_SUITE_P(
    Prefixes, BasketRefused,
    ::testing::Values(RefusedCase{"javascript", "javascript:alert(document.cookie)//"},
                      RefusedCase{"file", "file:///etc/passwd?"},
                      RefusedCase{"data", "data:text/html,<script>alert(1)</script>"},
                      RefusedCase{"noHost", "http:///basket?"},
                      RefusedCase{"empty", ""},
                      RefusedCase{"relative", "/basket?"},
                      RefusedCase{"oneOverTheLimit",
                                  "https://shop.example/?" + QByteArray(2049 - 22 - itemsLength, 'a')}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST_F(BasketRun, AnAddressOfExactlyTheLimitIsOpened)
{
    const QByteArray prefix = "https://shop.example/?" + QByteArray(2048 - 22 - itemsLength, 'a');
    const basket::Result r = run(answer(200, prefix));
    ASSERT_EQ(r.action, basket::Result::Action::OpenAddress) << r.error.toStdString();
    EXPECT_EQ(r.target.size(), 2048);
}

TEST_F(BasketRun, BadSiteAddressSendsNoRequest)
{
    basket::Input input;
    input.home = home.path();
    // An ftp address is refused before any request is made.
    input.site = QStringLiteral("ftp://127.0.0.1/");
    const basket::Result r = basket::run(input, fixture.get());
    EXPECT_EQ(r.action, basket::Result::Action::Nothing);
    EXPECT_TRUE(fixture.requests.isEmpty());
}

TEST_F(BasketRun, UnwritablePageOpensNothing)
{
    fixture.reply = answer(200, "https://shop.example/?");
    basket::Input input;
    // The home folder does not exist, so the link page cannot be written and the error names
    // tipp.htm.
    input.home = QDir(home.path()).filePath(QStringLiteral("missing/folder"));
    input.site = siteAddress;
    input.tipsPerSheet = 5;
    input.linkPage = true;
    const basket::Result r = basket::run(input, fixture.get());
    EXPECT_EQ(r.action, basket::Result::Action::Nothing);
    EXPECT_TRUE(r.error.contains(QStringLiteral("tipp.htm"))) << r.error.toStdString();
}

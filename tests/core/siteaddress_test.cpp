/*
 * Checks that a configured site address plus a fixed path and query gives one URL by two routes:
 * site::resolve, and handover::parseSiteAddress followed by handover::siteUrl. Only the scheme,
 * host and port of the setting are kept. Both routes must refuse the same addresses that are not
 * http or https.
 */
#include "handover/SiteAddress.h"

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

// One row: the setting as typed, the fixed path with an optional query, and the fully encoded URL
// expected.
struct AddressCase
{
    const char *site;
    const char *pathAndQuery;
    const char *expected;   // empty: refused
};

class SiteAddressRule : public ::testing::TestWithParam<AddressCase>
{
};

// The site is called at fixed absolute paths: only the scheme, host and port of the setting
// count, for the draw update and the hand-overs alike.
TEST_P(SiteAddressRule, FixedPathsReplaceWhateverPathTheSettingCarries)
{
    const AddressCase &c = GetParam();
    QString error;
    const QUrl url = site::resolve(QString::fromUtf8(c.site), QString::fromUtf8(c.pathAndQuery), &error);
    // A refused row must hold on both routes: resolve returns an invalid URL with an error naming
    // "not an http address", and parseSiteAddress gives no value.
    if (*c.expected == '\0') {
        EXPECT_FALSE(url.isValid());
        EXPECT_TRUE(error.contains(QLatin1String("not an http address"))) << error.toStdString();
        EXPECT_FALSE(handover::parseSiteAddress(QString::fromUtf8(c.site)));
        return;
    }
    EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), c.expected);
    // The hand-overs' form of the same rule gives the same address.
    const std::optional<QUrl> parsed = handover::parseSiteAddress(QString::fromUtf8(c.site));
    ASSERT_TRUE(parsed);
    const QString pq = QString::fromUtf8(c.pathAndQuery);
    // This splits at the first '?', so "/lotto/lotto.asp?Tipps=5" becomes path "/lotto/lotto.asp"
    // and query "Tipps=5". With no '?', q is -1, so the whole string is the path and the query is
    // empty.
    const qsizetype q = pq.indexOf(QLatin1Char('?'));
    EXPECT_EQ(handover::siteUrl(*parsed, pq.left(q < 0 ? pq.size() : q), q < 0 ? QString() : pq.mid(q + 1))
                  .toString(QUrl::FullyEncoded)
                  .toStdString(),
              c.expected);
}

// In the third row the surrounding spaces are tolerated, and the setting's own path, query and
// fragment are all dropped. The last three rows are refused: ftp, a bare host with no scheme, and
// file.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SiteAddressRule,
    ::testing::Values(
        AddressCase{"http://127.0.0.1:8045/", "/zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20250308",
                    "http://127.0.0.1:8045/zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20250308"},
        AddressCase{"http://127.0.0.1:8045", "/lotto/lotto.asp?Tipps=5", "http://127.0.0.1:8045/lotto/lotto.asp?Tipps=5"},
        AddressCase{"  https://tessmar.example/some/folder/?x=1#top ", "/scripts/a.tks.txt",
                    "https://tessmar.example/scripts/a.tks.txt"},
        AddressCase{"ftp://tessmar.example/", "/lotto/lotto.asp", ""},
        AddressCase{"tessmar.example", "/lotto/lotto.asp", ""},
        AddressCase{"file:///etc/passwd", "/lotto/lotto.asp", ""}));

} // namespace

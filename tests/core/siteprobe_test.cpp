// "Adresse prüfen": the day asked for, the check of a typed address and the sentence for what came back.

#include "handover/SiteProbe.h"

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

// One row: a weekday name that also names the test, the date taken as today, and the date
// probeDate must ask for.
struct ProbeDay
{
    const char *name;
    QDate today;
    QDate asked;
};

class ProbeDate : public ::testing::TestWithParam<ProbeDay>
{
};

TEST_P(ProbeDate, IsTheLastDrawDayBeforeToday)
{
    EXPECT_EQ(siteprobe::probeDate(GetParam().today), GetParam().asked);
}

// In every row the asked day comes strictly before today. For example, Saturday 10 January gives
// Wednesday 7 January, not the Saturday itself, and Sunday 11 gives Saturday 10.
INSTANTIATE_TEST_SUITE_P(Days, ProbeDate,
                         ::testing::Values(ProbeDay{"Saturday", QDate(2026, 1, 10), QDate(2026, 1, 7)},
                                           ProbeDay{"Sunday", QDate(2026, 1, 11), QDate(2026, 1, 10)},
                                           ProbeDay{"Monday", QDate(2026, 1, 12), QDate(2026, 1, 10)},
                                           ProbeDay{"Tuesday", QDate(2026, 1, 13), QDate(2026, 1, 12)},
                                           ProbeDay{"Thursday", QDate(2026, 1, 15), QDate(2026, 1, 14)},
                                           ProbeDay{"Friday", QDate(2026, 1, 16), QDate(2026, 1, 14)}),
                         [](const ::testing::TestParamInfo<ProbeDay> &info) { return std::string(info.param.name); });

// A present result marks a problem. Any path or query on an http or https address is accepted.
// Refused are empty text, other schemes, a scheme with no host, and a host without a scheme.
TEST(SiteProbe, AddressProblem)
{
    for (const char *good : {"http://127.0.0.1:8045/", "https://draws.example.org", "http://example.org/any/path?x=1"})
        EXPECT_FALSE(siteprobe::addressProblem(QString::fromLatin1(good), {})) << good;
    for (const char *bad : {"", "ftp://example.org/", "http://", "example.org", "file:///etc/passwd", "javascript:alert(1)"})
        EXPECT_TRUE(siteprobe::addressProblem(QString::fromLatin1(bad), {})) << bad;
}

struct ResultCase
{
    const char *name;
    // A status of 0 means no server answer; the test then leaves the optional empty.
    int status;             // 0: no answer
    const char *body;
    const char *text;
};

class ProbeResult : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P(ProbeResult, SaysWhatCameBack)
{
    const ResultCase &c = GetParam();
    std::optional<ServerAnswer> answer;
    // Only a real status builds a ServerAnswer, with the fixed reason phrase "Reason" and the
    // row's body.
    if (c.status != 0)
        answer = ServerAnswer{c.status, QStringLiteral("Reason"), QByteArray(c.body)};
    // The asked day is fixed to Wednesday 7 January 2026. The German locale spells that date
    // inside the sentences, and "connection refused" is the error text used when nothing came
    // back.
    EXPECT_EQ(siteprobe::resultText(QDate(2026, 1, 7), answer, QStringLiteral("connection refused"), {},
                                    QLocale(QLocale::German, QLocale::Germany)),
              QString::fromUtf8(c.text));
}

// A 200 body whose first field is 20260107 counts as the newest draw. A 500 with an empty body
// reads as the site not having that draw yet. A 200 with no draw lines, even an empty one, answers
// without draws. Any other status is echoed with its reason phrase, and no answer quotes the error
// text.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProbeResult,
    ::testing::Values(
        ResultCase{"Draw", 200, "20260107,6,13,20,27,34,41,1,5;123456\n",
                   "Die Seite ist erreichbar; ihre neueste Ziehung ist die vom Mittwoch, 7. Januar 2026."},
        ResultCase{"NotYet", 500, "", "Die Seite ist erreichbar, hat aber die Ziehung vom Mittwoch, 7. Januar 2026 nicht: ihre "
                                      "Ziehungen enden davor."},
        ResultCase{"NoDrawLines", 200, "<html>Wartung</html>\n",
                   "Die Seite antwortet, aber nicht mit Ziehungen (auf die Frage nach dem Mittwoch, 7. Januar 2026)."},
        ResultCase{"EmptyBody", 200, "", "Die Seite antwortet, aber nicht mit Ziehungen (auf die Frage nach dem Mittwoch, 7. Januar 2026)."},
        ResultCase{"OtherStatus", 404, "", "Die Seite antwortet mit 404 Reason."},
        ResultCase{"NoAnswer", 0, "", "Die Seite ist nicht erreichbar: connection refused."}),
    [](const ::testing::TestParamInfo<ResultCase> &info) { return std::string(info.param.name); });

} // namespace

// What a web site sends, shown on one line: no control character or escape sequence reaches a
// terminal or a message box, nothing invisible hides or reorders text, long lines are cut.

#include "i18n/ShownText.h"

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

struct Case
{
    const char *name;
    QString text;
    QString shown;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class Shown : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(Shown, IsSafeOnOneLine)
{
    EXPECT_EQ(shown::line(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Shown,
    ::testing::Values(
        Case{"plain", QStringLiteral("Wartungsarbeiten bis 18 Uhr, Gr\u00fc\u00dfe"), QStringLiteral("Wartungsarbeiten bis 18 Uhr, Gr\u00fc\u00dfe")},
        Case{"terminal escape", QStringLiteral("\x1b[2J\x1b]0;owned\x07ok"), QStringLiteral("\\x1B[2J\\x1B]0;owned\\x07ok")},
        Case{"line breaks and tab", QStringLiteral("a\r\nb\tc"), QStringLiteral("a\\x0D\\x0Ab\\x09c")},
        Case{"delete and C1", QStringLiteral("a\x7f" "b\u009b" "c"), QStringLiteral("a\\x7Fb\\u009Bc")},
        Case{"bidirectional override", QStringLiteral("txt.\u202eexe"), QStringLiteral("txt.\\u202Eexe")},
        Case{"invisible", QStringLiteral("a\u200bb\u2028c"), QStringLiteral("a\\u200Bb\\u2028c")},
        Case{"outside the basic plane", QStringLiteral("\U0001F340 Gl\u00fcck"), QStringLiteral("\U0001F340 Gl\u00fcck")}),
    [](const ::testing::TestParamInfo<Case> &info) {
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(Shown, CutsLongLinesAndNeverHalfACharacter)
{
    EXPECT_EQ(shown::line(QString(5000, QLatin1Char('x')), 10), QStringLiteral("xxxxxxxxxx ..."));
    EXPECT_EQ(shown::line(QStringLiteral("abcdefghij"), 10), QStringLiteral("abcdefghij"));
    // Ten clovers are twenty UTF-16 units, and cut after whole characters.
    QString clovers;
    for (int i = 0; i < 10; ++i)
        clovers += QStringLiteral("\U0001F340");
    EXPECT_EQ(shown::line(clovers, 3), QStringLiteral("\U0001F340\U0001F340\U0001F340 ..."));
}

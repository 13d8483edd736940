// The argument parsers of zahlora-cli, called directly.

#include "CliArguments.h"

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

// Splits at single spaces and drops empty pieces, so doubled spaces give no empty arguments; no
// argument can hold a space.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

TEST(GenerateArguments, TakesEveryOption)
{
    QString error;
    const auto o = cli::parseGenerateArguments(
        words("--seed -1 --to 2025-12-27 --from 2005-04-02 --days wed,SAT --set CheckBox9=0 --set upDown8=12 "
              "--lock 3=4,17,23,31,38,44 --stored --store s.conf --out t.tlt"),
        &error);
    ASSERT_TRUE(o.has_value()) << error.toStdString();
    // -1 wraps modulo 2^32 to 4294967295, the largest seed; 4294967296 is refused among the cases
    // below.
    EXPECT_EQ(o->seed, 4294967295u);
    EXPECT_EQ(o->to, QDate(2025, 12, 27));
    EXPECT_EQ(o->from, QDate(2005, 4, 2));
    EXPECT_EQ(o->days, (WeekdaySelection{true, true, false}));
    EXPECT_EQ(o->assignments, words("CheckBox9=0 upDown8=12"));
    EXPECT_TRUE(o->stored);
    EXPECT_EQ(o->storePath, QStringLiteral("s.conf"));
    EXPECT_EQ(o->outPath, QStringLiteral("t.tlt"));
    // The row in --lock counts from 1 and the locks arrays from 0, so row 3 lands at index 2 and
    // its sixth number, 44, at fields[2][5].
    EXPECT_TRUE(o->locks.locked[2]);
    EXPECT_EQ(o->locks.fields[2][5], QStringLiteral("44"));
    // No arguments give a default-constructed GenerateOptions, so each field keeps its default
    // when its option is absent.
    EXPECT_EQ(cli::parseGenerateArguments({}, &error), cli::GenerateOptions{});
}

struct Refusal
{
    const char *arguments;
    const char *errorPart;
};

class GenerateRefusal : public testing::TestWithParam<Refusal>
{
};

TEST_P(GenerateRefusal, SaysWhy)
{
    QString error;
    EXPECT_FALSE(cli::parseGenerateArguments(words(GetParam().arguments), &error).has_value());
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().errorPart))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateRefusal,
    testing::Values(Refusal{"--seed", "Missing value after '--seed'"}, Refusal{"--seed 4294967296", "32 bits"},
                    Refusal{"--to 2025-02-30", "takes a date"}, Refusal{"--days sat,sun", "Unknown weekday 'sun'"},
                    Refusal{"--set UpDown8=13", "UpDown8 takes a position from 1 to 12"},
                    Refusal{"--lock 13=1,2,3,4,5,6", "give a row 1..12"}, Refusal{"--lock 2=1,2,3,4,5", "six numbers"},
                    Refusal{"--lock 2=1,2,3,4,5,46", "'46' is not a number from 1 to 45"},
                    Refusal{"--frobnicate 1", "Unknown option"}));

// One unknown name refuses the whole list and leaves the selection as it was. An accepted list
// replaces the selection rather than adding to it, so " mon " clears the flags set before, and the
// spaces around it are ignored.
TEST(DaysArgument, RefusedListLeavesTheBoxes)
{
    const WeekdaySelection before{true, false, true};
    WeekdaySelection days = before;
    QString error;
    EXPECT_FALSE(cli::parseDays(QStringLiteral("wed,sunday"), days, &error));
    EXPECT_EQ(days, before);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(cli::parseDays(QStringLiteral(" mon "), days, &error));
    EXPECT_EQ(days, (WeekdaySelection{false, false, true}));
}

} // namespace

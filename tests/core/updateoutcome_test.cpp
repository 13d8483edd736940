// When an update may say the draws are current, and when the site has stopped short.

#include "history/UpdateOutcome.h"

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

// Each case sets how many "noch nicht da" answers and other answers the tally receives, the newest
// stored date, the stored count and the failure flag, and whether the site should count as having
// no newer draws.
struct OutcomeCase
{
    const char *name;
    QDate newest;             // the newest stored draw after the update
    int notYet;               // answers "noch nicht da"
    int otherAnswers;         // other answers (stored draws, refusals)
    int stored;
    bool failed;
    bool stale;
};

class Outcome : public ::testing::TestWithParam<OutcomeCase>
{
};

TEST_P(Outcome, SiteHasNoNewerDraws)
{
    // Each case feeds its NotYet steps, then its Stored steps, then one NoAnswer step, so every
    // tally also holds a request that went unanswered.
    const OutcomeCase &c = GetParam();
    updateoutcome::Tally tally;
    UpdateStep step;
    step.kind = UpdateStep::Kind::NotYet;
    for (int i = 0; i < c.notYet; ++i)
        tally.add(step);
    step.kind = UpdateStep::Kind::Stored;
    for (int i = 0; i < c.otherAnswers; ++i)
        tally.add(step);
    step.kind = UpdateStep::Kind::NoAnswer;   // a request without an answer is not counted
    tally.add(step);
    UpdateEnd end;
    end.newestDate = c.newest;
    end.stored = c.stored;
    end.failed = c.failed;
    // 13 December 2026 is the day the cases are measured from. ElevenDays' newest draw, 2
    // December, lies eleven days before it and is stale. TenDays' newest draw, 3 December, lies
    // ten days before it and is not.
    EXPECT_EQ(updateoutcome::siteHasNoNewerDraws(tally, end, QDate(2026, 12, 13)), c.stale);
}

// Only the first two cases expect true. A NotYet count of zero, one stored draw, any other answer,
// a failure or an invalid newest date each turn the verdict false.
INSTANTIATE_TEST_SUITE_P(
    Cases, Outcome,
    ::testing::Values(OutcomeCase{"YearOfNothing", QDate(2025, 12, 27), 150, 0, 0, false, true},
                      OutcomeCase{"ElevenDays", QDate(2026, 12, 2), 5, 0, 0, false, true},
                      OutcomeCase{"TenDays", QDate(2026, 12, 3), 4, 0, 0, false, false},
                      OutcomeCase{"LastScheduledDrawDay", QDate(2026, 12, 12), 1, 0, 0, false, false},
                      OutcomeCase{"NothingAsked", QDate(2026, 12, 12), 0, 0, 0, false, false},
                      OutcomeCase{"SomeStored", QDate(2025, 12, 27), 149, 1, 1, false, false},
                      OutcomeCase{"AnswerOtherThanNotYet", QDate(2025, 12, 27), 10, 1, 0, false, false},
                      OutcomeCase{"Failed", QDate(2025, 12, 27), 10, 0, 0, true, false},
                      OutcomeCase{"NoHistory", QDate(), 10, 0, 0, false, false}),
    [](const ::testing::TestParamInfo<OutcomeCase> &info) { return std::string(info.param.name); });

TEST(Outcome, TextNamesTheNewestDrawInTheLanguage)
{
    // The English text sits at index 259, after 259 empty entries.
    const MessageTable english(QStringList{} << QStringList(259, QString()) << QStringLiteral("The site has no draws after %1."));
    EXPECT_EQ(updateoutcome::noDrawsAfterText(QDate(2025, 12, 27), english, QLocale(QLocale::English, QLocale::Australia)),
              QStringLiteral("The site has no draws after Saturday, 27 December 2025."));
    // With an empty table, the German text and the German long date form are expected.
    EXPECT_EQ(updateoutcome::noDrawsAfterText(QDate(2025, 12, 27), MessageTable(), QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("Die Seite hat keine Ziehungen nach Samstag, 27. Dezember 2025."));
}

} // namespace

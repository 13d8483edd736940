// The historical analyses: parameter backtest, history replay, the comparison with random
// tickets and the filter cost.

#include "GenerationTestSupport.h"
#include "FileNodes.h"
#include "TestSupport.h"

#include "analysis/Backtest.h"
#include "analysis/ChanceBaseline.h"
#include "analysis/DrawIndex.h"
#include "analysis/FilterCost.h"
#include "analysis/Replay.h"
#include "generation/AcceptanceChecks.h"
#include "history/DrawDate.h"
#include "i18n/LanguageFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace zahlora;
using namespace zahlora::analysis;
using zahlora::test::draw;

namespace {

const QVector<DrawRecord> &history()
{
    static const QVector<DrawRecord> records = test::bundledHistory();
    return records;
}

const MessageTable &germanMessages()
{
    static const MessageTable table
        = language::loadMessages(QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/meldungen.txt.de")).value_or(MessageTable());
    return table;
}

QDate newestDate()
{
    return drawdate::toDate(history().last().date);
}

BacktestInput backtestInput(const QDate &from)
{
    BacktestInput in;
    in.records = history();
    in.drawFileFingerprint = QStringLiteral("0123456789abcdef");
    in.chosenDate = from;
    in.windowStart = designWindowStart();
    in.today = QDate(2026, 6, 1);
    in.messages = germanMessages();
    return in;
}

// Answers from fixed values, counting the questions.
class Answers final : public Questions
{
public:
    std::optional<QString> seed = QStringLiteral("4711");
    std::optional<QString> threshold;
    bool yes = true;
    int seedQuestions = 0;
    QVector<HitQuestion> hits;

    std::optional<QString> askSeed(const TextQuestion &) override
    {
        ++seedQuestions;
        return seed;
    }
    std::optional<QString> askThreshold(const TextQuestion &) override { return threshold; }
    bool confirmHit(const HitQuestion &q) override
    {
        hits.append(q);
        return yes;
    }
};

BacktestResult backtest(const BacktestInput &in, Answers &answers)
{
    Hooks hooks;
    hooks.questions = &answers;
    return runBacktest(in, hooks);
}

// A computation that fills the unlocked rows, as many as tips are asked for, with a ticket of six numbers drawn uniformly from
// 1..45 by the system's generator: what the parameters are measured against.
ComputationResult randomTickets(const ComputationInput &in, const ComputationHooks &)
{
    ComputationResult r;
    r.sheet = in.sheet;
    r.random = in.random;
    r.parameters = in.parameters;
    r.endDate = in.endDate;
    const int tips = parameters::value(in.parameters, QStringLiteral("UpDown8")).value_or(5);
    for (int row = 0, filled = 0; row < TipSheet::Rows && filled < tips; ++row) {
        if (in.sheet.locked[static_cast<size_t>(row)])
            continue;
        ++filled;
        Tip t = test::randomTip(r.random);
        std::sort(t.begin(), t.end());
        for (size_t f = 0; f < 6; ++f)
            r.sheet.fields[static_cast<size_t>(row)][f] = QString::number(t[f]);
    }
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Random tickets

TEST(ChanceBaseline, ExactProbabilitiesOfARandomTicket)
{
    double total = 0.0;
    for (int h = 0; h <= 6; ++h)
        total += chance::probability(h, false) + chance::probability(h, true);
    EXPECT_NEAR(total, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(chance::probability(6, false), 1.0 / 8145060.0);
    EXPECT_DOUBLE_EQ(chance::probability(6, true), 0.0);
    EXPECT_DOUBLE_EQ(chance::probability(5, true), 6.0 / 8145060.0);
    EXPECT_DOUBLE_EQ(chance::probability(3, false), 20.0 * 8436.0 / 8145060.0); // C(6,3) C(38,3)
}

TEST(ChanceBaseline, RangeHoldsNinetyFivePercent)
{
    const chance::Range r = chance::binomialRange(1000, 0.5);
    EXPECT_EQ(r.low, 469);
    EXPECT_EQ(r.high, 531);
    EXPECT_EQ(chance::binomialRange(0, 0.3).high, 0);
    EXPECT_EQ(chance::binomialRange(24000, 1.0 / 8145060.0).high, 0);
}

TEST(Backtest, RandomTicketsLieInsideTheirOwnRangeForMostSeeds)
{
    BacktestInput in = backtestInput(QDate(2005, 1, 1));
    parameters::set(in.parameters, QStringLiteral("UpDown8"), 12);
    in.compute = randomTickets;
    int inside = 0;
    const int seeds = 20;
    for (int s = 1; s <= seeds; ++s) {
        Answers answers;
        answers.seed = QString::number(s * 7919);
        const BacktestResult r = backtest(in, answers);
        ASSERT_EQ(r.outcome, BacktestResult::Outcome::Finished);
        const qint64 rows = chance::evaluatedRows(r.saturday) + chance::evaluatedRows(r.other);
        ASSERT_EQ(rows, 12LL * r.rounds);
        const chance::Range range = chance::binomialRange(rows, chance::probabilityThreeOrMore());
        const qint64 observed = chance::rowsWithThreeOrMore(r.saturday) + chance::rowsWithThreeOrMore(r.other);
        const bool isInside = chance::position(observed, range) == chance::Position::Inside;
        inside += isInside ? 1 : 0;
        // The closing sentence says the same.
        EXPECT_EQ(r.report.contains(fillIn(germanMessages().message(57),
                                           {QString::number(observed), QString::number(range.low), QString::number(range.high)})),
                  isInside);
    }
    EXPECT_GE(inside, 15) << "random tickets should mostly lie inside their 95 % range";
}

// ---------------------------------------------------------------------------------------------
// Backtest

TEST(Backtest, SameInputsGiveTheSameReportTwice)
{
    const BacktestInput in = backtestInput(QDate(2025, 6, 1));
    Answers a1, a2;
    const BacktestResult r1 = backtest(in, a1);
    const BacktestResult r2 = backtest(in, a2);
    ASSERT_EQ(r1.outcome, BacktestResult::Outcome::Finished);
    EXPECT_EQ(r1.report, r2.report);
    EXPECT_EQ(a1.seedQuestions, 1);
    EXPECT_EQ(r1.rounds, r1.roundsExpected);
    EXPECT_EQ(r1.report.last(),
              QStringLiteral("zahlora-cli backtest --from 2025-06-01 --seed 4711 --days sat,wed,mon  # ZahlenAU.dat sha256 0123456789abcdef"));
    EXPECT_EQ(r1.report.first(), QStringLiteral("Aktuelle Einstellung brachten für Sa. bzw. Mi."));
    // Both tables name their columns under their heading.
    EXPECT_EQ(r1.report[1], QStringLiteral("Treffer\t\tSamstag\t\tandere Tage"));
    EXPECT_EQ(r1.report[16], QStringLiteral("Bei %1 Ziehungen").arg(r1.rounds));
    EXPECT_EQ(r1.report[18], QStringLiteral("Zufallstipps erwartet"));
    EXPECT_EQ(r1.report[19], QStringLiteral("Treffer\t\tSamstag (95-%-Bereich)\t\tandere Tage (95-%-Bereich)"));
    // A row of the table has as many columns as its heading.
    EXPECT_EQ(r1.report[2].count(QLatin1Char('\t')), r1.report[1].count(QLatin1Char('\t')));
    EXPECT_EQ(r1.report[20].count(QLatin1Char('\t')), r1.report[19].count(QLatin1Char('\t')));
    // The sheet holds the last round's tips and the newest draw is current.
    EXPECT_EQ(r1.endDate, newestDate());
    EXPECT_EQ(r1.current.position, history().size() - 1);
    EXPECT_EQ(r1.seedStatus, QStringLiteral("Glückszahl  4711"));
}

TEST(Backtest, StartingAtTheNewestDrawMakesTwoRounds)
{
    // The first draw on or after the chosen date is the newest one.
    const BacktestInput in = backtestInput(newestDate().addDays(-2));
    Answers answers;
    const BacktestResult r = backtest(in, answers);
    ASSERT_EQ(r.outcome, BacktestResult::Outcome::Finished);
    EXPECT_EQ(r.rounds, 2);
    EXPECT_EQ(chance::evaluatedRows(r.saturday) + chance::evaluatedRows(r.other), 2 * 5);
    EXPECT_EQ(r.report[16], QStringLiteral("Bei 2 Ziehungen"));
}

TEST(Backtest, StartingOnTodayRunsNoRound)
{
    BacktestInput in = backtestInput(QDate(2026, 6, 1));
    in.today = in.chosenDate;
    Answers answers;
    const BacktestResult r = backtest(in, answers);
    ASSERT_EQ(r.outcome, BacktestResult::Outcome::Finished);
    EXPECT_EQ(r.rounds, 0);
    EXPECT_EQ(r.report[16], QStringLiteral("Bei 0 Ziehungen"));
    EXPECT_TRUE(r.report.last().contains(QStringLiteral("--today 2026-06-01")));
}

TEST(Backtest, OnlyAfterThreeKeepsTheSheetUntilARowHasThreeHits)
{
    BacktestInput in = backtestInput(QDate(2020, 1, 1));
    in.onlyAfterThree = true;
    int computations = 0;
    in.compute = [&](const ComputationInput &c, const ComputationHooks &h) {
        ++computations;
        return randomTickets(c, h);
    };
    Answers answers;
    const BacktestResult r = backtest(in, answers);
    ASSERT_EQ(r.outcome, BacktestResult::Outcome::Finished);
    // Every evaluation with a row of three or more hits asks for the next computation; the first
    // round always computes.
    EXPECT_GT(r.rounds, 100);
    EXPECT_LT(computations, r.rounds);
    EXPECT_GE(computations, 1);
    EXPECT_TRUE(r.report.last().contains(QStringLiteral("--only-after-3")));
}

TEST(Backtest, StepsThreeDaysWithSaturdayAndWednesdayElseSix)
{
    // Saturday, Monday and Wednesday draws: with Saturday and Wednesday the picker moves three
    // days (Sat -> Tue -> Wed, Wed -> Sat), skipping Mondays; with Saturday alone six days.
    QVector<DrawRecord> records;
    for (QDate d(2024, 1, 6); d < QDate(2024, 3, 1); d = d.addDays(7)) {
        records << draw(d.addDays(-5), {1, 2, 3, 4, 5, 6, 7, 8})   // Monday
                << draw(d.addDays(-3), {1, 2, 3, 4, 5, 6, 7, 8})   // Wednesday
                << draw(d, {1, 2, 3, 4, 5, 6, 7, 8});              // Saturday
    }
    BacktestInput in = backtestInput(QDate(2024, 1, 6));
    in.records = records;
    in.compute = randomTickets;
    Answers answers;
    in.days = {true, true, false};
    const BacktestResult both = backtest(in, answers);
    in.days = {true, false, false};
    const BacktestResult saturday = backtest(in, answers);
    EXPECT_EQ(chance::evaluatedRows(both.other), 5LL * 7);       // the Wednesdays after 06.01.
    EXPECT_EQ(chance::evaluatedRows(saturday.other), 0);
    EXPECT_EQ(saturday.rounds, 8);                                // 13.01. .. 24.02., then the newest again
}

struct BacktestErrorCase
{
    const char *name;
    QString seed;
    bool emptyFile;
    bool lockedRowWithHole;
    QString error;
};

void PrintTo(const BacktestErrorCase &c, std::ostream *os)
{
    *os << c.name;
}

class BacktestErrors : public ::testing::TestWithParam<BacktestErrorCase>
{
};

TEST_P(BacktestErrors, EachErrorShowsItsOwnText)
{
    const BacktestErrorCase &c = GetParam();
    BacktestInput in = backtestInput(QDate(2025, 6, 1));
    if (c.emptyFile)
        in.records.clear();
    if (c.lockedRowWithHole) {
        in.sheet.fields[2] = {QStringLiteral("1"), QStringLiteral("2"), QString(), QStringLiteral("4"),
                              QStringLiteral("5"), QStringLiteral("6")};
        in.sheet.locked[2] = true;
    }
    Answers answers;
    answers.seed = c.seed;
    const BacktestResult r = backtest(in, answers);
    EXPECT_NE(r.outcome, BacktestResult::Outcome::Finished);
    EXPECT_TRUE(r.report.isEmpty());
    EXPECT_TRUE(r.error.contains(c.error)) << r.error.toStdString();
    if (parseSeed(c.seed)) {
        EXPECT_NE(r.error, seedErrorText());
    }
    EXPECT_EQ(answers.seedQuestions, c.emptyFile ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BacktestErrors,
    ::testing::Values(BacktestErrorCase{"SeedNotANumber", QStringLiteral("abc"), false, false, QStringLiteral("Fehler bei Eingabe der ZufallsZahl")},
                      BacktestErrorCase{"SeedTooLarge", QStringLiteral("99999999999"), false, false, QStringLiteral("Fehler bei Eingabe der ZufallsZahl")},
                      BacktestErrorCase{"EmptyDrawFile", QStringLiteral("1"), true, false, QStringLiteral("enthält keine Ziehungen")},
                      BacktestErrorCase{"LockedRowWithoutNumber", QStringLiteral("1"), false, true, QStringLiteral("Tipp 3 ist gesperrt")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Backtest, CancelledSeedQuestionTakesTheProposal)
{
    BacktestInput in = backtestInput(QDate(2025, 10, 1));
    in.random.setSeed(99);
    Answers answers;
    answers.seed = std::nullopt;
    const BacktestResult r = backtest(in, answers);
    ASSERT_EQ(r.outcome, BacktestResult::Outcome::Finished);
    EXPECT_EQ(r.seed, 99u);
}

TEST(Backtest, StopEndsWithoutReport)
{
    const BacktestInput in = backtestInput(QDate(2020, 1, 1));
    std::atomic_bool stop{false};
    Hooks hooks;
    hooks.stop = &stop;
    int reports = 0;
    hooks.progress = [&](const Progress &p) {
        ++reports;
        EXPECT_GT(p.roundsExpected, 100);
        if (p.roundsDone == 3)
            stop = true;
    };
    const BacktestResult r = runBacktest(in, hooks);
    EXPECT_EQ(r.outcome, BacktestResult::Outcome::Stopped);
    EXPECT_TRUE(r.report.isEmpty());
    EXPECT_EQ(r.rounds, 3);
    EXPECT_EQ(reports, 4);
}

// ---------------------------------------------------------------------------------------------
// Replay

namespace {

ReplayInput replayInput(const QVector<DrawRecord> &records, const QDate &from)
{
    ReplayInput in;
    in.records = records;
    in.drawFileFingerprint = QStringLiteral("fedcba9876543210");
    in.chosenDate = from;
    in.windowStart = QDate(2019, 1, 1);
    in.messages = germanMessages();
    return in;
}

ReplayResult replay(const ReplayInput &in, Answers &answers)
{
    Hooks hooks;
    hooks.questions = &answers;
    return runReplay(in, hooks);
}

// Four Saturdays; the third repeats the main numbers of the first.
QVector<DrawRecord> repeatingDraws()
{
    return {draw(2020, 1, 4, {3, 9, 17, 22, 30, 41, 12, 45}), draw(2020, 1, 11, {1, 2, 5, 8, 33, 40, 7, 10}),
            draw(2020, 1, 18, {41, 30, 22, 17, 9, 3, 1, 2}), draw(2020, 1, 25, {4, 6, 9, 17, 36, 44, 5, 8})};
}

} // namespace

TEST(Replay, ThresholdSevenNeverAsks)
{
    ReplayInput in = replayInput(history(), QDate(2000, 1, 1));
    in.windowStart = QDate(1986, 11, 8);
    Answers answers;
    answers.threshold = QStringLiteral("7");
    const ReplayResult r = replay(in, answers);
    ASSERT_EQ(r.outcome, ReplayResult::Outcome::Finished);
    EXPECT_TRUE(answers.hits.isEmpty());
    EXPECT_EQ(r.rounds, r.roundsExpected);
    ASSERT_EQ(r.report.size(), 4 * 8 + 3 + 2);
    EXPECT_EQ(r.report[0], QStringLiteral("Treffer in früheren Ziehungen:"));
    EXPECT_EQ(r.report[8], QStringLiteral(" "));
    EXPECT_EQ(r.report[9], QStringLiteral("Treffer in der nächsten Ziehung:"));
    EXPECT_TRUE(r.report.last().startsWith(QStringLiteral("zahlora-cli replay --from 2000-01-01 --threshold 7 ")));
    // Every replayed draw counts its following draws by class; the newest draw is never replayed.
    int next = 0;
    for (int c : r.next)
        next += c;
    EXPECT_EQ(next, r.rounds);
    EXPECT_EQ(r.current.position, history().size() - 1);
    EXPECT_EQ(r.report.join(u'\n'), replay(in, answers).report.join(u'\n'));
}

TEST(Replay, RepeatedDrawAsksOnceWithTheEarlierDate)
{
    const ReplayInput in = replayInput(repeatingDraws(), QDate(2020, 1, 4));
    Answers answers;
    const ReplayResult r = replay(in, answers);
    ASSERT_EQ(r.outcome, ReplayResult::Outcome::Finished);
    ASSERT_EQ(answers.hits.size(), 1);
    EXPECT_EQ(answers.hits[0].earlierDraw, QDate(2020, 1, 4));
    EXPECT_EQ(answers.hits[0].replayedDraw, QDate(2020, 1, 18));
    // The question names the replayed draw beside the earlier one.
    EXPECT_TRUE(answers.hits[0].text.startsWith(QStringLiteral("Die Ziehung vom 18.01.2020 (")))
        << answers.hits[0].text.toStdString();
    EXPECT_TRUE(answers.hits[0].text.contains(QStringLiteral("früheren Ziehung vom 04.01.2020 (")))
        << answers.hits[0].text.toStdString();
    EXPECT_EQ(answers.hits[0].caption, QStringLiteral("Treffer gefunden"));
    EXPECT_EQ(r.rounds, 3);
    EXPECT_EQ(r.history[6], 1);
    EXPECT_EQ(r.report[7], QStringLiteral("6x    =>1"));
    EXPECT_TRUE(r.report.last().contains(QStringLiteral("--yes")));
    // The third draw shares 9 and 17 with the fourth: class 2 of the next draw.
    EXPECT_EQ(r.next[2], 1);
    EXPECT_EQ(r.sheet.fields[0][0], QStringLiteral("3"));
}

// The question writes its dates as the language of the replay does (English for Australia).
TEST(Replay, HitQuestionWritesDatesInTheLanguage)
{
    ReplayInput in = replayInput(repeatingDraws(), QDate(2020, 1, 4));
    in.messages = language::loadMessages(QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/meldungen.txt.en")).value_or(MessageTable());
    in.languageCode = QStringLiteral("en");
    Answers answers;
    replay(in, answers);
    ASSERT_EQ(answers.hits.size(), 1);
    EXPECT_TRUE(answers.hits[0].text.contains(QStringLiteral("18/01/2020"))) << answers.hits[0].text.toStdString();
    EXPECT_TRUE(answers.hits[0].text.contains(QStringLiteral("04/01/2020"))) << answers.hits[0].text.toStdString();
}

TEST(Replay, NoEndsTheReplayWithoutReport)
{
    const ReplayInput in = replayInput(repeatingDraws(), QDate(2020, 1, 4));
    Answers answers;
    answers.yes = false;
    const ReplayResult r = replay(in, answers);
    EXPECT_EQ(r.outcome, ReplayResult::Outcome::Declined);
    EXPECT_TRUE(r.report.isEmpty());
    EXPECT_EQ(drawdate::toDate(r.current.datum1), QDate(2020, 1, 4)); // the comparison draw of the question
}

TEST(Replay, NewestDrawAsStartRunsOneRoundCountingNothing)
{
    const ReplayInput in = replayInput(repeatingDraws(), QDate(2020, 1, 25));
    Answers answers;
    const ReplayResult r = replay(in, answers);
    ASSERT_EQ(r.outcome, ReplayResult::Outcome::Finished);
    EXPECT_EQ(r.rounds, 1);
    for (const HitTable *t : {&r.history, &r.next, &r.secondNext, &r.thirdNext})
        for (int c : *t)
            EXPECT_EQ(c, 0);
}

TEST(Replay, NewestDrawExcludedByTheWeekdayBoxesEndsTheReplay)
{
    QVector<DrawRecord> records = repeatingDraws();
    records << draw(2020, 1, 29, {10, 11, 12, 13, 14, 15, 16, 18}); // a Wednesday, the newest
    ReplayInput in = replayInput(records, QDate(2020, 1, 4));
    in.days = {true, false, false};
    Answers answers;
    const ReplayResult r = replay(in, answers);
    ASSERT_EQ(r.outcome, ReplayResult::Outcome::Finished);
    EXPECT_EQ(r.rounds, 4);  // every Saturday, the last one with no later included draw
    EXPECT_EQ(r.current.position, 3);
    EXPECT_EQ(r.rounds, r.roundsExpected);
}

// The history table and the hits as a scan of every record in every round finds them, on a
// history with a draw every 2..3 days, repeated and nearly repeated draws and a damaged record
// (a main number twice): every threshold, and a "No" at the fifth hit.
struct ReplayScanCase
{
    const char *name;
    int threshold;
    int declineAt;      // the hit answered "No" (0: every hit "Yes")
};

class ReplayAsAScanPerRound : public testing::TestWithParam<ReplayScanCase>
{
};

TEST_P(ReplayAsAScanPerRound, HistoryTableAndHits)
{
    const ReplayScanCase c = GetParam();
    std::mt19937 random(515);
    QVector<DrawRecord> records;
    QDate date(2018, 6, 4);
    for (int i = 0; i < 300; ++i) {
        DrawRecord r;
        if (i >= 20 && i % 13 == 0) {
            r = records[static_cast<qsizetype>(random() % static_cast<unsigned>(records.size()))];
            if (i % 2)
                r.numbers[static_cast<size_t>(random() % 6)] = static_cast<quint8>(random() % 45 + 1); // near repeat
        } else {
            NumberMask used = 0;
            for (quint8 &n : r.numbers) {
                do
                    n = static_cast<quint8>(random() % 45 + 1);
                while (used & numberBit(n));
                used |= numberBit(n);
            }
        }
        if (i == 150)
            r.numbers[1] = r.numbers[0];
        r.date = drawdate::fromDate(date);
        date = date.addDays(2 + i % 2);
        records.append(r);
    }
    ReplayInput in = replayInput(records, QDate(2018, 9, 1));
    in.windowStart = QDate(2018, 7, 1);
    Answers answers;
    answers.threshold = QString::number(c.threshold);
    int asked = 0;
    class Declining final : public Questions
    {
    public:
        Answers &inner;
        int declineAt;
        int &asked;
        Declining(Answers &a, int d, int &n) : inner(a), declineAt(d), asked(n) {}
        std::optional<QString> askSeed(const TextQuestion &q) override { return inner.askSeed(q); }
        std::optional<QString> askThreshold(const TextQuestion &q) override { return inner.askThreshold(q); }
        bool confirmHit(const HitQuestion &) override { return ++asked != declineAt; }
    } declining(answers, c.declineAt, asked);
    Hooks hooks;
    hooks.questions = &declining;
    const ReplayResult r = runReplay(in, hooks);

    // The scan: each draw from the chosen date on, up to the one before the newest, against the
    // records from the window's start (the chosen date in the first round) up to it.
    HitTable history{};
    QVector<std::pair<int, int>> hits;
    bool declined = false;
    const int first = navigation::indexForDate(records, in.chosenDate);
    for (int j = first; j + 1 < records.size() && !declined; ++j) {
        const double from = drawdate::fromDate(j == first ? in.chosenDate : in.windowStart);
        const std::array<int, 6> tip{records[j].numbers[0], records[j].numbers[1], records[j].numbers[2],
                      records[j].numbers[3], records[j].numbers[4], records[j].numbers[5]};
        for (int i = 0; i < records.size() && !declined; ++i) {
            if (records[i].date < from || records[i].date >= records[j].date)
                continue;
            const int h = zettelcheck(tip, records[i].zahl()).gewinn;
            ++history[static_cast<size_t>(h)];
            if (h >= c.threshold) {
                hits.append({i, j});
                declined = hits.size() == c.declineAt;
            }
        }
    }
    EXPECT_EQ(r.outcome, declined ? ReplayResult::Outcome::Declined : ReplayResult::Outcome::Finished);
    EXPECT_EQ(r.history, history);
    ASSERT_EQ(r.hits.size(), hits.size());
    for (qsizetype k = 0; k < hits.size(); ++k) {
        EXPECT_EQ(r.hits[k].earlierIndex, hits[k].first) << k;
        EXPECT_EQ(r.hits[k].replayedIndex, hits[k].second) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayAsAScanPerRound,
                         testing::Values(ReplayScanCase{"every_record", 0, 0}, ReplayScanCase{"three", 3, 0},
                                         ReplayScanCase{"four", 4, 0}, ReplayScanCase{"five", 5, 0},
                                         ReplayScanCase{"six", 6, 0}, ReplayScanCase{"seven", 7, 0},
                                         ReplayScanCase{"four_no_at_fifth", 4, 5}, ReplayScanCase{"six_no_at_second", 6, 2}),
                         [](const testing::TestParamInfo<ReplayScanCase> &info) { return std::string(info.param.name); });

// The indexes behind the rounds, against the walks they replace: the first record on or after a
// date in a file out of date order with a date that is no number, and the main numbers shared
// with every draw of a set that holds damaged records (a number twice, a 0, a number above 45).
TEST(DrawIndex, AnswersAsTheWalkOverEveryRecord)
{
    std::mt19937 random(2468);
    QVector<DrawRecord> records;
    for (int i = 0; i < 400; ++i) {
        DrawRecord r;
        r.date = drawdate::fromDate(QDate(2000, 1, 1).addDays(static_cast<int>(random() % 3000)));
        for (quint8 &n : r.numbers)
            n = static_cast<quint8>(random() % 45 + 1);
        if (i % 17 == 3)
            r.numbers[2] = 0;
        if (i % 19 == 5)
            r.numbers[4] = 60;
        records.append(r);
    }
    records[7].date = std::numeric_limits<double>::quiet_NaN();
    const FirstOnOrAfter lookup(records);
    for (int d = -5; d < 3010; d += 7)
        ASSERT_EQ(lookup(QDate(2000, 1, 1).addDays(d)), navigation::indexForDate(records, QDate(2000, 1, 1).addDays(d))) << d;
    EXPECT_EQ(lookup(QDate()), navigation::indexForDate(records, QDate()));
    EXPECT_EQ(FirstOnOrAfter({})(QDate(2000, 1, 1)), -1);

    SharedNumberCounts counts;
    QVector<NumberMask> masks;
    for (const DrawRecord &r : records) {
        masks.append(maskOf(r.numbers, 6));
        counts.add(masks.last());
    }
    SharedNumberLists fours(4);
    for (qsizetype i = 0; i < masks.size(); ++i)
        fours.add(masks[i], static_cast<int>(i));
    for (int t = 0; t < 300; ++t) {
        NumberMask tip = t == 0 ? masks[1] : 0;
        while (std::popcount(tip) < 6)
            tip |= numberBit(static_cast<int>(random() % 45 + 1));
        std::array<int, 7> expected{};
        QVector<int> reaching;
        for (qsizetype i = 0; i < masks.size(); ++i) {
            const int shared = std::popcount(tip & masks[i]);
            ++expected[static_cast<size_t>(shared)];
            if (shared >= 4)
                reaching.append(static_cast<int>(i));
        }
        ASSERT_EQ(counts.sharedWith(tip), expected) << t;
        ASSERT_EQ(fours.reaching(tip), reaching) << t;
    }
}

TEST(Replay, ThresholdThatIsNoNumberIsRefused)
{
    Answers answers;
    answers.threshold.emplace(QStringLiteral("sechs"));
    const ReplayResult r = replay(replayInput(repeatingDraws(), QDate(2020, 1, 4)), answers);
    EXPECT_EQ(r.outcome, ReplayResult::Outcome::Refused);
    EXPECT_EQ(r.error, QStringLiteral("„sechs“ ist keine Zahl."));
    EXPECT_TRUE(answers.hits.isEmpty());
}

TEST(Replay, EmptyDrawFileIsRefused)
{
    Answers answers;
    const ReplayResult r = replay(replayInput({}, QDate(2020, 1, 4)), answers);
    EXPECT_EQ(r.outcome, ReplayResult::Outcome::Refused);
    EXPECT_TRUE(r.error.contains(QStringLiteral("enthält keine Ziehungen")));
}

// ---------------------------------------------------------------------------------------------
// Filter cost

TEST(FilterCost, DesignParametersListEveryActiveCheckWithBothShares)
{
    FilterCostInput in;
    in.records = history();
    in.windowStart = designWindowStart();
    in.windowEnd = QDate(2025, 12, 31);
    in.messages = germanMessages();
    parameters::set(in.parameters, QStringLiteral("CheckBox29"), 1);   // one exclusion as well
    const FilterCostResult r = runFilterCost(in);
    ASSERT_EQ(r.outcome, FilterCostResult::Outcome::Finished);
    // Run of three, sum, three recent draws, the two history checks, avoid 1..12.
    ASSERT_EQ(r.checks.size(), 8);
    EXPECT_GT(r.draws, 1000);
    for (const FilterCheckCost &c : r.checks) {
        EXPECT_FALSE(c.name.isEmpty());
        EXPECT_GE(c.rejectedCombinations, 0);
        EXPECT_LE(c.rejectedCombinations, chance::combinations);
    }
    // Exact shares of the checks on a tip alone.
    EXPECT_EQ(r.checks[0].name, QStringLiteral("keine drei aufeinanderfolgenden Zahlen"));
    EXPECT_EQ(r.checks[7].rejectedCombinations, chance::combinations - 1107568);   // C(33,6) tips keep clear of 1..12
    // The last draw with limit 0: the pool excludes its eight numbers, C(37,6) tips remain.
    EXPECT_EQ(r.checks[2].rejectedCombinations, chance::combinations - 2324784);
    EXPECT_EQ(r.report.size(), 4 + 8 + 2);
}

// ---------------------------------------------------------------------------------------------
// Report files

TEST(ReportFiles, RichTextEscapesEverythingOutsideAscii)
{
    const QByteArray rtf = richTextReport({QStringLiteral("Treffer in früheren Ziehungen:"), QStringLiteral("{a\\b}"),
                                           QStringLiteral("Совпадения")});
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("fr\\u252?heren Ziehungen:\\par"));
    EXPECT_TRUE(rtf.contains("\\{a\\\\b\\}\\par"));
    EXPECT_TRUE(rtf.contains("\\u1057?"));
    for (char c : rtf)
        EXPECT_GT(static_cast<unsigned char>(c), 0) << "only ASCII bytes";
    for (char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 128);
}

TEST(ReportFiles, WrittenWholeAndReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Test.txt"));
    QString error;
    ASSERT_TRUE(writeReportFile(path, plainTextReport({QStringLiteral("Bei 2 Ziehungen"), QStringLiteral("ü")}), &error));
    ASSERT_TRUE(writeReportFile(path, plainTextReport({QStringLiteral("Bei 3 Ziehungen")}), &error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF" "Bei 3 Ziehungen\r\n"));
    // A folder that does not exist: the error says where.
    EXPECT_FALSE(writeReportFile(dir.filePath(QStringLiteral("missing/Test.txt")), "x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing/Test.txt")));
}

// ---------------------------------------------------------------------------------------------
// The draw file as the analyses read it, and their walks over the dates

namespace {

// Saturdays from the first record of the bundled history, 30 August 1986, on: twenty weeks.
QVector<DrawRecord> firstSaturdays()
{
    QVector<DrawRecord> records;
    for (int week = 0; week < 20; ++week)
        records << draw(QDate(1986, 8, 30).addDays(7 * week), {1 + week % 20, 21, 22, 23, 24, 25, 26, 27});
    return records;
}

} // namespace

// The analyses take the draw file through the checked reader: a record that is no draw is
// skipped wherever it lies, and the fingerprint is that of the bytes read.
TEST(AnalysisReader, SkipsRecordsThatAreNoDraws)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    QByteArray bytes;
    for (qsizetype i = 0; i < history().size(); ++i) {
        bytes += history()[i].encode();
        if (i == 1000) {
            QByteArray damaged = history()[i].encode();
            damaged[15] = 0; // a second supplementary number 0
            bytes += damaged;
        }
    }
    bytes += QByteArray(DrawRecord::Size, '\0');
    test::writeBytes(path, bytes);

    QString error;
    const auto loaded = loadDrawFile(path, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    ASSERT_EQ(loaded->records.size(), history().size());
    EXPECT_TRUE(loaded->records == history());
    EXPECT_EQ(loaded->fingerprint, fingerprint(bytes));
}

TEST(AnalysisReader, RefusesAFifoAtOnce)
{
    QTemporaryDir dir;
    ZAHLORA_NEEDS_POSIX();
    const QString fifo = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    ASSERT_TRUE(test::makeFifo(fifo));
    QString error;
    EXPECT_FALSE(loadDrawFile(fifo, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a regular file"))) << error.toStdString();
}

// A file out of order makes the chosen date's draw jump back and forth; the rounds still end.
TEST(Backtest, EndsOnAHistoryOutOfOrder)
{
    BacktestInput in = backtestInput(QDate(2025, 6, 7));
    in.records = {draw(2020, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8}), draw(2025, 6, 7, {1, 2, 3, 4, 5, 6, 7, 8}),
                  draw(2019, 1, 5, {1, 2, 3, 4, 5, 6, 7, 8})};
    in.compute = randomTickets;
    EXPECT_LE(backtestRounds(in.records, in.chosenDate, in.days, in.today), in.records.size() + 1);
    Answers answers;
    const BacktestResult r = backtest(in, answers);
    ASSERT_EQ(r.outcome, BacktestResult::Outcome::Finished);
    EXPECT_LE(r.rounds, in.records.size() + 1);
    EXPECT_EQ(r.rounds, r.roundsExpected);
}

// From the first record on every round evaluates a draw of its own date: Saturday draws count in
// the Saturday column only.
TEST(Backtest, FromTheFirstRecordCountsSaturdaysAsSaturdays)
{
    BacktestInput in = backtestInput(QDate(1986, 8, 30));
    in.records = firstSaturdays();
    in.compute = randomTickets;
    Answers answers;
    const BacktestResult r = backtest(in, answers);
    ASSERT_EQ(r.outcome, BacktestResult::Outcome::Finished);
    EXPECT_EQ(chance::evaluatedRows(r.other), 0);
    EXPECT_EQ(r.rounds, in.records.size());   // every later draw, then the newest again
    EXPECT_EQ(r.rounds, r.roundsExpected);
    EXPECT_EQ(chance::evaluatedRows(r.saturday), 5LL * r.rounds);
}

TEST(Replay, FromTheFirstRecordReplaysEveryDrawButTheNewest)
{
    ReplayInput in = replayInput(firstSaturdays(), QDate(1986, 8, 30));
    Answers answers;
    answers.threshold = QStringLiteral("7");
    const ReplayResult r = replay(in, answers);
    ASSERT_EQ(r.outcome, ReplayResult::Outcome::Finished);
    EXPECT_EQ(r.rounds, in.records.size() - 1);
    EXPECT_EQ(r.rounds, r.roundsExpected);
    int next = 0;
    for (int count : r.next)
        next += count;
    EXPECT_EQ(next, r.rounds);
}

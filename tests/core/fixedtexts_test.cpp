// The fixed texts of the window and the core in the message tables: every line filled in all
// six languages with its placeholders kept, and German reading exactly as the program shows
// the text without a table.

#include "analysis/AnalysisSupport.h"
#include "analysis/Backtest.h"
#include "generation/ComputationRun.h"
#include "generation/NumberList.h"
#include "history/CurrentDraw.h"
#include "history/DrawDate.h"
#include "i18n/LanguageFiles.h"
#include "i18n/MessageIndex.h"
#include "statistics/Statistics.h"
#include "storage/TipFile.h"
#include "storage/TipPrintout.h"

#include "TestSupport.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

// The first and the last line of the fixed texts.
constexpr int firstFixed = message::computationFinished;
constexpr int lastFixed = message::sumHeading;

MessageTable table(const char *code)
{
    const auto lines = language::readLines(QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/meldungen.txt.")
                                           + QLatin1String(code));
    return lines ? MessageTable(*lines) : MessageTable();
}

QSet<QString> placeholders(const QString &text)
{
    QSet<QString> found;
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    for (const auto &match : marker.globalMatch(text))
        found.insert(match.captured());
    return found;
}

} // namespace

TEST(FixedTexts, EveryLanguageIsFilledAndKeepsThePlaceholders)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    const MessageTable german = table("de");
    ASSERT_EQ(german.lines().size(), lastFixed + 1);
    for (const language::Language &l : language::languages) {
        const MessageTable m = table(l.code);
        ASSERT_EQ(m.lines().size(), german.lines().size()) << l.code;
        for (int i = firstFixed; i <= lastFixed; ++i) {
            const QString text = m.message(i);
            EXPECT_FALSE(text.trimmed().isEmpty()) << l.code << " " << i;
            EXPECT_EQ(text, text.trimmed()) << l.code << " " << i;
            EXPECT_EQ(placeholders(text), placeholders(german.message(i))) << l.code << " " << i;
            if (QLatin1String(l.code) == QLatin1String("ru")) {
                EXPECT_TRUE(text.contains(cyrillic)) << i << ": Russian in Cyrillic";
            }
        }
    }
}

TEST(FixedTexts, GermanReadsAsTheProgramShowsItWithoutATable)
{
    const MessageTable german = table("de");
    const MessageTable none;
    EXPECT_EQ(computation::finishedStatus(german), computation::finishedStatus(none));
    EXPECT_EQ(computation::runLimitStatus(german), computation::runLimitStatus(none));
    EXPECT_EQ(computation::drawingStatus(german), computation::drawingStatus(none));
    EXPECT_EQ(tipfile::dialogFilter(german), QStringLiteral("Tippdatei (*.tlt)"));
    EXPECT_EQ(numberlist::fileFilter(german), QStringLiteral("Werteliste (*.tlw)"));
    EXPECT_EQ(analysis::seedErrorText(german), analysis::seedErrorText());
    const Tip tip{3, 7, 12, 20, 31, 40};
    for (int row : {1, 3, 4, 12})
        EXPECT_EQ(candidateStatusText(row, tip, 113, german), candidateStatusText(row, tip, 113)) << row;
    for (int hits = 0; hits <= 6; ++hits)
        for (bool both : {false, true})
            EXPECT_EQ(analysis::hitsCaption(hits, both, german), analysis::hitsCaption(hits, both, none));
    EXPECT_EQ(candidateStatusText(1, tip, 113), QStringLiteral("1.Tipp:  3 7  12  20  31  40  QS: 113"));

    // Every weekday of the draw text, and the sum.
    for (int day = 0; day < 7; ++day) {
        const DrawRecord record = test::draw(QDate(2025, 12, 21).addDays(day), {3, 11, 19, 27, 35, 43, 8, 40});
        CurrentDraw a, b;
        a.show(record, 0, navigation::stepSeparator, german);
        b.show(record, 0, navigation::stepSeparator);
        EXPECT_EQ(a, b) << day;
    }
    CurrentDraw saturday;
    saturday.show(test::draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40}), 0, navigation::stepSeparator);
    EXPECT_EQ(saturday.text, QStringLiteral("Sa 27.12.25    3  11  19  27  35  43 Z:8 Z:40"));
    EXPECT_EQ(saturday.sumText, QStringLiteral("QS: 138"));

    const QLocale locale(QLocale::German, QLocale::Germany);
    TipSheet sheet;
    sheet.fields[0] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    EXPECT_EQ(printout::lines(sheet, QDate(2025, 12, 31), locale, nullptr, german),
              printout::lines(sheet, QDate(2025, 12, 31), locale));
    EXPECT_EQ(statistics::tipDistribution(sheet, german).bottomTitle, QStringLiteral("Zahlenverteilung des Tippes"));
}

TEST(FixedTexts, OtherLanguagesShowTheirOwnWords)
{
    const MessageTable english = table("en");
    const MessageTable russian = table("ru");
    EXPECT_EQ(computation::finishedStatus(english), QStringLiteral("Tips have been recalculated"));
    EXPECT_EQ(tipfile::dialogFilter(russian).right(7), QStringLiteral("(*.tlt)"));
    CurrentDraw saturday;
    saturday.show(test::draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40}), 0, navigation::stepSeparator,
                  english);
    EXPECT_EQ(saturday.text, QStringLiteral("Sat 27.12.25    3  11  19  27  35  43 S:8 S:40"));
    EXPECT_EQ(saturday.sumText, QStringLiteral("Sum: 138"));
    EXPECT_EQ(analysis::hitsCaption(3, true, english), QStringLiteral("3 hits + SS"));
}

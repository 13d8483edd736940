// The fixed texts of the window and the core in the message tables: every line filled in all
// six languages with its placeholders kept, and German reading exactly as the program shows
// the text without a table.

#include "analysis/AnalysisSupport.h"
#include "analysis/Backtest.h"
#include "analysis/FilterCost.h"
#include "analysis/Replay.h"
#include "generation/ComputationRun.h"
#include "generation/NumberList.h"
#include "history/CurrentDraw.h"
#include "history/DrawDate.h"
#include "history/DrawEntry.h"
#include "history/DrawFile.h"
#include "history/DrawUpdate.h"
#include "i18n/LanguageFiles.h"
#include "i18n/MessageIndex.h"
#include "sheet/Evaluation.h"
#include "statistics/Statistics.h"
#include "storage/TipFile.h"
#include "storage/TipPrintout.h"

#include "TestSupport.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

// The first line of the fixed texts; they run to the end of the table, whose length the test
// does not fix (every topic appends its own lines).
constexpr int firstFixed = message::computationFinished;

// Checks the message tables in `data/land` against the program's own fallback texts and against
// fixed expected strings. The helper `table` loads one language's table, and `placeholders`
// reduces a text to its set of `%n` markers so that two languages can be compared. Plain tests
// cover the filled lines, German against the built-in texts, and sample words in other languages.
// Value-parameterised suites run one draw update, the date formats and the analyses' refusals once
// per language, with an empty code meaning no table. No test shares state with another: each
// builds its tables, temporary directory and draw file itself.
MessageTable table(const char *code)
{
    // The path is the source tree's message file with the code appended as a suffix, so "de" reads
    // meldungen.txt.de.
    const auto lines = language::readLines(QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/meldungen.txt.")
                                           + QLatin1String(code));
    // An unreadable or missing file gives an empty table, the same as "no table". The later size
    // comparison then fails instead of the test crashing.
    return lines ? MessageTable(*lines) : MessageTable();
}

QSet<QString> placeholders(const QString &text)
{
    QSet<QString> found;
    // Only a single digit after the percent sign counts, so "%10" is seen as "%1". Being a set,
    // order and repeats vanish: "%2 von %1 %1" gives {%1, %2}.
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    for (const auto &match : marker.globalMatch(text))
        found.insert(match.captured());
    return found;
}

} // namespace

TEST(FixedTexts, EveryLanguageIsFilledAndKeepsThePlaceholders)
{
    // The Unicode Cyrillic block; one character from it is enough to pass.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    const MessageTable german = table("de");
    // German must reach past computationNoWindow, so the fixed range checked below exists.
    ASSERT_GT(german.lines().size(), message::computationNoWindow);
    for (const language::Language &l : language::languages) {
        const MessageTable m = table(l.code);
        // Every language must have exactly German's line count, or index i could leave the table
        // in the loop below.
        ASSERT_EQ(m.lines().size(), german.lines().size()) << l.code;
        for (int i = firstFixed; i < german.lines().size(); ++i) {
            const QString text = m.message(i);
            // A line may be neither blank nor padded with spaces at either end.
            EXPECT_FALSE(text.trimmed().isEmpty()) << l.code << " " << i;
            EXPECT_EQ(text, text.trimmed()) << l.code << " " << i;
            // Each language must use the same placeholder numbers as German, in any order.
            EXPECT_EQ(placeholders(text), placeholders(german.message(i))) << l.code << " " << i;
            if (QLatin1String(l.code) == QLatin1String("ru")) {
                // This catches a Russian line left as a German or English copy.
                EXPECT_TRUE(text.contains(cyrillic)) << i << ": Russian in Cyrillic";
            }
        }
    }
}

TEST(FixedTexts, GermanReadsAsTheProgramShowsItWithoutATable)
{
    const MessageTable german = table("de");
    // An empty table makes every function fall back to its built-in text.
    const MessageTable none;
    EXPECT_EQ(computation::finishedStatus(german), computation::finishedStatus(none));
    EXPECT_EQ(computation::runLimitStatus(german), computation::runLimitStatus(none));
    EXPECT_EQ(computation::drawingStatus(german), computation::drawingStatus(none));
    // The file dialog filters are pinned to literal German strings rather than compared to a
    // tableless call.
    EXPECT_EQ(tipfile::dialogFilter(german), QStringLiteral("Tippdatei (*.tlt)"));
    EXPECT_EQ(numberlist::fileFilter(german), QStringLiteral("Werteliste (*.tlw)"));
    EXPECT_EQ(analysis::seedErrorText(german), analysis::seedErrorText());
    EXPECT_EQ(drawentry::rebuildCaption(german), drawentry::rebuildCaption());
    EXPECT_EQ(drawentry::rebuildQuestion(QDate(2020, 10, 10), german), drawentry::rebuildQuestion(QDate(2020, 10, 10)));
    // The date is written day.month.year with four digits; the expected text is kept exactly as
    // the program produces it.
    EXPECT_EQ(drawentry::rebuildQuestion(QDate(2020, 10, 10)),
              QStringLiteral("Wollen Sie wirklich alle Ziehungsdaten l\u00f6schen und dies ab dem 10.10.2020 aus dem Internet neu aufbauen??"));
    EXPECT_EQ(drawentry::notStoredText(german), drawentry::notStoredText());
    const Tip tip{3, 7, 12, 20, 31, 40};
    // Tip rows 1, 3, 4 and 12 are a sample; the value 113 is passed in, and it equals
    // 3+7+12+20+31+40.
    for (int row : {1, 3, 4, 12})
        EXPECT_EQ(candidateStatusText(row, tip, 113, german), candidateStatusText(row, tip, 113)) << row;
    // All fourteen combinations, 0 to 6 hits each with and without the flag, must match the
    // built-in caption.
    for (int hits = 0; hits <= 6; ++hits)
        for (bool both : {false, true})
            EXPECT_EQ(analysis::hitsCaption(hits, both, german), analysis::hitsCaption(hits, both, none));
    EXPECT_EQ(candidateStatusText(1, tip, 113), QStringLiteral("1.Tipp:  3 7  12  20  31  40  QS: 113"));

    // Every weekday of the draw text, and the sum.
    for (int day = 0; day < 7; ++day) {
        // Sunday 21.12.2025 plus 0 to 6 days covers each weekday once. The last two of the eight
        // numbers are the supplementary ones.
        const DrawRecord record = test::draw(QDate(2025, 12, 21).addDays(day), {3, 11, 19, 27, 35, 43, 8, 40});
        CurrentDraw a, b;
        a.show(record, 0, navigation::stepSeparator, german);
        b.show(record, 0, navigation::stepSeparator);
        // The whole CurrentDraw is compared, so both its text and its sum text must agree.
        EXPECT_EQ(a, b) << day;
    }
    CurrentDraw saturday;
    saturday.show(test::draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40}), 0, navigation::stepSeparator);
    // Each supplementary number gets its own "Z:" prefix after the six main numbers.
    EXPECT_EQ(saturday.text, QStringLiteral("Sa 27.12.25    3  11  19  27  35  43 Z:8 Z:40"));
    // The sum counts only the six main numbers: 3+11+19+27+35+43 = 138. The supplementary 8 and 40
    // are left out.
    EXPECT_EQ(saturday.sumText, QStringLiteral("QS: 138"));

    const QLocale locale(QLocale::German, QLocale::Germany);
    TipSheet sheet;
    sheet.fields[0] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    // The German table must print the same lines as no table at all.
    EXPECT_EQ(printout::lines(sheet, QDate(2025, 12, 31), locale, nullptr, german),
              printout::lines(sheet, QDate(2025, 12, 31), locale));
    EXPECT_EQ(statistics::tipDistribution(sheet, german).bottomTitle, QStringLiteral("Zahlenverteilung des Tippes"));
}

TEST(FixedTexts, OtherLanguagesShowTheirOwnWords)
{
    const MessageTable english = table("en");
    const MessageTable russian = table("ru");
    EXPECT_EQ(computation::finishedStatus(english), QStringLiteral("Games have been recalculated"));
    // Only the pattern part "(*.tlt)" stays the same in Russian; the label before it is
    // translated.
    EXPECT_EQ(tipfile::dialogFilter(russian).right(7), QStringLiteral("(*.tlt)"));
    CurrentDraw saturday;
    saturday.show(test::draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40}), 0, navigation::stepSeparator,
                  english);
    // English uses "Sat" and "S:" where German has "Sa" and "Z:", with the same spacing.
    EXPECT_EQ(saturday.text, QStringLiteral("Sat 27.12.25    3  11  19  27  35  43 S:8 S:40"));
    EXPECT_EQ(saturday.sumText, QStringLiteral("Sum: 138"));
    EXPECT_EQ(analysis::hitsCaption(3, true, english), QStringLiteral("3 of 6 + supp"));

    // A refused manual entry: the reason in the language, an entered text never read as a
    // placeholder.
    drawentry::Entry entry;
    entry.date = QDate(2025, 12, 27);
    entry.numbers = {3, 11, 19, 27, 35, 43, 8, 40};
    // The first digit is valid, and the second is "%1x". The error must quote it literally and
    // must not treat it as a placeholder, counting the digits from 1.
    entry.digits = {QStringLiteral("1"), QStringLiteral("%1x"), QString(), QString(), QString(), QString()};
    QString error;
    EXPECT_FALSE(drawentry::makeRecord(entry, &error, russian));
    EXPECT_EQ(error, QStringLiteral("Цифра Super 66 № 2 — «%1x», а не цифра от 0 до 9."));
    // Clearing the digits leaves the out-of-range number as the only fault. Index 7 is the second
    // supplementary number, allowed 1 to 45.
    entry.digits = {};
    entry.numbers[7] = 46;
    EXPECT_FALSE(drawentry::makeRecord(entry, &error, english));
    EXPECT_EQ(error, QStringLiteral("Supplementary number 2 is 46; it must be between 1 and 45."));
    // The built-in English text differs from the table's English ("lie within 1..45"), so the two
    // paths are told apart.
    EXPECT_FALSE(drawentry::makeRecord(entry, &error));
    EXPECT_EQ(error, QStringLiteral("Supplementary number 2 is 46; it must lie within 1..45.")) << "English without a table";
}

// ---- The draw update's status texts --------------------------------------------------------

namespace {

// Expected texts for one update run in one language. Each field holds the exact status text of one
// step.
struct UpdateTextCase
{
    const char *code;    // "" for no table
    const char *received;
    const char *notYet;
    const char *failed;
    const char *notice;
    const char *loading;
};

// gtest prints the parameter with this; an empty code shows as "none".
void PrintTo(const UpdateTextCase &c, std::ostream *os)
{
    *os << (*c.code ? c.code : "none");
}

class UpdateTexts : public ::testing::TestWithParam<UpdateTextCase>
{
};

} // namespace

// One update that receives a draw, then "not yet", then another status, in the language of
// its table; without a table it reads as it always did.
TEST_P(UpdateTexts, StepsSpeakTheLanguageOfTheTable)
{
    const UpdateTextCase &c = GetParam();
    // An empty code means that no table is loaded.
    const MessageTable messages = *c.code ? table(c.code) : MessageTable();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    // The file starts with a single draw on 10.03.2010, so the update has dates after it to fetch
    // up to 17.03.2010.
    ASSERT_TRUE(DrawFile(path).rewrite({test::draw(QDate(2010, 3, 10), {1, 2, 3, 4, 5, 6, 7, 8})}));
    DrawUpdate u(path, QDate(2010, 3, 17), QDate(2010, 3, 17), DrawUpdate::Origin::OnDemand, messages);
    ASSERT_TRUE(u.begin());

    // The first date asked for after the stored draw is 13.03.2010.
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 13));
    // The body is 25 bytes long: "x,1,2,3,4,5,6,7,8;123456" is 24 characters plus the newline.
    // That count appears in every "received" text.
    UpdateStep s = u.takeAnswer({200, QStringLiteral("OK"), "x,1,2,3,4,5,6,7,8;123456\n"});
    EXPECT_EQ(s.statusText, QString::fromUtf8(c.received));
    EXPECT_EQ(s.noticeText, QString::fromUtf8(c.notice));
    ASSERT_TRUE(u.nextRequest());
    // A 500 answer with this body is taken as "not yet". The status names the requested date
    // 15.03.2010 in day.month.year form.
    s = u.takeAnswer({500, QStringLiteral("Internal Server Error"), "Keine Ziehung\n"});
    EXPECT_EQ(s.statusText, QString::fromUtf8(c.notYet));
    ASSERT_TRUE(u.nextRequest());
    // The server's reason is shown as it came, even when it looks like a placeholder.
    s = u.takeAnswer({404, QStringLiteral("Not %1 Found"), "weg"});
    // The status code and the reason are placed into the "failed" text as received.
    EXPECT_EQ(s.statusText, QString::fromUtf8(c.failed));
    // The loading text is fetched from the table alone, without a running update.
    EXPECT_EQ(DrawUpdate::loadingText(messages), QString::fromUtf8(c.loading));
}

// The tableless texts differ from the English table's ("Failed :" against "Failed:", "Loading"
// against "Loading…" in German), so each path is checked separately.
INSTANTIATE_TEST_SUITE_P(
    Languages, UpdateTexts,
    ::testing::Values(
        UpdateTextCase{"", "Received 25 bytes", "15.03.2010 noch nicht da!", "Failed : 404 Not %1 Found",
                       "Keine Gewähr für die Richtigkeit der Zahlen!", "Loading"},
        UpdateTextCase{"de", "25 Bytes empfangen", "15.03.2010 noch nicht da!", "Fehlgeschlagen: 404 Not %1 Found",
                       "Keine Gewähr für die Richtigkeit der Zahlen!", "Wird geladen…"},
        UpdateTextCase{"en", "Received 25 bytes", "15.03.2010 not available yet!", "Failed: 404 Not %1 Found",
                       "No guarantee that the numbers are correct!", "Loading"},
        UpdateTextCase{"fr", "25 octets reçus", "15.03.2010 pas encore disponible\u00a0!", "Échec\u00a0: 404 Not %1 Found",
                       "Sans garantie d'exactitude des numéros\u00a0!", "Chargement"},
        UpdateTextCase{"ru", "Получено байт: 25", "15.03.2010 ещё нет!", "Ошибка: 404 Not %1 Found",
                       "Правильность чисел не гарантируется!", "Загрузка"}),
    [](const ::testing::TestParamInfo<UpdateTextCase> &info) {
        // The test name suffix is the language code, or "none".
        return std::string(*info.param.code ? info.param.code : "none");
    });

// ---- Dates and the supplementary letter by language ----------------------------------------------

namespace {

// Per-language expectations for date formatting and the supplementary letter, with the locale used
// for the dates.
struct DateCase
{
    const char *code;
    QLocale::Language language;
    QLocale::Territory territory;
    const char *heading;     // the printout's title for Saturday 3 January 2026
    const char *notYet;      // the update's "not yet" for 15 March 2010
    const char *question;    // a piece of the rebuild's question from 10 October 2020
    const char *hits;        // three hits and the first supplementary number
};

void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.code;
}

class LanguageDates : public ::testing::TestWithParam<DateCase>
{
};

} // namespace

// The printout's heading and the update's dates are written as the language writes dates (short,
// day and month with two digits; the update and the rebuild with the year in full), and the hits
// name the supplementary number with the draw text's letter.
TEST_P(LanguageDates, DatesAndTheSupplementaryFollowTheLanguage)
{
    const DateCase &c = GetParam();
    const MessageTable messages = table(c.code);
    const QLocale locale(c.language, c.territory);

    TipSheet sheet;
    // Even an empty sheet gives printout lines; the first line is the heading with the date.
    const auto lines = printout::lines(sheet, QDate(2026, 1, 3), locale, nullptr, messages);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->first(), QString::fromUtf8(c.heading));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    ASSERT_TRUE(DrawFile(path).rewrite({test::draw(QDate(2010, 3, 10), {1, 2, 3, 4, 5, 6, 7, 8})}));
    // The locale is passed in here, so the update writes its dates in that locale's form.
    DrawUpdate u(path, QDate(2010, 3, 17), QDate(2010, 3, 17), DrawUpdate::Origin::OnDemand, messages, locale);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 13));
    u.takeAnswer({200, QStringLiteral("OK"), "x,1,2,3,4,5,6,7,8;123456\n"});
    // After the received answer for 13.03.2010, the next request is 15.03.2010.
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 15));
    // A 500 answer with an empty body also counts as "not yet".
    EXPECT_EQ(u.takeAnswer({500, QStringLiteral("Internal Server Error"), {}}).statusText, QString::fromUtf8(c.notYet));

    // Only a piece of the question is compared, covering the date and the words around it.
    EXPECT_TRUE(drawentry::rebuildQuestion(QDate(2020, 10, 10), messages, locale).contains(QString::fromUtf8(c.question)));

    // The tip matches 1, 2 and 3 of the six main numbers and 7, the first supplementary one. The
    // text is therefore three hits plus the language's letter.
    const Comparison hit = zettelcheck(Tip{1, 2, 3, 7, 40, 41}, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(hit.hitsText(messages), QString::fromUtf8(c.hits));
}

// French and Russian headings write the year with four digits, and the others with two. The update
// and the rebuild use four digits in every language.
INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageDates,
    ::testing::Values(
        DateCase{"de", QLocale::German, QLocale::Germany, "Tessmars Lotto-Tipp für Samstag 03.01.26",
                 "15.03.2010 noch nicht da!", "ab dem 10.10.2020 aus", "3 + Z"},
        DateCase{"en", QLocale::English, QLocale::Australia, "Tessmar's Lotto games for Saturday 03/01/26",
                 "15/03/2010 not available yet!", "starting from 10/10/2020?", "3 + S"},
        DateCase{"fr", QLocale::French, QLocale::France, "Grilles de loto Tessmars pour le samedi 03/01/2026",
                 "15/03/2010 pas encore disponible\u00a0!", "à partir du 10/10/2020\u00a0?", "3 + C"},
        DateCase{"sp", QLocale::Spanish, QLocale::Spain, "Apuestas de lotería Tessmars para el sábado 03/01/26",
                 "¡15/03/2010 aún no está disponible!", "a partir del 10/10/2020?", "3 + C"},
        DateCase{"id", QLocale::Indonesian, QLocale::Indonesia, "Tebakan lotto Tessmars untuk Sabtu 03/01/26",
                 "15/03/2010 belum tersedia!", "mulai 10/10/2020?", "3 + T"},
        DateCase{"ru", QLocale::Russian, QLocale::Russia, "Лото-комбинации Tessmars: суббота 03.01.2026",
                 "15.03.2010 ещё нет!", "начиная с 10.10.2020?", "3 + Д"}),
    [](const ::testing::TestParamInfo<DateCase> &info) { return std::string(info.param.code); });

TEST(FixedTexts, RebuildThatReceivedNothingSaysSoInTheLanguage)
{
    // The German table must equal the built-in text, while English must read its own sentence.
    EXPECT_EQ(DrawUpdate::keptFileText(table("de")), DrawUpdate::keptFileText());
    EXPECT_EQ(DrawUpdate::keptFileText(table("en")),
              QStringLiteral("No draws were received. The previous draw file is kept."));
}

// ---- The analyses' refusals and file errors -----------------------------------------------

namespace {

// For one language, the expected beginnings of two error texts. Only the start is compared,
// because the rest may carry details.
struct RefusalCase
{
    const char *code;       // "" for no table
    const char *noDraws;    // the start of the refusal of an empty draw file
    const char *missing;    // the start of the error of a draw file that is not there
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << (*c.code ? c.code : "none");
}

class AnalysisRefusals : public ::testing::TestWithParam<RefusalCase>
{
};

} // namespace

TEST_P(AnalysisRefusals, EveryAnalysisRefusesInTheLanguageOfTheTable)
{
    const RefusalCase &c = GetParam();
    const MessageTable messages = *c.code ? table(c.code) : MessageTable();
    const QString noDraws = QString::fromUtf8(c.noDraws);

    analysis::BacktestInput backtest;
    // No draws are supplied, so the backtest must refuse however the dates are set.
    backtest.chosenDate = backtest.windowStart = QDate(2020, 1, 4);
    backtest.messages = messages;
    const analysis::BacktestResult b = analysis::runBacktest(backtest);
    EXPECT_EQ(b.outcome, analysis::BacktestResult::Outcome::Refused);
    EXPECT_TRUE(b.error.startsWith(noDraws)) << b.error.toStdString();

    analysis::ReplayInput replay;
    replay.chosenDate = replay.windowStart = QDate(2020, 1, 4);
    replay.messages = messages;
    const analysis::ReplayResult r = analysis::runReplay(replay);
    EXPECT_EQ(r.outcome, analysis::ReplayResult::Outcome::Refused);
    // Replay and filter cost must give exactly the backtest's refusal text, so all three share one
    // message.
    EXPECT_EQ(r.error, b.error);

    analysis::FilterCostInput cost;
    cost.windowStart = QDate(2020, 1, 4);
    cost.windowEnd = QDate(2020, 12, 31);
    cost.messages = messages;
    const analysis::FilterCostResult f = analysis::runFilterCost(cost);
    EXPECT_EQ(f.outcome, analysis::FilterCostResult::Outcome::Refused);
    EXPECT_EQ(f.error, b.error);

    QTemporaryDir dir;
    // The file name in a fresh temporary directory does not exist, so loading fails.
    const QString missing = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    QString error;
    EXPECT_FALSE(analysis::loadDrawFile(missing, &error, messages));
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.missing))) << error.toStdString();
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
    // The path must appear in the error, and no '%' may be left behind, which shows that every
    // placeholder was filled.
    EXPECT_FALSE(error.contains(QLatin1Char('%'))) << error.toStdString();
}

// The Spanish table is selected with the code "sp". The tableless and English cases expect the
// same text.
INSTANTIATE_TEST_SUITE_P(
    Languages, AnalysisRefusals,
    ::testing::Values(RefusalCase{"", "The draw file holds no draws.", "Cannot open the draw file '"},
                      RefusalCase{"de", "Die Datei der Ziehungen enthält keine Ziehungen.",
                                  "Die Datei der Ziehungen „"},
                      RefusalCase{"en", "The draw file holds no draws.", "Cannot open the draw file '"},
                      RefusalCase{"sp", "El archivo de sorteos no contiene ningún sorteo.",
                                  "No se puede abrir el archivo de sorteos «"},
                      RefusalCase{"ru", "В файле тиражей нет ни одного тиража.", "Не удаётся открыть файл тиражей «"}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) {
        return std::string(*info.param.code ? info.param.code : "none");
    });

// The texts the window makes itself follow the language: the draw text, the sum, the ticket
// label, the chart's title and Qt's own dialogs.

#include "DateTyping.h"
#include "Dialogs.h"
#include "LottoZahlen.h"
#include "MainContext.h"
#include "StatisticsChart.h"
#include "UiTestSupport.h"

#include "history/DrawFile.h"
#include "i18n/MessageIndex.h"
#include "statistics/Statistics.h"

#include <QCategoryAxis>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace zahlora;
using zahlora::test::draw;

// Every test starts from a started window with the language files copied and two draws, the later
// of which, 27.12.2025, is the current one.
class LanguageTextsUiTest : public test::WindowTest
{
    Q_OBJECT

private slots:
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        test::copyLanguageFiles(*m_home);
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat")))
                    .rewrite({draw(QDate(2025, 12, 20), {5, 12, 19, 22, 30, 45, 41, 2}),
                              draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40})}));
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home));
        m_window->startUp();
    }

    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    void windowTextsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("drawText");
        QTest::addColumn<QString>("sumText");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QLocale::Language>("locale");
        QTest::newRow("German") << 0 << QStringLiteral("Sa 27.12.25") << QStringLiteral("QS: 138")
                                << QStringLiteral("Scheinnummer?") << QLocale::German;
        QTest::newRow("English") << 1 << QStringLiteral("Sat 27.12.25") << QStringLiteral("Sum: 138")
                                 << QStringLiteral("Ticket number?") << QLocale::English;
        // An empty ticket text means the Russian row expects whatever the ticket-unknown message
        // holds.
        QTest::newRow("Russian") << 5 << QStringLiteral("Сб 27.12.25") << QStringLiteral("Сумма: 138")
                                 << QString() << QLocale::Russian;
    }

    void windowTextsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, drawText);
        QFETCH(QString, sumText);
        QFETCH(QString, ticket);
        QFETCH(QLocale::Language, locale);
        m_window->languages().select(language);
        const MessageTable m = m_window->messages();
        // Both labels show the current draw's text in the selected language.
        QVERIFY(child<QLabel>("Label35")->text().startsWith(drawText));
        QVERIFY(child<QLabel>("Label29")->text().startsWith(drawText));
        QCOMPARE(child<QLabel>("Label13")->text(), sumText);
        QCOMPARE(child<QLabel>("Losnummer")->text(), ticket.isEmpty() ? m.message(message::ticketUnknown) : ticket);
        // Selecting a language also sets the application's default locale.
        QCOMPARE(QLocale().language(), locale);

        // The headings over the hits and the sum column stand in the column of the first row's labels.
        for (const auto &[index, rowLabel] : {std::pair{message::hitsHeading, "Label22"}, std::pair{message::sumHeading, "Label36"}}) {
            // The heading has no object name, so it is found by its text; the last label with that
            // text wins.
            QLabel *heading = nullptr;
            for (QLabel *l : m_window->findChildren<QLabel *>())
                if (l->objectName().isEmpty() && l->text() == m.message(index))
                    heading = l;
            QVERIFY2(heading, qPrintable(m.message(index)));
            // The grid holding the first row's label is the one the heading must share.
            QGridLayout *grid = nullptr;
            for (QGridLayout *g : m_window->findChildren<QGridLayout *>())
                if (g->indexOf(child<QLabel>(rowLabel)) >= 0)
                    grid = g;
            QVERIFY(grid && grid->indexOf(heading) >= 0);
            // span takes both the row and column span, since only the position is compared.
            int row = 0, column = 0, headingColumn = 0, span = 0;
            grid->getItemPosition(grid->indexOf(heading), &row, &headingColumn, &span, &span);
            // The heading sits in row 0 above the first row's label in row 1, in the same column.
            QCOMPARE(row, 0);
            grid->getItemPosition(grid->indexOf(child<QLabel>(rowLabel)), &row, &column, &span, &span);
            QCOMPARE(row, 1);
            QCOMPARE(headingColumn, column);
        }

        // The chart's title is made again in the language.
        const auto records = m_window->context().readHistory();
        QVERIFY(records);
        // The title is recomputed with the current messages, so a title left in the previous
        // language would differ.
        const Series expected = statistics::compute(statistics::Kind::Distribution, *records,
                                                    m_window->context().statisticsWindow(), m);
        QCOMPARE(m_window->statisticsPage().chart()->shown().bottomTitle, expected.bottomTitle);
    }

    // A row's hits name the supplementary number as the draw text does, and change with the
    // language, hint included.
    void hitsFollowTheLanguage()
    {
        m_window->languages().select(1);
        // The tip shares 3, 11 and 19 with the first six numbers of the 27.12.2025 draw and holds
        // its 8, which gives three hits plus the supplementary letter.
        m_window->sheetPage().writeRow(0, Tip{3, 11, 19, 8, 1, 2});
        m_window->sheetPage().evaluate();
        auto *hits = child<QLabel>("Label22");
        QCOMPARE(hits->text(), QStringLiteral("3 + S"));
        m_window->languages().select(0);
        QCOMPARE(hits->text(), QStringLiteral("3 + Z"));
        QVERIFY2(hits->toolTip().startsWith(QStringLiteral("Gewinnklasse")), qPrintable(hits->toolTip()));
        // The letter changes with the language, and so does the tooltip, which here starts with
        // the German prize class word.
        m_window->languages().select(5);
        QCOMPARE(hits->text(), QStringLiteral("3 + \u0414"));
    }

    void aWholeDateCanBeTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("with points") << QStringLiteral("20.12.2025") << QDate(2025, 12, 20);
        QTest::newRow("digits only") << QStringLiteral("20122025") << QDate(2025, 12, 20);
        QTest::newRow("one-digit day and month") << QStringLiteral("3.1.2026") << QDate(2026, 1, 3);
    }

    void aWholeDateCanBeTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        auto *picker = child<QDateEdit>("DateTimePicker1");
        picker->setDate(QDate(2024, 6, 15));
        // Typing starts in the year section, so the whole date must be taken however far the
        // cursor sits.
        picker->setCurrentSection(QDateTimeEdit::YearSection); // whichever section is selected
        QTest::keyClicks(picker, typed);
        QCOMPARE(picker->date(), date);
        // An impossible day gives an invalid date, not a date moved into the next month.
        QCOMPARE(DateTyping::parse(QStringLiteral("31.02.2025")), QDate());
    }

    void qtDialogsSpeakTheLanguage()
    {
        const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Without Qt's Russian translation file the check cannot run and is skipped.
        if (!QFile::exists(translations + QStringLiteral("/qtbase_ru.qm")))
            QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
        m_window->languages().select(5);
        // Selecting a language loads Qt's own translations, so the standard button texts of Qt's
        // dialogs follow it and go back to English.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
        m_window->languages().select(0);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
        m_window->languages().select(1);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    }
};

QTEST_MAIN(LanguageTextsUiTest)
#include "languagetexts_ui_test.moc"

// The sheet's evaluation pays by the prize table of the draw's date, and the help opens the
// user guide of the chosen language or says why it cannot.

#include "Colours.h"
#include "Dialogs.h"
#include "LottoZahlen.h"
#include "UiTestSupport.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace zahlora;
using zahlora::test::draw;

// Uses m_home, m_window and child from test::WindowTest. Every test builds its own window through
// start() and picks a language afterwards.
class PrizeUiTest : public test::WindowTest
{
    Q_OBJECT

private:
    // Opens the window on the test's home with the default start options and runs startUp. The
    // language stays as start-up left it until a test selects one.
    void start()
    {
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home));
        m_window->startUp();
    }

    // Writes only a PDF header line, enough for the guide file to exist at the name the help looks
    // for.
    void writeGuide(const QString &name)
    {
        QFile guide(m_home->filePath(name));
        QVERIFY(guide.open(QIODevice::WriteOnly));
        QVERIFY(guide.write("%PDF-1.4\n") > 0);
    }

    // Evaluating needs a chosen draw, a filled row and evaluation switched on, in that order. The
    // date check ensures that row 0 is scored against the draw of exactly that date.
    void evaluateRow(const QDate &drawDate, const QList<int> &numbers)
    {
        child<QDateEdit>("DateTimePicker1")->setDate(drawDate);
        m_window->drawNavigator().showDrawOfChosenDate();
        QCOMPARE(m_window->drawNavigator().current().datum1, drawdate::fromDate(drawDate));
        m_window->sheetPage().fillRow(0, numbers);
        m_window->sheetPage().setEvaluating(true);
        m_window->sheetPage().evaluate();
    }

private slots:
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        test::copyLanguageFiles(*m_home);
        // Each draw: 1..6 main numbers, 7 and 8 supplementary.
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat")))
                    .rewrite({draw(QDate(2020, 10, 3), {1, 2, 3, 4, 5, 6, 7, 8}),
                              draw(QDate(2020, 10, 10), {1, 2, 3, 4, 5, 6, 7, 8}),
                              draw(QDate(2025, 12, 22), {1, 2, 3, 4, 5, 6, 7, 8})}));
    }

    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    // All three draws hold the same numbers, so only the date decides the division. threeMain hits
    // three main numbers, twoAndBoth two main numbers plus both supplementaries 7 and 8, and
    // fourMain four main numbers. Division 0 means no win.
    void rowWinsByTheRuleOfTheDrawDate_data()
    {
        QTest::addColumn<QDate>("drawDate");
        QTest::addColumn<QList<int>>("row");
        QTest::addColumn<int>("division");
        const QList<int> threeMain{1, 2, 3, 40, 41, 42};
        const QList<int> twoAndBoth{1, 2, 7, 8, 41, 42};
        const QList<int> fourMain{1, 2, 3, 4, 41, 42};
        QTest::newRow("3 on the last classic Saturday") << QDate(2020, 10, 3) << threeMain << 0;
        QTest::newRow("3 on the first Saturday of 2020's table") << QDate(2020, 10, 10) << threeMain << 6;
        QTest::newRow("3 on a Monday") << QDate(2025, 12, 22) << threeMain << 0;
        QTest::newRow("2+Z+Z on a classic Saturday") << QDate(2020, 10, 3) << twoAndBoth << 6;
        QTest::newRow("2+Z+Z on a Saturday since 2020") << QDate(2020, 10, 10) << twoAndBoth << 0;
        QTest::newRow("2+Z+Z on a Monday") << QDate(2025, 12, 22) << twoAndBoth << 6;
        QTest::newRow("4 on a Saturday since 2020") << QDate(2020, 10, 10) << fourMain << 4;
    }

    void rowWinsByTheRuleOfTheDrawDate()
    {
        QFETCH(QDate, drawDate);
        QFETCH(QList<int>, row);
        QFETCH(int, division);
        start();
        m_window->languages().select(0);
        // The sound counter is read just before the evaluation, so only that one evaluation
        // counts: one sound on a win, none otherwise.
        const int soundsBefore = m_window->sheetPage().winSoundCount();
        evaluateRow(drawDate, row);

        auto *hits = child<QLabel>(sheet::hitsLabelName(0));
        // A winning row's hit label takes the win colour derived from the window palette; any
        // other row keeps the palette's normal text colour.
        QCOMPARE(hits->palette().color(QPalette::WindowText), division > 0 ? colours::winText(m_window->palette())
                                                                           : m_window->palette().color(QPalette::WindowText));
        QCOMPARE(m_window->sheetPage().winSoundCount(), soundsBefore + (division > 0 ? 1 : 0));
        // Language 0 is selected above, so the tooltip's text is German.
        if (division > 0)
            QVERIFY2(hits->toolTip().startsWith(QStringLiteral("Gewinnklasse %1 – Chance 1 : ").arg(division)),
                     qPrintable(hits->toolTip()));
        else
            QVERIFY2(hits->toolTip().isEmpty(), qPrintable(hits->toolTip()));
    }

    void hintFollowsTheLanguage()
    {
        start();
        // With language 1 the same division-6 row must show the English tooltip.
        m_window->languages().select(1);
        evaluateRow(QDate(2020, 10, 10), {1, 2, 3, 40, 41, 42});
        QVERIFY2(child<QLabel>(sheet::hitsLabelName(0))->toolTip().startsWith(QStringLiteral("Division 6 – odds 1 : ")),
                 qPrintable(child<QLabel>(sheet::hitsLabelName(0))->toolTip()));
    }

    // Each row pairs a language index with the guide file the help must open. The last row expects
    // the English guide.
    void documentationOpensTheGuideOfTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("guide");
        QTest::newRow("German") << 0 << QStringLiteral("Kugelwerk.pdf");
        QTest::newRow("English") << 1 << QStringLiteral("Kugelwerk.en.pdf");
        QTest::newRow("Russian") << 5 << QStringLiteral("Kugelwerk.en.pdf");
    }

    void documentationOpensTheGuideOfTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, guide);
        writeGuide(guide);
        start();
        m_window->languages().select(language);
        Dialogs::clearShown();
        child<QAction>("Dokumentationanzeigen1")->trigger();
        QCOMPARE(Dialogs::shown().size(), 1);
        // The expected entry is the file URL of the guide in the home folder; the recorded dialog
        // text must end with it.
        const QString expected = QUrl::fromLocalFile(QDir(m_home->path()).filePath(guide)).toString();
        QVERIFY2(Dialogs::shown().first().endsWith(expected), qPrintable(Dialogs::shown().first()));
    }

    // A guide that is not installed (a system that left it out), or that no program opens, is
    // not a silent click: the player reads which file and where it was looked for.
    void documentationSaysWhyTheGuideDoesNotOpen_data()
    {
        QTest::addColumn<bool>("installed");
        // Each expected text carries %1, which is filled with the cleaned home folder in native
        // separators.
        QTest::addColumn<QString>("expected"); // %1 the program folder
        QTest::newRow("not installed") << false << QStringLiteral("information: Kugelwerk.en.pdf | The guide “Kugelwerk.en.pdf” is not installed. Looked in: %1");
        QTest::newRow("no program opens it")
            << true << QStringLiteral("information: Kugelwerk.en.pdf | No program opens “Kugelwerk.en.pdf”. The file is in the folder %1.");
    }

    void documentationSaysWhyTheGuideDoesNotOpen()
    {
        QFETCH(bool, installed);
        QFETCH(QString, expected);
        // Only the "no program opens it" row writes the guide, so the other row finds no file.
        if (installed)
            writeGuide(QStringLiteral("Kugelwerk.en.pdf"));
        start();
        m_window->languages().select(1);
        Dialogs::clearShown();
        // The scripted false answer makes the desktop's open attempt fail.
        Dialogs::scriptAnswers({false}); // the desktop finds no program for the file
        child<QAction>("Dokumentationanzeigen1")->trigger();
        const QStringList shown = Dialogs::shown();
        // Without a guide, only the information box is shown. With a guide, the failed open
        // attempt is recorded first and the information comes second.
        QCOMPARE(shown.size(), installed ? 2 : 1);
        // The folder is cleaned and put in native separators before it fills %1, matching how the
        // message names the folder.
        QCOMPARE(shown.last(), expected.arg(QDir::toNativeSeparators(QDir::cleanPath(m_home->path()))));
    }
};

QTEST_MAIN(PrizeUiTest)
#include "prize_ui_test.moc"

/*
 * Exercises the statistics page of the main window against a four-draw history, each draw holding
 * eight numbers, which init writes into a fresh temporary home before starting the window. Each
 * test presses page buttons, triggers actions or calls page methods directly, with dialog answers
 * queued in advance through Dialogs::scriptAnswers. It then checks the chart's bars, values, hover
 * text and axis titles, the current tab, the files saved, and the list of dialogs shown. cleanup
 * drops the window before the temporary home, and init builds both anew, so no state carries from
 * one test to the next.
 */
#include "Dialogs.h"
#include "LottoZahlen.h"
#include "UiTestSupport.h"
#include "StatisticsChart.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"

#include "MainContext.h"
#include "statistics/Statistics.h"

#include <QAction>
#include <QBarSet>
#include <QCategoryAxis>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QStackedBarSeries>
#include <QToolButton>
#include <QValueAxis>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace zahlora;
using zahlora::test::draw;

class StatisticsUiTest : public test::WindowTest
{
    Q_OBJECT

private:
    QWidget *currentPage() const { return child<QTabWidget>("PageControl1")->currentWidget(); }
    MainContext &context() const { return m_window->context(); }

private slots:
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        // Worked counts the tests rely on: the pair 1-2 occurs only in the first draw, and the
        // main six of 13.12.2025 are exactly the row used by the tip search.
        const QVector<DrawRecord> history{draw(QDate(2025, 11, 29), {1, 2, 3, 10, 20, 30, 40, 41}),
                                          draw(QDate(2025, 12, 6), {2, 3, 4, 11, 21, 31, 42, 43}),
                                          draw(QDate(2025, 12, 13), {5, 12, 19, 22, 30, 45, 41, 2}),
                                          draw(QDate(2025, 12, 20), {7, 8, 9, 17, 27, 37, 1, 44})};
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat"))).rewrite(history));
        StartOptions options = test::startOptions(*m_home, QDate(2026, 1, 10));
        m_window = std::make_unique<LottoZahlen>(options);
        m_window->startUp();
        // The date is set before every draw of the history, so the statistics in these tests count
        // all four draws.
        child<QDateEdit>("DateTimePicker2")->setDate(QDate(2025, 1, 1));
    }

    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    void startUpDrawsTheDistributionWithoutSwitching()
    {
        // Start-up already fills the chart with 45 bars, one per number, while the first tab stays
        // current.
        QCOMPARE(m_window->statisticsPage().chart()->barCount(), 45);
        QCOMPARE(currentPage()->objectName(), QStringLiteral("TabSheet1"));
    }

    void chartSavesAsPictureAndValues()
    {
        // Triples are chosen so the saved values can be checked against statistics::compute for
        // Kind::Triples on the same history and window.
        child<QPushButton>("Button3")->click(); // triples
        auto *page = &m_window->statisticsPage();
        QVERIFY(page->saveChartButton()->isVisibleTo(child<QWidget>("TabSheet5")));
        QVERIFY(child<QWidget>("Chart1")->actions().contains(page->saveChartPictureAction()));
        QVERIFY(child<QWidget>("Chart1")->actions().contains(page->saveChartValuesAction()));
        const QString png = m_home->filePath(QStringLiteral("chart.png"));
        // The scripted answer is the file name the save dialog returns; the action writes the
        // picture there, and QImage loading it proves a readable image was written.
        Dialogs::scriptAnswers({png});
        page->saveChartPictureAction()->trigger();
        QImage picture(png);
        QVERIFY(!picture.isNull());

        // The values without an extension get ".csv".
        Dialogs::scriptAnswers({m_home->filePath(QStringLiteral("chart"))});
        page->saveChartValuesAction()->trigger();
        QFile csv(m_home->filePath(QStringLiteral("chart.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The expected series is computed afresh from the history the context reads, with the
        // context's own statistics window and messages, so it must equal what the chart shows.
        const auto records = context().readHistory();
        QVERIFY(records);
        const Series expected = statistics::compute(statistics::Kind::Triples, *records,
                                                    context().statisticsWindow(), context().messages());
        // Only the table: the two column heads, then one line per bar; the chart's words go to a
        // file beside it, which a spreadsheet does not read.
        const QStringList table = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(table, statistics::tableLines(expected));
        // One header line plus one line per point, each data line with exactly one comma, meaning
        // two columns.
        QCOMPARE(table.size(), expected.points.size() + 1);
        for (const QString &line : table.mid(1))
            QCOMPARE(line.count(QLatin1Char(',')), 1);
        QFile words(m_home->filePath(QStringLiteral("chart.txt")));
        QVERIFY(words.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(words.readAll()).contains(expected.bottomTitle.simplified()));
        QCOMPARE(page->chart()->shown(), expected);
        // Saving must not have raised any dialog whose record contains "error".
        QVERIFY(Dialogs::shown().filter(QStringLiteral("error")).isEmpty());
    }

    void groupBarsNameTheirGroup()
    {
        child<QPushButton>("Button2")->click(); // pairs
        auto *chart = m_window->statisticsPage().chart();
        QCOMPARE(chart->shown().groupSize, 2);
        // Emitting hovered by hand stands in for the mouse: index 0 of the first bar set is the
        // pair starting at 1.
        emit chart->series2()->hovered(true, 0, chart->series2()->barSets().first());
        // The hover names the whole group, joined by dashes, then its count: 1-2 was drawn
        // together once.
        QCOMPARE(chart->hoverText(), QStringLiteral("1-2: 1"));
        QCOMPARE(chart->leftAxis()->titleText(), QStringLiteral("Ziehungen"));
        // The bottom title is rich text, the group's name in italics followed by a line break.
        QVERIFY(chart->bottomAxis()->titleText().startsWith(QStringLiteral("<i>Paar ab Zahl</i><br>")));
    }

    void buttonsShowTheirStatisticOnTheChartPage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("bars");
        QTest::addColumn<double>("firstValue");
        // Worked bar counts: pairs start at 1 to 44 and triples at 1 to 43, hence 44 and 43 bars;
        // firstValue is the bar of index 0.
        QTest::newRow("pairs Datenbank") << QStringLiteral("Button2") << 44 << 1.0; // 1-2 in one draw
        QTest::newRow("pairs 2er") << QStringLiteral("SpeedButton1") << 44 << 1.0;
        QTest::newRow("triples") << QStringLiteral("Button3") << 43 << 1.0;
        QTest::newRow("quads 4er") << QStringLiteral("SpeedButton2") << 45 << 0.0;
        QTest::newRow("overdue") << QStringLiteral("Button5") << 45 << 1.0; // 1 is a supplementary number of the last draw
        QTest::newRow("primes") << QStringLiteral("Button9") << 7 << 0.0;
        QTest::newRow("odd") << QStringLiteral("Button10") << 7 << 0.0;
        QTest::newRow("even") << QStringLiteral("Button11") << 7 << 0.0;
        QTest::newRow("pairs from Statistisch") << QStringLiteral("SpeedButton23") << 44 << 1.0;
    }

    void buttonsShowTheirStatisticOnTheChartPage()
    {
        QFETCH(QString, button);
        QFETCH(int, bars);
        QFETCH(double, firstValue);
        // The current draw and the Label35 text are captured so the test can show that switching
        // to a statistic leaves them alone.
        const CurrentDraw before = m_window->drawNavigator().current();
        const QString header = child<QLabel>("Label35")->text();
        // The object name arrives as a QString and is turned into Latin-1 bytes for child's
        // lookup.
        child<QPushButton>(button.toLatin1().constData())->click();
        QCOMPARE(m_window->statisticsPage().chart()->barCount(), bars);
        QCOMPARE(m_window->statisticsPage().chart()->barValue(0), firstValue);
        QCOMPARE(currentPage()->objectName(), QStringLiteral("TabSheet5"));
        // The statistics never change the draw the sheet is evaluated against.
        QVERIFY(m_window->drawNavigator().current() == before);
        QCOMPARE(child<QLabel>("Label35")->text(), header);
    }

    void tipDistributionCountsTheSheet()
    {
        child<QLineEdit>("Edit1")->setText(QStringLiteral("7"));
        child<QLineEdit>("Edit2")->setText(QStringLiteral("7"));
        child<QLineEdit>("Edit3")->setText(QStringLiteral("45"));
        child<QPushButton>("Button6")->click();
        // Bar indices are the number minus one: 7 typed twice gives index 6 a count of 2, and 45
        // gives index 44 a count of 1.
        QCOMPARE(m_window->statisticsPage().chart()->barValue(6), 2.0);
        QCOMPARE(m_window->statisticsPage().chart()->barValue(44), 1.0);
        QCOMPARE(currentPage()->objectName(), QStringLiteral("TabSheet5"));
    }

    void tipSearchAsksAtEveryHitAndStopsOnNo()
    {
        const QStringList row{QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("19"),
                              QStringLiteral("22"), QStringLiteral("30"), QStringLiteral("45")};
        // Only the six fields Edit1 to Edit6 are filled, with the main numbers of 13.12.2025.
        for (int f = 0; f < 6; ++f)
            child<QLineEdit>(QStringLiteral("Edit%1").arg(f + 1).toLatin1().constData())->setText(row[f]);
        const int position = m_window->drawNavigator().current().position;

        // Threshold 6: one question, for 13.12.2025; answering No leaves that draw on the page.
        Dialogs::scriptAnswers({QStringLiteral("6"), QVariant::fromValue(Dialogs::Answer::No)});
        m_window->statisticsPage().searchTips();
        // Two dialogs are expected, the threshold input and then one question for the single draw
        // reaching 6 hits.
        const QStringList shown = Dialogs::shown();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[1].startsWith(QStringLiteral("question:")));
        // The date as the window's language writes it.
        QVERIFY2(shown[1].contains(drawdate::localDate(QDate(2025, 12, 13), QLocale(), true)), qPrintable(shown[1]));
        QVERIFY(child<QLabel>("Label35")->text().startsWith(QStringLiteral("Sa 13.12.25")));
        QCOMPARE(child<QLabel>("Label22")->text(), QStringLiteral("6"));
        // Answering No leaves the navigator's position where it was, and the chart is emptied to
        // no bars.
        QCOMPARE(m_window->drawNavigator().current().position, position);
        QCOMPARE(m_window->statisticsPage().chart()->barCount(), 0);

        // A threshold that is not a number changes nothing.
        Dialogs::clearShown();
        Dialogs::scriptAnswers({QStringLiteral("viele")});
        m_window->statisticsPage().searchTips();
        // Again two dialogs, but the second is an error for the non-numeric threshold, and no
        // question follows.
        QCOMPARE(Dialogs::shown().size(), 2);
        QVERIFY(Dialogs::shown()[1].startsWith(QStringLiteral("error:")));
    }
};

QTEST_MAIN(StatisticsUiTest)
#include "statistics_ui_test.moc"

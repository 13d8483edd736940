// The window says what happened: a replay or a tip search asks once when answered "Yes to all",
// a count chart's bars start at 0 until the player zooms, a report written is named in the
// status bar (and where it lies when no program opens it), a lucky number that is no number is
// refused and asked again, and a row that holds a number twice is marked and left out.

#include "AnalysisPage.h"
#include "Dialogs.h"
#include "LottoZahlen.h"
#include "ReportNotice.h"
#include "UiTestSupport.h"

#include "i18n/MessageIndex.h"

#include <QAction>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>
#include <QtCharts/QChart>

using namespace zahlora;

class WhatHappenedTest : public test::WindowTest
{
    Q_OBJECT

private:
    QString homeFile(const QString &name) const { return m_home->filePath(name); }

    void fillRow(int row, const QStringList &numbers)
    {
        for (int f = 0; f < TipSheet::Fields; ++f)
            child<QLineEdit>(sheet::fieldName(row, f))->setText(numbers.value(f));
    }

private slots:
    void init()
    {
        QVERIFY(makeBundledHome());
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home, QDate(2026, 1, 10)));
        m_window->startUp();
        m_window->languages().select(1);
        Dialogs::clearShown();
    }

    void cleanup()
    {
        if (m_window) {
            m_window->analysis().stop();
            m_window->analysis().waitForAnalysis();
        }
        m_window.reset();
        m_home.reset();
    }

    // A low threshold finds many hits; "Yes to all" answers them all with one question, which
    // names the replayed draw, and the replay runs to its report.
    void replayYesToAllAsksOnce()
    {
        child<QDateEdit>("DateTimePicker1")->setDate(QDate(2024, 1, 1));
        Dialogs::scriptAnswers({QStringLiteral("3"), QVariant::fromValue(Dialogs::Answer::YesToAll)});
        child<QPushButton>("BitBtn19")->click();
        const QStringList questions = Dialogs::shown().filter(QStringLiteral("question:"));
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().contains(QStringLiteral("The draw of ")), qPrintable(questions.first()));
        QVERIFY(QFile::exists(homeFile(AnalysisPage::replayReportName())));
    }

    void tipSearchYesToAllAsksOnce()
    {
        fillRow(0, {QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("19"), QStringLiteral("27"),
                    QStringLiteral("35"), QStringLiteral("43")});
        Dialogs::scriptAnswers({QStringLiteral("2"), QVariant::fromValue(Dialogs::Answer::YesToAll)});
        m_window->statisticsPage().searchTips();
        const QStringList questions = Dialogs::shown().filter(QStringLiteral("question:"));
        QCOMPARE(questions.size(), 1);

        // Plain Yes asks again at the next hit.
        Dialogs::clearShown();
        Dialogs::scriptAnswers({QStringLiteral("2"), QVariant::fromValue(Dialogs::Answer::Yes),
                                QVariant::fromValue(Dialogs::Answer::No)});
        m_window->statisticsPage().searchTips();
        QCOMPARE(Dialogs::shown().filter(QStringLiteral("question:")).size(), 2);
    }

    // The distribution's bars start at 0, so heights compare as counts do; zoomed, the axis
    // starts near the smallest count. The title names the draws counted.
    void countChartStartsAtZeroUntilZoomed()
    {
        StatisticsPage &page = m_window->statisticsPage();
        page.showDistribution();
        StatisticsChart *chart = page.chart();
        QCOMPARE(chart->leftAxis()->min(), 0.0);
        double lowest = chart->barValue(0);
        for (int i = 1; i < chart->barCount(); ++i)
            lowest = std::min(lowest, chart->barValue(i));
        QVERIFY(lowest > 10);
        QVERIFY(chart->chart()->title().startsWith(QStringLiteral("Counted: ")));

        page.zoomButton()->click();
        QVERIFY(chart->zoomed());
        QVERIFY(chart->leftAxis()->min() > 0);
        QVERIFY(chart->leftAxis()->min() <= lowest);
        page.zoomButton()->click();
        QCOMPARE(chart->leftAxis()->min(), 0.0);
    }

    // The text printout is named in the status bar, its whole path as the hint; when no program opens
    // it, a box says which folder holds it.
    void printoutIsNamedAndFoundWhenNoProgramOpensIt()
    {
        fillRow(0, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                    QStringLiteral("5"), QStringLiteral("6")});
        Dialogs::scriptAnswers({false});
        child<QAction>("AlsTextSpeichern1")->trigger();
        ReportNotice &reports = m_window->context().reports();
        const QFileInfo written(reports.path());
        QVERIFY(written.exists());
        QVERIFY(!reports.label()->isHidden());
        QVERIFY2(reports.label()->text().contains(written.fileName()), qPrintable(reports.label()->text()));
        QCOMPARE(reports.label()->toolTip(), QDir::toNativeSeparators(written.absoluteFilePath()));
        const QStringList boxes = Dialogs::shown().filter(QStringLiteral("information:"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(QDir::toNativeSeparators(written.absolutePath())), qPrintable(boxes.first()));
    }

    // "abc" is refused with a word and asked again; cancelling then leaves the generator as it was.
    void luckyNumberThatIsNoNumberIsAskedAgain()
    {
        // The preset answer is one draw of the generator; nothing else may change it.
        Random expected = m_window->computation().random();
        expected.below(99999);
        Dialogs::scriptAnswers({QStringLiteral("abc"), QVariant()});
        child<QPushButton>("SpeedButton13")->click();
        const QStringList shown = Dialogs::shown();
        QCOMPARE(shown.filter(QStringLiteral("input:")).size(), 2);
        const QStringList errors = shown.filter(QStringLiteral("error:"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("abc")), qPrintable(errors.first()));
        QCOMPARE(m_window->computation().random().seed(), expected.seed());
    }

    // A row holding 7 twice is marked, not evaluated, and left out of the printout with a notice.
    void rowWithARepeatedNumberIsMarkedAndLeftOut()
    {
        fillRow(0, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                    QStringLiteral("5"), QStringLiteral("6")});
        fillRow(2, {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
                    QStringLiteral("11"), QStringLiteral("7")});
        m_window->sheetPage().evaluate();
        auto *hits = child<QLabel>(sheet::hitsLabelName(2));
        QCOMPARE(hits->text(), QStringLiteral("!"));
        QVERIFY2(hits->toolTip().contains(QStringLiteral("7")), qPrintable(hits->toolTip()));
        QVERIFY(child<QLineEdit>(sheet::fieldName(2, 0))->palette().color(QPalette::Base)
                != child<QLineEdit>(sheet::fieldName(2, 1))->palette().color(QPalette::Base));

        Dialogs::scriptAnswers({true});
        child<QAction>("AlsTextSpeichern1")->trigger();
        QFile printed(m_window->context().reports().path());
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(printed.readAll());
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Game +1:")))
                     && !text.contains(QRegularExpression(QStringLiteral("Game +3:"))),
                 qPrintable(text));
        QVERIFY2(m_window->statusText(1).contains(QStringLiteral("3")), qPrintable(m_window->statusText(1)));
    }
};

QTEST_MAIN(WhatHappenedTest)
#include "whathappened_ui_test.moc"

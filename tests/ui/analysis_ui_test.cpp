/*
 * Drives the main window's analysis and parameter pages through their controls, found by object
 * name, with every dialog scripted. init gives each test a new program folder holding the bundled
 * draw file and a window started on 10 January 2026, and cleanup stops and waits for any running
 * analysis before destroying the window and the folder. Most tests click a button, wait for the
 * analysis and read the report it wrote; reports carry a closing zahlora-cli line, and running
 * that command on the same folder must print the same lines. The live shares are compared with
 * values the core functions compute for the same draw file and controls.
 */
#include "AnalysisPage.h"
#include "Dialogs.h"
#include "LottoZahlen.h"
#include "ShareLabel.h"
#include "UiTestSupport.h"

#include "analysis/AnalysisSupport.h"
#include "analysis/FilterCost.h"
#include "history/DrawFile.h"
#include "i18n/LanguageFiles.h"
#include "i18n/MessageIndex.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace zahlora;

namespace {

// The lines of a report file: UTF-8 with a byte-order mark, lines ended by CR LF.
QStringList reportLines(const QString &path)
{
    // A file that cannot be opened gives an empty list, which the tests read as "no report".
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // The three bytes of a UTF-8 byte-order mark are dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // A file ending in CR LF splits into a trailing empty element, which is dropped: "a\r\nb\r\n"
    // gives "a" and "b".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines zahlora-cli prints for the arguments of a report's closing line.
QStringList printedBy(const QString &closingLine, const QString &home)
{
    // The part before the first "  #" drops the line's trailing remark, mid(12) skips "zahlora-cli
    // " so the list starts with the subcommand, and splitting at blanks assumes no argument
    // contains one.
    const QStringList arguments = closingLine.section(QStringLiteral("  #"), 0, 0).mid(12).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QProcess cli;
    // "--home" points the command at this test's folder, so it reads the same draw file as the
    // window.
    cli.start(QStringLiteral(ZAHLORA_CLI), QStringList{QStringLiteral("--home"), home} + arguments);
    // On a timeout or a nonzero exit the result is one line carrying the error output, so the
    // comparison that follows shows why it failed.
    if (!cli.waitForFinished(120000) || cli.exitCode() != 0)
        return {QStringLiteral("zahlora-cli failed: ") + QString::fromUtf8(cli.readAllStandardError())};
    // The command's output is split at LF only, unlike reports, and a trailing empty element is
    // dropped as in reportLines.
    QStringList printed = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!printed.isEmpty() && printed.last().isEmpty())
        printed.removeLast();
    return printed;
}

} // namespace

class AnalysisTest : public test::WindowTest
{
    Q_OBJECT

private:
    QString homeFile(const QString &name) const { return m_home->filePath(name); }
    // DateTimePicker1 is the date the analyses start from, and expectedLive reads it as the
    // window's end.
    void choose(const QDate &date) { child<QDateEdit>("DateTimePicker1")->setDate(date); }
    AnalysisPage &page() const { return m_window->analysis(); }
    QStringList printedBy(const QString &closingLine) const { return ::printedBy(closingLine, m_home->path()); }

private slots:
    // Dialogs shown during startup are cleared, so each test checks only the dialogs its own steps
    // bring up.
    void init()
    {
        QVERIFY(makeBundledHome());
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home, QDate(2026, 1, 10)));
        m_window->startUp();
        Dialogs::clearShown();
    }

    void cleanup()
    {
        // m_window is null when makeBundledHome failed, because QVERIFY returns before the window
        // is made.
        if (m_window) {
            // Stopping and waiting first keeps the analysis from running on while its window and
            // folder are destroyed.
            m_window->analysis().stop();
            m_window->analysis().waitForAnalysis();
        }
        m_window.reset();
        m_home.reset();
    }

    // The window's report is the one its closing line reproduces with zahlora-cli on the same file.
    void backtestReportIsTheCommandLinesReport()
    {
        auto *poolDialog = child<QCheckBox>("CheckBox20");
        poolDialog->setChecked(true);
        child<QCheckBox>("CheckBox17")->setChecked(false);
        choose(QDate(2025, 3, 1));
        QSignalSpy progress(&page(), &AnalysisPage::progressShown);
        // The scripted answer is the seed the backtest asks for; it must reappear as "--seed 77"
        // in the report and at the end of status field 1.
        Dialogs::scriptAnswers({QStringLiteral("77")});

        child<QPushButton>("BitBtn9")->click();
        QVERIFY(page().running());
        // While the backtest runs, the pool box is cleared, the progress bar is shown and BitBtn4
        // is disabled; all three are undone when it ends.
        QVERIFY(!poolDialog->isChecked());
        QVERIFY(!page().progressBar()->isHidden());
        QVERIFY(!child<QPushButton>("BitBtn4")->isEnabled());
        page().waitForAnalysis();

        QVERIFY(poolDialog->isChecked());
        QVERIFY(page().progressBar()->isHidden());
        QVERIFY(child<QPushButton>("BitBtn4")->isEnabled());
        QVERIFY(!progress.isEmpty());
        // The last progress signal's two arguments are equal: the run reached its total.
        QCOMPARE(progress.last().at(0).toInt(), progress.last().at(1).toInt());

        const QString report = homeFile(AnalysisPage::backtestReportName());
        const QStringList lines = reportLines(report);
        QVERIFY2(lines.size() > 15, qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(Dialogs::shown().contains(QStringLiteral("open url:  | ") + QUrl::fromLocalFile(report).toString()));
        QVERIFY(m_window->statusText(1).endsWith(QStringLiteral(" 77")));

        const QString closing = lines.last();
        QVERIFY2(closing.startsWith(QStringLiteral("zahlora-cli backtest ")), qPrintable(closing));
        QVERIFY(closing.contains(QStringLiteral("--seed 77")));
        QVERIFY(closing.contains(QStringLiteral("--days sat,mon")));
        // The same extraction and run as printedBy, done inline so each step fails with its own
        // message.
        const QStringList arguments
            = closing.section(QStringLiteral("  #"), 0, 0).mid(12).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QProcess cli;
        cli.start(QStringLiteral(ZAHLORA_CLI), QStringList{QStringLiteral("--home"), m_home->path()} + arguments);
        QVERIFY(cli.waitForFinished(120000));
        QCOMPARE(cli.exitCode(), 0);
        QStringList printed = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (!printed.isEmpty() && printed.last().isEmpty())
            printed.removeLast();
        QCOMPARE(lines, printed);
    }

    // The window and zahlora-cli run the same analyses: for each start date the window's report is
    // what its closing line prints, and that line names the date the user chose.
    void analysesAreTheCommandLinesAnalyses_data()
    {
        QTest::addColumn<QDate>("chosen");
        QTest::newRow("today") << QDate(2026, 1, 10);
        QTest::newRow("between the two newest draws") << QDate(2025, 12, 25);
        QTest::newRow("the newest draw") << QDate(2025, 12, 27);
        QTest::newRow("the first record") << QDate(1986, 8, 30);
        QTest::newRow("8 November 1986") << QDate(1986, 11, 8);
        QTest::newRow("a date in 2010") << QDate(2010, 6, 15);
    }

    void analysesAreTheCommandLinesAnalyses()
    {
        QFETCH(QDate, chosen);
        // The trailing blank keeps "--from 2025-12-25" from matching a longer value.
        const QString from = QStringLiteral("--from ") + chosen.toString(Qt::ISODate) + QLatin1Char(' ');

        choose(chosen);
        QCOMPARE(child<QDateEdit>("DateTimePicker1")->date(), chosen);
        Dialogs::scriptAnswers({QStringLiteral("4711")});
        child<QPushButton>("BitBtn9")->click();
        page().waitForAnalysis();
        const QStringList backtest = reportLines(homeFile(AnalysisPage::backtestReportName()));
        QVERIFY2(!backtest.isEmpty(), qPrintable(Dialogs::shown().join(QLatin1Char('\n'))));
        QVERIFY2(backtest.last().contains(from), qPrintable(backtest.last()));
        QCOMPARE(backtest, printedBy(backtest.last()));

        // The date is set again before the replay, so it starts from `chosen` whatever the picker
        // shows after the backtest.
        choose(chosen);
        // Threshold 7 asks no hit question, so the replay runs to its end without a scripted
        // answer.
        Dialogs::scriptAnswers({QStringLiteral("7")});
        child<QPushButton>("BitBtn19")->click();
        QFile rtf(homeFile(AnalysisPage::replayReportName()));
        QVERIFY2(rtf.open(QIODevice::ReadOnly), qPrintable(Dialogs::shown().join(QLatin1Char('\n'))));
        const QByteArray replay = rtf.readAll();
        const qsizetype closing = replay.indexOf("zahlora-cli replay ");
        QVERIFY(closing > 0);
        // The closing line runs up to the next "\par" paragraph mark of the RTF file.
        const QString line = QString::fromLatin1(replay.mid(closing, replay.indexOf("\\par", closing) - closing));
        QVERIFY2(line.contains(from), qPrintable(line));
        // The whole file must equal, byte for byte, the rich-text report built from the lines the
        // command prints.
        QCOMPARE(replay, analysis::richTextReport(printedBy(line)));
    }

    void stoppedBacktestWritesNoReport()
    {
        auto *poolDialog = child<QCheckBox>("CheckBox20");
        poolDialog->setChecked(true);
        // A start in 1990 gives a long run, so the stop click arrives while it is still running.
        choose(QDate(1990, 1, 1));
        Dialogs::scriptAnswers({QStringLiteral("5")});
        child<QPushButton>("BitBtn9")->click();
        QVERIFY(page().running());
        QVERIFY(!page().stopButton()->isHidden());
        page().stopButton()->click();
        page().waitForAnalysis();

        QVERIFY(!QFile::exists(homeFile(AnalysisPage::backtestReportName())));
        QVERIFY(poolDialog->isChecked());
        QVERIFY(page().stopButton()->isHidden());
        // A stopped run must neither open a report nor show an error.
        for (const QString &shown : Dialogs::shown())
            QVERIFY2(!shown.startsWith(QStringLiteral("open url")) && !shown.startsWith(QStringLiteral("error")),
                     qPrintable(shown));
    }

    void closingDuringABacktestKeepsThePoolBox()
    {
        auto *poolDialog = child<QCheckBox>("CheckBox20");
        poolDialog->setChecked(true);
        choose(QDate(1990, 1, 1));
        Dialogs::scriptAnswers({QStringLiteral("5")});
        child<QPushButton>("BitBtn9")->click();
        QVERIFY(page().running());
        m_window->close();
        // The pool box is checked again at once on closing, before the analysis has finished.
        QVERIFY(poolDialog->isChecked());
        page().waitForAnalysis();
        QVERIFY(!QFile::exists(homeFile(AnalysisPage::backtestReportName())));
    }

    void seedThatIsNoNumberShowsItsErrorAndRestoresThePoolBox()
    {
        auto *poolDialog = child<QCheckBox>("CheckBox20");
        poolDialog->setChecked(true);
        choose(QDate(2025, 3, 1));
        // "abc" is no number, so the seed is refused before any report is written.
        Dialogs::scriptAnswers({QStringLiteral("abc")});
        child<QPushButton>("BitBtn9")->click();
        page().waitForAnalysis();
        // The window starts in English; the text is the message table's seed error.
        const QString seedError = m_window->messages().message(zahlora::message::seedError);
        QCOMPARE(seedError, QStringLiteral("Error in the random number entered"));
        QVERIFY2(Dialogs::shown().contains(QStringLiteral("error:  | ") + seedError),
                 qPrintable(Dialogs::shown().join(QLatin1Char('\n'))));
        QVERIFY(poolDialog->isChecked());
        QVERIFY(!QFile::exists(homeFile(AnalysisPage::backtestReportName())));
    }

    // A "No" to a hit question ends the replay without a report; threshold 7 never asks.
    void replayEndsAtNoAndWritesAtTheEnd()
    {
        choose(QDate(2024, 1, 1));
        // Threshold 3 makes the replay ask about a hit, and the scripted No ends it at the first
        // question.
        Dialogs::scriptAnswers({QStringLiteral("3"), QVariant::fromValue(Dialogs::Answer::No)});
        child<QPushButton>("BitBtn19")->click();
        const QStringList asked = Dialogs::shown();
        QCOMPARE(asked.filter(QStringLiteral("question:")).size(), 1);
        QVERIFY(!QFile::exists(homeFile(AnalysisPage::replayReportName())));
        // After the No, the page control shows TabSheet1.
        QCOMPARE(child<QWidget>("PageControl1")->property("currentIndex").toInt(),
                 child<QTabWidget>("PageControl1")->indexOf(child<QWidget>("TabSheet1")));

        Dialogs::clearShown();
        choose(QDate(2024, 1, 1));
        Dialogs::scriptAnswers({QStringLiteral("7")});
        child<QPushButton>("BitBtn19")->click();
        QVERIFY(Dialogs::shown().filter(QStringLiteral("question:")).isEmpty());
        const QString report = homeFile(AnalysisPage::replayReportName());
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray rtf = file.readAll();
        // "{\rtf" opens every RTF document.
        QVERIFY(rtf.startsWith("{\\rtf"));
        QVERIFY(rtf.contains("zahlora-cli replay --from "));
        QVERIFY(Dialogs::shown().contains(QStringLiteral("open url:  | ") + QUrl::fromLocalFile(report).toString()));
        // Row 1 holds the last replayed draw: the one before the newest.
        QVERIFY(!child<QLineEdit>(sheet::fieldName(0, 0))->text().isEmpty());
    }

    void filterCostWritesItsReport()
    {
        choose(QDate(2025, 12, 31));
        // The filter-cost analysis runs on a worker, so running() is true right after the click.
        child<QPushButton>("FilterCostButton")->click();
        QVERIFY(page().running());
        page().waitForAnalysis();
        const QString report = homeFile(AnalysisPage::filterReportName());
        const QStringList lines = reportLines(report);
        QVERIFY2(lines.size() > 5, qPrintable(Dialogs::shown().join(QLatin1Char('\n'))));
        QVERIFY(lines.last().startsWith(QStringLiteral("zahlora-cli filter-cost ")));
        QVERIFY(Dialogs::shown().contains(QStringLiteral("open url:  | ") + QUrl::fromLocalFile(report).toString()));
    }

    // The shares beside the filters on the "Berechnung" page follow every change, as the core
    // counts them for the same parameters, window and draw file.
    void liveSharesFollowTheControls()
    {
        // With language 0 the labels are expected in German, matching the "de" that expectedShare
        // always formats with.
        m_window->languages().select(0);
        choose(QDate(2025, 12, 31));
        // Showing TabSheet6 starts the count; QTRY waits for the worker's result to reach the
        // labels.
        QSignalSpy shown(&m_window->parameterPage(), &ParameterPage::filterCostShown);
        child<QTabWidget>("PageControl1")->setCurrentWidget(child<QWidget>("TabSheet6"));
        QTRY_VERIFY(!shown.isEmpty());
        QCOMPARE(child<QLabel>("FilterCostCheckBox9")->text(), expectedShare(QStringLiteral("CheckBox9")));
        QVERIFY(child<QLabel>("FilterCostCheckBox29")->text().isEmpty());   // off as designed
        const QString total = child<QLabel>("FilterCostTotal")->text();
        QCOMPARE(total, expectedTotal());

        // A new value for UpDown6 changes the parameters, so the total must change as well.
        child<QSpinBox>("UpDown6")->setValue(6);
        QTRY_COMPARE(child<QLabel>("FilterCostCheckBox9")->text(), expectedShare(QStringLiteral("CheckBox9")));
        QTRY_COMPARE(child<QLabel>("FilterCostTotal")->text(), expectedTotal());
        QVERIFY(child<QLabel>("FilterCostTotal")->text() != total);

        child<QCheckBox>("CheckBox29")->setChecked(true);
        QTRY_COMPARE(child<QLabel>("FilterCostCheckBox29")->text(), QStringLiteral("verwirft 86,4 % aller Kombinationen"));
        // A filter switched off shows no share.
        child<QCheckBox>("CheckBox9")->setChecked(false);
        QTRY_VERIFY(child<QLabel>("FilterCostCheckBox9")->text().isEmpty());
        QTRY_COMPARE(child<QLabel>("FilterCostTotal")->text(), expectedTotal());

        // In the chosen language.
        m_window->languages().select(1);
        QTRY_VERIFY(child<QLabel>("FilterCostCheckBox29")->text().startsWith(QStringLiteral("rejects ")));
        QTRY_VERIFY(child<QLabel>("FilterCostTotal")->text().startsWith(QStringLiteral("Your filters leave ")));
    }

    // A click on a share opens the report of the past draws.
    // A row too narrow for the sentence shows the share alone; the label's text, which a screen
    // reader reads, stays the sentence, and a layout may shrink the label to the share.
    void narrowRowShowsTheShareAlone()
    {
        const QString sentence = QStringLiteral("verwirft 24,4 % aller Kombinationen");
        // In German the brief form uses a decimal comma and a no-break space before the percent
        // sign.
        const QString brief = analysis::liveShareBrief(1987395, QStringLiteral("de"));
        QCOMPARE(brief, QStringLiteral("24,4\u00A0%"));
        ShareLabel label;
        label.setShare(sentence, brief);
        // The minimum size hint is narrower than the size hint, so a layout may give the label
        // only room for the brief form.
        QVERIFY(label.minimumSizeHint().width() < label.sizeHint().width());
        label.resize(label.sizeHint());
        QCOMPARE(label.shown(), sentence);
        label.resize(label.minimumSizeHint());
        QCOMPARE(label.shown(), brief);
        QCOMPARE(label.text(), sentence);
        // Empty texts clear what the label shows.
        label.setShare(QString(), QString());
        QCOMPARE(label.shown(), QString());
    }

    void clickOnAShareOpensTheReport()
    {
        choose(QDate(2025, 12, 31));
        child<QTabWidget>("PageControl1")->setCurrentWidget(child<QWidget>("TabSheet6"));
        auto *share = child<QLabel>("FilterCostCheckBox18");
        QTRY_VERIFY(!share->text().isEmpty());
        // A click on the share label starts the filter-cost analysis, as the report button does.
        QTest::mouseClick(share, Qt::LeftButton);
        QVERIFY(page().running());
        page().waitForAnalysis();
        QVERIFY(reportLines(homeFile(AnalysisPage::filterReportName())).last().startsWith(QStringLiteral("zahlora-cli filter-cost ")));
    }

private:
    // Builds the input the page's live count gets: the draw file's records, the dates of both
    // pickers, the weekdays, parameters and messages. An unreadable draw file gives no records,
    // and each call reads the controls as they are now.
    analysis::LiveFilterCost expectedLive() const
    {
        analysis::FilterCostInput in;
        in.records = DrawFile(homeFile(QStringLiteral("ZahlenAU.dat"))).readAll().value_or(QVector<DrawRecord>());
        in.windowStart = child<QDateEdit>("DateTimePicker2")->date();
        in.windowEnd = child<QDateEdit>("DateTimePicker1")->date();
        in.days = windowContext().weekdays();
        in.parameters = m_window->parameterPage().parameters();
        in.messages = windowContext().messages();
        return analysis::runLiveFilterCost(in);
    }
    // Empty when no check names that control.
    QString expectedShare(const QString &control) const
    {
        for (const analysis::LiveCheck &c : expectedLive().checks)
            if (c.control == control)
                return analysis::liveShareText(c.rejected, windowContext().messages(), QStringLiteral("de"));
        return {};
    }
    QString expectedTotal() const
    {
        // The total is formatted in the code of the selected language, while shares always use
        // "de".
        const QString code = QLatin1String(language::languages[m_window->languages().index()].code);
        return analysis::liveSurvivorsText(expectedLive().surviving, windowContext().messages(), code);
    }
    const MainContext &windowContext() const { return m_window->context(); }
};

// QTEST_MAIN creates the application and runs every private slot of AnalysisTest, with init and
// cleanup around each one.
QTEST_MAIN(AnalysisTest)
#include "analysis_ui_test.moc"

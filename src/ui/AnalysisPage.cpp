/*
 * Runs the three analyses of the window. The backtest and the filter cost run on a QtConcurrent
 * worker. A QFutureWatcher watches each one, and its finished signal lands in finishBacktest or
 * finishFilterCost on the window's thread. The replay runs inline. Each start reads the controls
 * through values(), loads the draw file and builds its input, and any failure shows an error box
 * and ends the start. For worker runs, beginRun and endRun bracket the busy state of the buttons,
 * the progress bar and the stop button. The worker gets Hooks that point at the atomic stop flag
 * and queue its progress reports back to showProgress.
 */
#include "AnalysisPage.h"

#include "ComputationController.h"
#include "Dialogs.h"
#include "DrawNavigator.h"
#include "Languages.h"
#include "MainContext.h"
#include "ParameterPage.h"
#include "ReportNotice.h"
#include "SheetPage.h"
#include "SheetUndo.h"
#include "StatisticsChart.h"
#include "StatisticsPage.h"
#include "ui_LottoZahlen.h"

#include "i18n/LanguageFiles.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using namespace zahlora;
using namespace zahlora::analysis;

namespace {

// A hit question of the replay as the window asks it: a Yes/Yes to all/No box. After "Yes to
// all" no further hit of this replay is asked.
std::function<bool(const HitQuestion &)> hitBox(QWidget *parent)
{
    // The flag is shared by every copy of the lambda, so "Yes to all" lasts for this one replay; a
    // new hitBox call starts again from false.
    auto toAll = std::make_shared<bool>(false);
    return [parent, toAll](const HitQuestion &q) {
        if (*toAll)
            return true;
        // Yes and Yes to all both answer true and only No answers false; after Yes to all the next
        // questions return true without a box.
        const Dialogs::Answer answer = Dialogs::questionWithYesToAll(parent, q.caption, q.text);
        *toAll = answer == Dialogs::Answer::YesToAll;
        return answer != Dialogs::Answer::No;
    };
}

} // namespace

AnalysisPage::AnalysisPage(MainContext &context, SheetPage &sheet, ParameterPage &parameters,
                           StatisticsPage &statistics, DrawNavigator &draws, ComputationController &computation,
                           const Languages &languages, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sheet(sheet)
    , m_parameters(parameters)
    , m_statistics(statistics)
    , m_draws(draws)
    , m_computation(computation)
    , m_languages(languages)
    , m_progress(new QProgressBar)
    , m_stopButton(new QPushButton)
{
    m_progress->setObjectName(QStringLiteral("AnalysisProgress"));
    // Shows the value over the maximum, for example "12 / 40"; a range of 0 to 0 shows Qt's busy
    // bar instead.
    m_progress->setFormat(QStringLiteral("%v / %m"));
    m_progress->setMaximumWidth(240);
    // No object name: the caption comes from the message table when a run starts, not from the
    // language files.
    m_stopButton->setText(QStringLiteral("Stop"));
    // The bar and the button are placed in a status bar only when the context's window is a
    // QMainWindow.
    if (auto *window = qobject_cast<QMainWindow *>(m_context.window())) {
        window->statusBar()->addPermanentWidget(m_progress);
        window->statusBar()->addPermanentWidget(m_stopButton);
    }
    m_progress->hide();
    m_stopButton->hide();
    connect(m_stopButton, &QPushButton::clicked, this, &AnalysisPage::stop);
    // A QFutureWatcher delivers finished on this object's thread, so the finish handlers may touch
    // the widgets.
    connect(&m_backtest, &QFutureWatcherBase::finished, this, &AnalysisPage::finishBacktest);
    connect(&m_filterCost, &QFutureWatcherBase::finished, this, &AnalysisPage::finishFilterCost);
}

AnalysisPage::~AnalysisPage()
{
    // A running analysis reports to the window: stop it and let it end first.
    m_stopRequested = true;
    m_backtest.waitForFinished();
    m_filterCost.waitForFinished();
}

Hooks AnalysisPage::workerHooks()
{
    Hooks hooks;
    // The worker holds a pointer into this object, which is why the destructor and stopAndWait
    // wait for both watchers.
    hooks.stop = &m_stopRequested;
    hooks.progress = [this](const Progress &progress) {
        // The report is copied into the queued call, so showProgress runs later on this object's
        // thread with its own copy.
        QMetaObject::invokeMethod(this, [this, progress] { showProgress(progress); }, Qt::QueuedConnection);
    };
    return hooks;
}

AnalysisValues AnalysisPage::values() const
{
    Ui::TForm1 &form = m_context.form();
    AnalysisValues values;
    // Callers that move the chosen draw first put back the date they read before, because this
    // reads the picker as it is now.
    values.chosenDate = form.DateTimePicker1->date();
    values.windowStart = form.DateTimePicker2->date();
    values.days = m_context.weekdays();
    values.parameters = m_parameters.parameters();
    values.sheet = m_sheet.tipSheet();
    values.onlyAfterThree = form.CheckBox31->isChecked();
    values.today = m_context.today();
    values.random = m_computation.random();
    values.messages = m_context.messages();
    values.languageCode = languageCode();
    return values;
}

std::optional<LoadedDrawFile> AnalysisPage::loadHistory() const
{
    QString error;
    auto file = loadDrawFile(m_context.drawFilePath(), &error, m_context.messages());
    if (!file)
        Dialogs::error(m_context.window(), error);
    return file;
}

QString AnalysisPage::languageCode() const
{
    const int index = m_languages.index();
    // Any index outside the language table falls back to "de", for example -1 or languageCount.
    return index >= 0 && index < language::languageCount ? QLatin1String(language::languages[index].code)
                                                          : QStringLiteral("de");
}

void AnalysisPage::beginRun(int expected)
{
    Ui::TForm1 &form = m_context.form();
    m_running = true;
    // Cleared so that a stop asked during an earlier run does not end this one at once.
    m_stopRequested = false;
    // The same buttons and the Berechnen1 action are enabled again in endRun, so the two lists
    // must stay alike.
    for (QPushButton *b : {form.BitBtn9, form.BitBtn19, form.FilterCostButton, form.BitBtn4})
        b->setEnabled(false);
    form.Berechnen1->setEnabled(false);
    // The undo history stays busy for the whole run and is released in endRun.
    m_sheet.undo().setBusy(true);
    const QString stopCaption = m_context.messages().message(16);
    // An empty message falls back to the built-in caption.
    m_stopButton->setText(stopCaption.isEmpty() ? QStringLiteral("Stop") : stopCaption);
    m_stopButton->setEnabled(true);
    // No count known yet (the filter cost): a busy bar.
    m_progress->setRange(0, qMax(0, expected));
    m_progress->setValue(0);
    m_progress->show();
    m_stopButton->show();
    m_context.window()->setCursor(Qt::BusyCursor);
}

void AnalysisPage::endRun()
{
    Ui::TForm1 &form = m_context.form();
    m_progress->hide();
    m_stopButton->hide();
    for (QPushButton *b : {form.BitBtn9, form.BitBtn19, form.FilterCostButton, form.BitBtn4})
        b->setEnabled(true);
    form.Berechnen1->setEnabled(true);
    m_sheet.undo().setBusy(false);
    m_context.window()->unsetCursor();
    // Cleared last: any progress report still queued is then dropped by showProgress, and
    // waitForAnalysis returns.
    m_running = false;
}

void AnalysisPage::stop()
{
    if (!m_running)
        return;
    // Only the flag is set; the run ends when the worker returns and its finish handler runs. The
    // disabled button shows that the request was taken.
    m_stopRequested = true;
    m_stopButton->setEnabled(false);
}

void AnalysisPage::stopAndWait()
{
    if (!m_running)
        return;
    // Read before stopping, because after the waits the watcher no longer runs. CheckBox20 is put
    // back here at once so that the settings saved next see it.
    const bool backtest = m_backtest.isRunning();
    stop();
    m_backtest.waitForFinished();
    m_filterCost.waitForFinished();
    if (backtest)
        m_context.form().CheckBox20->setChecked(m_poolDialogWasOn);
}

void AnalysisPage::showProgress(const Progress &progress)
{
    if (!m_running)
        return;
    // A report without a count keeps the range. The value is clamped, so 45 rounds done of 40
    // shows 40.
    if (progress.roundsExpected > 0) {
        m_progress->setRange(0, progress.roundsExpected);
        m_progress->setValue(qMin(progress.roundsDone, progress.roundsExpected));
    }
    // An empty panel text leaves that status panel as it was.
    if (!progress.statusPanel0.isEmpty())
        m_context.setStatusText(0, progress.statusPanel0);
    if (!progress.statusPanel1.isEmpty())
        m_context.setStatusText(1, progress.statusPanel1);
    emit progressShown(progress.roundsDone, progress.roundsExpected);
}

void AnalysisPage::writeAndOpen(const QString &name, const QByteArray &bytes)
{
    // The path is readerFolder followed directly by the name.
    const QString path = m_context.readerFolder() + name;
    QString error;
    if (!writeReportFile(path, bytes, &error, m_context.messages())) {
        Dialogs::error(m_context.window(), error);
        return;
    }
    m_context.reports().written(path);
}

// ---------------------------------------------------------------------------------------------
// The parameter backtest

void AnalysisPage::startBacktest()
{
    // One analysis at a time, and none while the main computation runs.
    if (m_running || m_computation.running())
        return;
    Ui::TForm1 &form = m_context.form();
    QWidget *window = m_context.window();

    // The backtest starts from the date as chosen; then the first draw on or after it becomes
    // current, and the seed is asked.
    const QDate chosen = form.DateTimePicker1->date();
    m_draws.showDrawOfChosenDate();
    AnalysisValues values = this->values();
    // showDrawOfChosenDate may have moved the picker to a draw date, so the date chosen by the
    // user is restored in the values.
    values.chosenDate = chosen;
    const TextQuestion question = seedQuestion(values.messages, values.random);
    values.seed = Dialogs::input(window, question.caption, question.prompt, question.proposal);

    // The seed is asked before the file is loaded, so a failed load discards the answer.
    const auto file = loadHistory();
    if (!file)
        return;
    QString error;
    auto input = backtestInput(*file, values, &error);
    if (!input) {
        Dialogs::error(window, error);
        return;
    }

    // No computation of the backtest stops for the number-pool dialog.
    m_poolDialogWasOn = form.CheckBox20->isChecked();
    // Put back in finishBacktest, or in stopAndWait when the window closes first.
    form.CheckBox20->setChecked(false);

    // The rounds are planned on the worker too: its first report brings their number. What the
    // last round leaves on the sheet is one step of the undo history.
    m_sheet.undo().begin(SheetUndo::Action::Backtest);
    beginRun(0);
    Hooks hooks = workerHooks();
    // The input is moved into the worker and the values and hooks are copied. The answers object
    // is built on the worker and lives only for the run, and hooks.questions points at it.
    m_backtest.setFuture(QtConcurrent::run([input = std::move(*input), hooks, values]() mutable {
        ValueAnswers answers(values);
        hooks.questions = &answers;
        return analysis::runBacktest(input, hooks);
    }));
}

void AnalysisPage::finishBacktest()
{
    const BacktestResult result = m_backtest.result();
    Ui::TForm1 &form = m_context.form();
    form.CheckBox20->setChecked(m_poolDialogWasOn);
    endRun();
    switch (result.outcome) {
    case BacktestResult::Outcome::Stopped:
        // Every outcome ends the undo step opened in startBacktest, so the history never stays
        // open.
        m_sheet.undo().end();
        break;
    case BacktestResult::Outcome::Refused:
    case BacktestResult::Outcome::Failed:
        m_sheet.undo().end();
        Dialogs::error(m_context.window(), result.error);
        break;
    case BacktestResult::Outcome::Finished:
        // The window as the last round leaves it: its tips, its chart, the newest draw current
        // and the sheet evaluated against it.
        m_computation.random() = result.random;
        m_sheet.setFieldTexts(result.sheet);
        if (result.chart)
            m_statistics.chart()->show(*result.chart);
        if (result.endDate.isValid())
            form.DateTimePicker1->setDate(result.endDate);
        // Shown after the picker takes the end date, so the newest draw of the run becomes
        // current.
        m_draws.showDrawOfChosenDate();
        m_sheet.undo().end();
        m_context.setStatusText(0, result.computationStatus);
        m_context.setStatusText(1, result.seedStatus);
        writeAndOpen(backtestReportName(), plainTextReport(result.report));
        break;
    }
    emit analysisFinished();
}

// ---------------------------------------------------------------------------------------------
// The history replay

void AnalysisPage::runReplay()
{
    if (m_running || m_computation.running())
        return;
    Ui::TForm1 &form = m_context.form();
    QWidget *window = m_context.window();

    const QDate chosen = form.DateTimePicker1->date();
    m_draws.showDrawOfChosenDate();
    // The replay's result is shown on TabSheet1, so that page is brought forward first.
    m_context.showPage(form.TabSheet1);
    AnalysisValues values = this->values();
    values.chosenDate = chosen;

    const auto file = loadHistory();
    if (!file)
        return;
    const TextQuestion question = thresholdQuestion(values.messages);
    values.threshold = Dialogs::input(window, question.caption, question.prompt, question.proposal);
    QString error;
    const auto input = replayInput(*file, values, &error);
    if (!input) {
        Dialogs::error(window, error);
        return;
    }

    // About ten milliseconds over the whole history: the hit questions are asked right here.
    ValueAnswers answers(values, hitBox(window));
    Hooks hooks;
    hooks.questions = &answers;
    window->setCursor(Qt::BusyCursor);
    const ReplayResult result = analysis::runReplay(*input, hooks);
    window->unsetCursor();

    // Refused and Stopped return before any change, so they leave no undo step and emit no
    // analysisFinished.
    switch (result.outcome) {
    case ReplayResult::Outcome::Refused:
        Dialogs::error(window, result.error);
        return;
    case ReplayResult::Outcome::Stopped:
        return;
    case ReplayResult::Outcome::Declined:
    case ReplayResult::Outcome::Finished:
        break;
    }
    // What the replay leaves on the sheet is one step of the undo history.
    m_sheet.undo().begin(SheetUndo::Action::Replay);
    // The sheet, the current draw and the chart as the replay left them: at a "No" the comparison
    // draw of that question is current, else the newest draw.
    m_sheet.setFieldTexts(result.sheet);
    // An empty series clears the chart.
    m_statistics.chart()->show(Series{});
    if (result.outcome == ReplayResult::Outcome::Declined && !result.hits.isEmpty()) {
        const int index = result.hits.last().earlierIndex;
        // The index is checked against the records; one out of range shows no draw, but the sheet
        // is still evaluated.
        if (index >= 0 && index < input->records.size())
            m_draws.showFoundDraw(input->records.at(index), index);
        m_sheet.evaluate();
    } else {
        if (result.endDate.isValid())
            form.DateTimePicker1->setDate(result.endDate);
        m_draws.showDrawOfChosenDate();
    }
    m_sheet.undo().end();
    m_context.setStatusText(0, result.statusPanel0);
    m_context.setStatusText(1, result.statusPanel1);
    // Only a finished replay writes its report; a declined one changes the sheet but writes none.
    if (result.outcome == ReplayResult::Outcome::Finished)
        writeAndOpen(replayReportName(), richTextReport(result.report));
    emit analysisFinished();
}

// ---------------------------------------------------------------------------------------------
// What each filter costs

void AnalysisPage::startFilterCost()
{
    if (m_running || m_computation.running())
        return;
    const AnalysisValues values = this->values();
    const auto file = loadHistory();
    if (!file)
        return;
    QString error;
    auto input = filterCostInput(*file, values, &error);
    if (!input) {
        Dialogs::error(m_context.window(), error);
        return;
    }

    // The count is unknown until the worker's first report, so the bar starts busy.
    beginRun(0);
    const Hooks hooks = workerHooks();
    m_filterCost.setFuture(
        QtConcurrent::run([input = std::move(*input), hooks] { return analysis::runFilterCost(input, hooks); }));
}

void AnalysisPage::finishFilterCost()
{
    const FilterCostResult result = m_filterCost.result();
    endRun();
    switch (result.outcome) {
    case FilterCostResult::Outcome::Stopped:
        break;
    case FilterCostResult::Outcome::Refused:
        Dialogs::error(m_context.window(), result.error);
        break;
    case FilterCostResult::Outcome::Finished:
        writeAndOpen(filterReportName(), plainTextReport(result.report));
        break;
    }
    emit analysisFinished();
}

void AnalysisPage::waitForAnalysis()
{
    // Each pass handles events for up to 20 ms. The loop ends when a finish handler, delivered as
    // an event, calls endRun; with no run going it returns at once.
    while (m_running)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

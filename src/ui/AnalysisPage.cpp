#include "AnalysisPage.h"

#include "ComputationController.h"
#include "Dialogs.h"
#include "DrawNavigator.h"
#include "Languages.h"
#include "MainContext.h"
#include "ParameterPage.h"
#include "SheetPage.h"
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

using namespace zahlora;
using namespace zahlora::analysis;

namespace {

// The window's answers for an analysis on its own thread: input boxes and Yes/No boxes.
class WindowQuestions final : public Questions
{
public:
    explicit WindowQuestions(QWidget *parent) : m_parent(parent) {}

    std::optional<QString> askSeed(const TextQuestion &q) override { return ask(q); }
    std::optional<QString> askThreshold(const TextQuestion &q) override { return ask(q); }
    bool confirmHit(const HitQuestion &q) override
    {
        return Dialogs::question(m_parent, q.caption, q.text) == Dialogs::Answer::Yes;
    }

private:
    std::optional<QString> ask(const TextQuestion &q)
    {
        return Dialogs::input(m_parent, q.caption, q.prompt, q.proposal);
    }

    QWidget *m_parent;
};

// The seed of the backtest, asked before the worker starts: the worker takes it from here.
class AnsweredSeed final : public Questions
{
public:
    explicit AnsweredSeed(std::optional<QString> seed) : m_seed(std::move(seed)) {}
    std::optional<QString> askSeed(const TextQuestion &) override { return m_seed; }
    std::optional<QString> askThreshold(const TextQuestion &) override { return std::nullopt; }
    bool confirmHit(const HitQuestion &) override { return true; }

private:
    std::optional<QString> m_seed;
};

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
    m_progress->setFormat(QStringLiteral("%v / %m"));
    m_progress->setMaximumWidth(240);
    // No object name: the caption comes from the message table when a run starts, not from the
    // language files.
    m_stopButton->setText(QStringLiteral("Stop"));
    if (auto *window = qobject_cast<QMainWindow *>(m_context.window())) {
        window->statusBar()->addPermanentWidget(m_progress);
        window->statusBar()->addPermanentWidget(m_stopButton);
    }
    m_progress->hide();
    m_stopButton->hide();
    connect(m_stopButton, &QPushButton::clicked, this, &AnalysisPage::stop);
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
    hooks.stop = &m_stopRequested;
    hooks.progress = [this](const Progress &progress) {
        QMetaObject::invokeMethod(this, [this, progress] { showProgress(progress); }, Qt::QueuedConnection);
    };
    return hooks;
}

QString AnalysisPage::languageCode() const
{
    const int index = m_languages.index();
    return index >= 0 && index < language::languageCount ? QLatin1String(language::languages[index].code)
                                                          : QStringLiteral("de");
}

void AnalysisPage::beginRun(int expected)
{
    Ui::TForm1 &form = m_context.form();
    m_running = true;
    m_stopRequested = false;
    for (QPushButton *b : {form.BitBtn9, form.BitBtn19, form.FilterCostButton, form.BitBtn4})
        b->setEnabled(false);
    form.Berechnen1->setEnabled(false);
    const QString stopCaption = m_context.messages().message(16);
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
    m_context.window()->unsetCursor();
    m_running = false;
}

void AnalysisPage::stop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    m_stopButton->setEnabled(false);
}

void AnalysisPage::stopAndWait()
{
    if (!m_running)
        return;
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
    if (progress.roundsExpected > 0) {
        m_progress->setRange(0, progress.roundsExpected);
        m_progress->setValue(qMin(progress.roundsDone, progress.roundsExpected));
    }
    if (!progress.statusPanel0.isEmpty())
        m_context.setStatusText(0, progress.statusPanel0);
    if (!progress.statusPanel1.isEmpty())
        m_context.setStatusText(1, progress.statusPanel1);
    emit progressShown(progress.roundsDone, progress.roundsExpected);
}

void AnalysisPage::writeAndOpen(const QString &name, const QByteArray &bytes)
{
    const QString path = m_context.home() + name;
    QString error;
    if (!writeReportFile(path, bytes, &error, m_context.messages())) {
        Dialogs::error(m_context.window(), error);
        return;
    }
    Dialogs::openUrl(QUrl::fromLocalFile(path));
}

// ---------------------------------------------------------------------------------------------
// The parameter backtest

void AnalysisPage::startBacktest()
{
    if (m_running || m_computation.running())
        return;
    Ui::TForm1 &form = m_context.form();
    QWidget *window = m_context.window();

    // The first draw on or after the chosen date becomes current; the backtest starts there.
    m_draws.showDrawOfChosenDate();

    const MessageTable messages = m_context.messages();
    const TextQuestion question = seedQuestion(messages, m_computation.random());
    const std::optional<QString> seed = Dialogs::input(window, question.caption, question.prompt, question.proposal);

    QString error;
    auto file = loadDrawFile(m_context.drawFilePath(), &error, m_context.messages());
    if (!file) {
        Dialogs::error(window, error);
        return;
    }

    BacktestInput input;
    input.records = std::move(file->records);
    input.drawFileFingerprint = file->fingerprint;
    input.chosenDate = form.DateTimePicker1->date();
    input.windowStart = form.DateTimePicker2->date();
    input.days = m_context.weekdays();
    input.parameters = m_parameters.parameters();
    input.sheet = m_sheet.tipSheet();
    input.random = m_computation.random();
    input.onlyAfterThree = form.CheckBox31->isChecked();
    input.today = m_context.today();
    input.messages = messages;
    input.languageCode = languageCode();

    // No computation of the backtest stops for the number-pool dialog.
    m_poolDialogWasOn = form.CheckBox20->isChecked();
    form.CheckBox20->setChecked(false);

    beginRun(backtestRounds(input.records, input.chosenDate, input.days, input.today));
    Hooks hooks = workerHooks();
    m_backtest.setFuture(QtConcurrent::run([input = std::move(input), hooks, seed]() mutable {
        AnsweredSeed answer(seed);
        hooks.questions = &answer;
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
        break;
    case BacktestResult::Outcome::Refused:
    case BacktestResult::Outcome::Failed:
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
        m_draws.showDrawOfChosenDate();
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

    m_draws.showDrawOfChosenDate();
    m_context.showPage(form.TabSheet1);

    QString error;
    auto file = loadDrawFile(m_context.drawFilePath(), &error, m_context.messages());
    if (!file) {
        Dialogs::error(window, error);
        return;
    }
    ReplayInput input;
    input.records = std::move(file->records);
    input.drawFileFingerprint = file->fingerprint;
    input.chosenDate = form.DateTimePicker1->date();
    input.windowStart = form.DateTimePicker2->date();
    input.days = m_context.weekdays();
    input.sheet = m_sheet.tipSheet();
    input.messages = m_context.messages();
    input.languageCode = languageCode();

    // About ten milliseconds over the whole history: the questions are asked right here.
    WindowQuestions questions(window);
    Hooks hooks;
    hooks.questions = &questions;
    window->setCursor(Qt::BusyCursor);
    const ReplayResult result = analysis::runReplay(input, hooks);
    window->unsetCursor();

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
    // The sheet, the current draw and the chart as the replay left them: at a "No" the comparison
    // draw of that question is current, else the newest draw.
    m_sheet.setFieldTexts(result.sheet);
    m_statistics.chart()->show(Series{});
    if (result.outcome == ReplayResult::Outcome::Declined && !result.hits.isEmpty()) {
        const int index = result.hits.last().earlierIndex;
        if (index >= 0 && index < input.records.size())
            m_draws.showFoundDraw(input.records.at(index), index);
        m_sheet.evaluate();
    } else {
        if (result.endDate.isValid())
            form.DateTimePicker1->setDate(result.endDate);
        m_draws.showDrawOfChosenDate();
    }
    m_context.setStatusText(0, result.statusPanel0);
    m_context.setStatusText(1, result.statusPanel1);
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
    Ui::TForm1 &form = m_context.form();
    QString error;
    auto file = loadDrawFile(m_context.drawFilePath(), &error, m_context.messages());
    if (!file) {
        Dialogs::error(m_context.window(), error);
        return;
    }
    FilterCostInput input;
    input.records = std::move(file->records);
    input.drawFileFingerprint = file->fingerprint;
    input.windowStart = form.DateTimePicker2->date();
    input.windowEnd = form.DateTimePicker1->date();
    input.days = m_context.weekdays();
    input.parameters = m_parameters.parameters();
    input.messages = m_context.messages();
    input.languageCode = languageCode();

    beginRun(0);
    const Hooks hooks = workerHooks();
    m_filterCost.setFuture(
        QtConcurrent::run([input = std::move(input), hooks] { return analysis::runFilterCost(input, hooks); }));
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
    while (m_running)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

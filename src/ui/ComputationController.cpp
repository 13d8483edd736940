#include "ComputationController.h"

#include "Dialogs.h"
#include "DrawNavigator.h"
#include "MainContext.h"
#include "ParameterPage.h"
#include "SheetPage.h"
#include "SheetUndo.h"
#include "StatisticsChart.h"
#include "StatisticsPage.h"
#include "Zahlenwahl.h"
#include "ui_LottoZahlen.h"

#include "generation/LuckyNumber.h"
#include "i18n/MessageIndex.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

using namespace zahlora;

ComputationController::ComputationController(MainContext &context, SheetPage &sheet, ParameterPage &parameters,
                                             StatisticsPage &statistics, DrawNavigator &draws, Zahlenwahl &poolDialog,
                                             QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sheet(sheet)
    , m_parameters(parameters)
    , m_statistics(statistics)
    , m_draws(draws)
    , m_poolDialog(poolDialog)
    , m_candidateTimer(new QTimer(this))
{
    connect(&m_computation, &QFutureWatcher<ComputationResult>::finished, this, &ComputationController::finishComputation);
    m_candidateTimer->setInterval(40);
    connect(m_candidateTimer, &QTimer::timeout, this, &ComputationController::showLatestCandidate);
}

ComputationController::~ComputationController()
{
    // A computation still running reports to the window: stop it and let it end first.
    m_stopRequested = true;
    m_computation.waitForFinished();
}

void ComputationController::startOrStopComputation()
{
    if (m_running)
        stopComputation();
    else
        startComputation();
}

void ComputationController::stopComputation()
{
    // The running computation sees the request before its next candidate.
    m_stopRequested = true;
    m_context.form().BitBtn4->setText(m_idleCaption);
}

void ComputationController::startComputation()
{
    const QString stopCaption = m_context.messages().message(16);
    // The computation is one step of the sheet's undo history; what was typed before is one of
    // its own. A locked row that is not complete is refused by the computation, in the language
    // chosen, before anything changes.
    m_sheet.undo().begin(SheetUndo::Action::Compute);
    const TipSheet sheet = m_sheet.tipSheet();
    const auto records = m_context.readHistory();
    if (!records) {
        m_sheet.undo().restore();
        return;
    }

    Ui::TForm1 &form = m_context.form();
    ComputationInput input;
    input.records = *records;
    input.endDate = form.DateTimePicker1->date();
    input.startDate = form.DateTimePicker2->date();
    input.days = m_context.weekdays();
    input.parameters = m_parameters.parameters();
    input.sheet = sheet;
    input.random = m_random;
    m_seedAtStart = m_random.seed();
    m_seedSetDuringRun = false;
    input.messages = m_context.messages();
    m_candidateMessages = input.messages;

    // The button goes back to the caption of the current language when the computation ends.
    m_idleCaption = form.BitBtn4->text();
    form.BitBtn4->setText(stopCaption.isEmpty() ? QStringLiteral("Stop") : stopCaption);
    m_sheet.setEvaluating(false);
    m_parameters.setRunLimit(input.parameters.runLimit());
    m_running = true;
    m_stopRequested = false;
    m_sheet.undo().setBusy(true);
    m_sheet.clearUnlockedRows();
    m_context.window()->setCursor(Qt::BusyCursor);
    m_candidateTimer->start();

    ComputationHooks hooks;
    hooks.stop = &m_stopRequested;
    hooks.progress = [this](const ComputationProgress &progress) {
        if (progress.kind == ComputationProgress::Kind::Candidate) {
            // Candidates come far faster than a screen can show them: keep the latest only.
            QMutexLocker lock(&m_candidateMutex);
            m_latestCandidate = candidateStatusText(progress.row, progress.numbers, progress.sum, m_candidateMessages);
            m_candidateShown = false;
            return;
        }
        QMetaObject::invokeMethod(this, [this, progress] { showProgress(progress); }, Qt::QueuedConnection);
    };
    hooks.poolDialog = [this](const NumberList &shown) {
        PoolDialogAnswer answer;
        QMetaObject::invokeMethod(this, [&] { answer = askPool(shown); }, Qt::BlockingQueuedConnection);
        return answer;
    };
    m_computation.setFuture(QtConcurrent::run([input = std::move(input), hooks] { return runComputation(input, hooks); }));
}

void ComputationController::showLatestCandidate()
{
    QMutexLocker lock(&m_candidateMutex);
    if (m_candidateShown)
        return;
    m_candidateShown = true;
    m_context.showNotice(m_latestCandidate);
}

void ComputationController::showProgress(const ComputationProgress &progress)
{
    switch (progress.kind) {
    case ComputationProgress::Kind::Status:
        m_context.showNotice(progress.status);
        if (progress.status == computation::drawingStatus(m_candidateMessages))
            m_context.showPage(m_context.form().TabSheet1);
        break;
    case ComputationProgress::Kind::RowFinished:
        m_sheet.writeRow(progress.row - 1, progress.numbers);
        if (!progress.locked)
            m_sheet.setRowSum(progress.row - 1, progress.sum);
        break;
    case ComputationProgress::Kind::Candidate:
        break;
    }
}

PoolDialogAnswer ComputationController::askPool(const NumberList &shown)
{
    QWidget *window = m_context.window();
    m_context.showPage(m_context.form().TabSheet1);
    window->unsetCursor();
    const PoolDialogAnswer answer = m_poolDialog.showPool(shown);
    window->setCursor(Qt::BusyCursor);
    return answer;
}

void ComputationController::finishComputation()
{
    const ComputationResult result = m_computation.result();
    m_candidateTimer->stop();
    m_context.window()->unsetCursor();
    // The run worked on a copy of the generator. A seed the user set meanwhile (the lucky
    // number, the editor's random picks) is kept and takes effect in the next run.
    if (!m_seedSetDuringRun && m_random.seed() == m_seedAtStart)
        m_random = result.random;
    m_context.form().BitBtn4->setText(m_idleCaption);
    m_sheet.setEvaluating(true);
    m_sheet.undo().setBusy(false);
    switch (result.outcome) {
    case ComputationResult::Outcome::Refused:
        // Nothing was computed: the sheet is as it was, colours and hits included.
        m_sheet.undo().restore();
        Dialogs::error(m_context.window(), result.error);
        break;
    case ComputationResult::Outcome::Failed:
        // The rows written before the failure stay, as one step that Undo takes back.
        m_sheet.undo().end();
        Dialogs::error(m_context.window(), result.error);
        break;
    case ComputationResult::Outcome::Cancelled:
        // The number-pool dialog was cancelled: the sheet is exactly as it was before.
        m_sheet.undo().restore();
        break;
    case ComputationResult::Outcome::Finished:
        m_sheet.setFieldTexts(result.sheet);
        {
            QMutexLocker lock(&m_candidateMutex);
            m_candidateShown = true;
        }
        m_context.showNotice(result.status);
        if (result.chart)
            m_statistics.chart()->show(*result.chart);
        // The end date's draw is current again and the whole sheet is evaluated against it.
        m_draws.showDrawOfChosenDate();
        m_sheet.undo().end();
        break;
    }
    m_running = false;
    emit computationFinished();
}

void ComputationController::waitForComputation()
{
    while (m_running)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ComputationController::setLuckyNumber()
{
    const MessageTable m = m_context.messages();
    QWidget *window = m_context.window();
    const QString preset = luckynumber::preset(m_random);
    const auto answer = Dialogs::input(window, luckynumber::caption(m), luckynumber::prompt(m), preset);
    QString typed = answer.value_or(preset);
    // An answer that is no number is refused with a word and asked again with what was typed; a
    // cancel then leaves the generator as it was.
    while (!luckynumber::parse(typed)) {
        Dialogs::error(window, m.message(message::notANumber, QStringLiteral("„%1“ ist keine Zahl.")).arg(typed)
                                   + QLatin1Char(' ')
                                   + m.message(message::luckyNumberKept, QStringLiteral("Die Glückszahl bleibt, wie sie war.")));
        const auto again = Dialogs::input(window, luckynumber::caption(m), luckynumber::prompt(m), typed);
        if (!again)
            return;
        typed = *again;
    }
    const QString status = luckynumber::apply(m_random, typed, m);
    if (m_running)
        m_seedSetDuringRun = true;
    if (!status.isEmpty())
        m_context.showNotice(status);
}

void ComputationController::editRowInPoolDialog(int row)
{
    m_sheet.undo().begin(SheetUndo::Action::EditRow, row);
    const auto picked = m_poolDialog.TippEdit(row, m_sheet.rowTexts(row));
    if (picked) {
        m_sheet.fillRow(row, *picked);
        // The row shows its hits at once, as after leaving a field.
        if (m_sheet.evaluating())
            m_sheet.evaluate();
    }
    m_sheet.undo().end();
}

void ComputationController::retranslateCaption()
{
    // A language applied while the computation runs gives the button its idle caption in the
    // new language; the button keeps the stop caption until the run ends.
    if (!m_running || m_stopRequested)
        return;
    QPushButton *button = m_context.form().BitBtn4;
    m_idleCaption = button->text();
    const QString stopCaption = m_context.messages().message(16);
    button->setText(stopCaption.isEmpty() ? QStringLiteral("Stop") : stopCaption);
}

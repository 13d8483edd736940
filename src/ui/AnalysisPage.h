#pragma once

#include "analysis/AnalysisInput.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <atomic>
#include <optional>

class ComputationController;
class DrawNavigator;
class Languages;
class MainContext;
class ParameterPage;
class QProgressBar;
class QPushButton;
class SheetPage;
class StatisticsPage;

// The analyses of the "Datenbank" page: the parameter backtest (`BitBtn9`), the history replay
// (`BitBtn19`) and what each filter costs ("Filterwirkung"). The backtest and the filter cost run
// on a worker thread with a progress bar and a stop button in the status bar; the replay is fast
// and runs on the window's thread, where its questions are asked. Each writes its report into the
// program folder and opens it with the desktop.
class AnalysisPage : public QObject
{
    Q_OBJECT

public:
    AnalysisPage(MainContext &context, SheetPage &sheet, ParameterPage &parameters, StatisticsPage &statistics,
                 DrawNavigator &draws, ComputationController &computation, const Languages &languages,
                 QObject *parent = nullptr);
    ~AnalysisPage() override;

    // "Historische Analyse der Parameter": asks for the seed and starts the backtest.
    void startBacktest();
    // "Historische Analyse beginnend mit dem oben gewähltem Datum".
    void runReplay();
    // "Filterwirkung": the filter cost for the current parameters and statistics window.
    void startFilterCost();
    // Asks a running backtest or filter cost to end; it writes no report.
    void stop();
    // Stops a running analysis and waits for it, with CheckBox20 as it was before: the window
    // closes and its settings are saved.
    void stopAndWait();

    bool running() const { return m_running; }
    // Waits until a running analysis has ended and its result is shown (for tests).
    void waitForAnalysis();

    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *stopButton() const { return m_stopButton; }

    static QString backtestReportName() { return QStringLiteral("Test.txt"); }
    static QString replayReportName() { return QStringLiteral("Test.rtf"); }
    static QString filterReportName() { return QStringLiteral("Filter.txt"); }

signals:
    void analysisFinished();
    // Every progress report shown (rounds done, rounds expected).
    void progressShown(int done, int expected);

private:
    void beginRun(int expected);
    void endRun();
    void showProgress(const zahlora::analysis::Progress &progress);
    void finishBacktest();
    void finishFilterCost();
    // Writes a report into the program folder and opens it; a failure shows its own text.
    void writeAndOpen(const QString &name, const QByteArray &bytes);
    zahlora::analysis::Hooks workerHooks();
    // The values of the controls the analyses read, the chosen date as DateTimePicker1 shows it.
    zahlora::analysis::AnalysisValues values() const;
    // The draw file through the checked reader; an error box when it cannot be read.
    std::optional<zahlora::analysis::LoadedDrawFile> loadHistory() const;
    // The code of the language the messages are in, for the line that reproduces a report.
    QString languageCode() const;

    MainContext &m_context;
    SheetPage &m_sheet;
    ParameterPage &m_parameters;
    StatisticsPage &m_statistics;
    DrawNavigator &m_draws;
    ComputationController &m_computation;
    const Languages &m_languages;

    QProgressBar *m_progress;
    QPushButton *m_stopButton;

    bool m_running = false;
    bool m_poolDialogWasOn = false;       // CheckBox20 before the backtest
    std::atomic_bool m_stopRequested{false};
    QFutureWatcher<zahlora::analysis::BacktestResult> m_backtest;
    QFutureWatcher<zahlora::analysis::FilterCostResult> m_filterCost;
};

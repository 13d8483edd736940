#pragma once

#include "generation/CandidatePool.h"
#include "generation/ComputationRun.h"
#include "generation/Random.h"

#include <QFutureWatcher>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

class DrawNavigator;
class MainContext;
class ParameterPage;
class QTimer;
class SheetPage;
class StatisticsPage;
class Zahlenwahl;

// "Tipps berechnen": runs the computation of the core on a worker thread with the parameters,
// the sheet and the statistics window of the moment, shows its progress in the status bar, the
// number-pool dialog when asked for, and writes the rows as they are found. A second start
// while it runs stops it. Also the program's one random generator with the lucky number that
// seeds it, and the single-tip editor beside each row.
class ComputationController : public QObject
{
    Q_OBJECT

public:
    ComputationController(MainContext &context, SheetPage &sheet, ParameterPage &parameters,
                          StatisticsPage &statistics, DrawNavigator &draws, Zahlenwahl &poolDialog,
                          QObject *parent = nullptr);
    ~ComputationController() override;

    // Starts a computation, or asks the running one to stop.
    void startOrStopComputation();
    bool running() const { return m_running; }
    // Waits until a running computation has ended and its result is on the sheet (for tests).
    void waitForComputation();

    // "Glückszahl setzen": seeds the generator with a number the user types.
    void setLuckyNumber();
    zahlora::Random &random() { return m_random; }

    // The single-tip editor for a row: the numbers picked in the dialog fill the row.
    void editRowInPoolDialog(int row);

    // After a change of language: a running computation keeps its stop caption, now in the new
    // language, and returns to the new idle caption when it ends.
    void retranslateCaption();

signals:
    void computationFinished();

private:
    void startComputation();
    void stopComputation();
    void showProgress(const zahlora::ComputationProgress &progress);
    void showLatestCandidate();
    zahlora::PoolDialogAnswer askPool(const zahlora::NumberList &shown);
    void finishComputation();

    MainContext &m_context;
    SheetPage &m_sheet;
    ParameterPage &m_parameters;
    StatisticsPage &m_statistics;
    DrawNavigator &m_draws;
    Zahlenwahl &m_poolDialog;

    zahlora::Random m_random;
    quint32 m_seedAtStart = 0;              // the generator's seed when the run took its copy
    bool m_seedSetDuringRun = false;        // a lucky number was set while the run went on
    bool m_running = false;                 // Berechnunglaeuft
    std::atomic_bool m_stopRequested{false};
    QString m_idleCaption;                  // the start button's caption before the computation
    QFutureWatcher<zahlora::ComputationResult> m_computation;
    QTimer *m_candidateTimer;
    QMutex m_candidateMutex;
    QString m_latestCandidate;              // guarded by m_candidateMutex
    zahlora::MessageTable m_candidateMessages; // set before a computation starts, read while it runs
    bool m_candidateShown = true;           // guarded by m_candidateMutex
};

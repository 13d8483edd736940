#pragma once

#include "analysis/FilterCost.h"
#include "generation/GenerationParameters.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class MainContext;
class QLabel;

// The generation parameters on the "Berechnung" page (tabs "Statistisch", "Schein
// Optimierung", "Mathematisch", "Allgemein") and the number of tips on the tip sheet page: the
// controls of the parameter table (generation/GenerationParameters.h) read into one value, the
// run limit that follows `UpDown7`, and the spin buttons that keep each other consistent while
// the user works their arrows.
//
// While the page is shown, each filter that has a cost shows it beside itself ("verwirft 24,4 %
// aller Kombinationen", the labels `FilterCost<control>`), and `FilterCostTotal` above the tabs
// how many combinations all of them leave. A change of a box, a spin button, the weekdays or the
// statistics window counts them again off the window's thread; a newer change cancels an older
// count. A click on a share asks for the report "Filterwirkung".
class ParameterPage : public QObject
{
    Q_OBJECT

public:
    explicit ParameterPage(MainContext &context, QObject *parent = nullptr);
    ~ParameterPage() override;

    // The parameters as the controls hold them now.
    zahlora::GenerationParameters parameters() const;

    // LaufMax: the position of UpDown7 times 1000, kept as the spin button changes.
    int runLimit() const { return m_runLimit; }
    void setRunLimit(int runs) { m_runLimit = runs; }

    // The code of the language the shares are written in ("de" until set).
    void setLanguageCode(std::function<QString()> code) { m_languageCode = std::move(code); }
    // Counts the filters' costs again when the page is shown (also after a language change).
    void updateFilterCost();
    // Waits for the counts under way (for tests and the end of the program).
    void waitForFilterCost();

signals:
    // A click on a share or on the total.
    void filterCostRequested();
    // The labels show the newest count, the total included.
    void filterCostShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepCommonMinBelowMax();      // pressing UpDown3
    void raiseCommonMaxToMin();        // releasing UpDown9
    void keepEvenAndOddWithinSix(bool even);  // UpDown15 (even) and UpDown16 (odd)
    void connectFilterCost();
    void startFilterCost();
    void showFilterCost(quint64 count, const zahlora::analysis::LiveFilterCost &live);

    MainContext &m_context;
    int m_runLimit = 100000;

    std::function<QString()> m_languageCode;
    QHash<QString, QLabel *> m_costLabels;            // by the control of their check
    bool m_costPending = false;                       // a count is asked for, not yet started
    quint64 m_costCount = 0;                          // the newest count started
    std::shared_ptr<std::atomic_bool> m_costStop;     // stops the newest count
    QList<QFuture<void>> m_costRuns;
    std::shared_ptr<zahlora::analysis::LiveFilterCostCache> m_costCache;
};

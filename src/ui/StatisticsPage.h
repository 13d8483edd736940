#pragma once

#include "statistics/Statistics.h"

#include <QObject>

#include <optional>

class DrawNavigator;
class MainContext;
class SheetPage;
class QAction;
class QToolButton;
class StatisticsChart;

// The statistics of the draw history on the chart `Chart1` of the "Diagramm" page (the buttons
// of that page, of the "Datenbank" page and the small chart buttons of the "Berechnung" tabs),
// the distribution of the tips on the sheet, and the search of the history for the tips.
class StatisticsPage : public QObject
{
    Q_OBJECT

public:
    StatisticsPage(MainContext &context, SheetPage &sheet, DrawNavigator &draws, QObject *parent = nullptr);

    StatisticsChart *chart() const { return m_chart; }
    void showChartPage();

    // One statistic over the statistics window; all but the distribution and the sums bring
    // the chart page to the front.
    void showStatistic(zahlora::statistics::Kind kind);
    void showDistribution() { showStatistic(zahlora::statistics::Kind::Distribution); }
    void showOverdue() { showStatistic(zahlora::statistics::Kind::Overdue); }
    void showPairs() { showStatistic(zahlora::statistics::Kind::Pairs); }
    void showTriples() { showStatistic(zahlora::statistics::Kind::Triples); }
    void showQuads() { showStatistic(zahlora::statistics::Kind::Quads); }
    void showSums() { showStatistic(zahlora::statistics::Kind::NumberSums); }
    void showPrimes() { showStatistic(zahlora::statistics::Kind::Primes); }
    void showOdd() { showStatistic(zahlora::statistics::Kind::Odd); }
    void showEven() { showStatistic(zahlora::statistics::Kind::Even); }

    // How often each number occurs on the tip sheet.
    void showTipDistribution();

    // Searches the history for earlier hits of the tips and shows each hit's draw on the tip
    // page, asking after each whether to go on.
    void searchTips();

    // Draws the statistic on display again with the titles of the language now chosen.
    void redrawInLanguage();
    // Draws the statistic on display again from the draw file as it is now (after an update).
    void redraw() { redrawInLanguage(); }
    // The words that name the draws a statistic counts (the chart's title).
    QString windowText(zahlora::statistics::Kind kind) const;
    // "Auf Bereich zoomen": the chart's left axis from 0 or zoomed to the statistic's range.
    QToolButton *zoomButton() const { return m_zoomButton; }

    // Saves the chart as a PNG picture or its values as CSV, asking for the file.
    void saveChartPicture();
    void saveChartValues();
    QAction *saveChartPictureAction() const { return m_savePng; }
    QAction *saveChartValuesAction() const { return m_saveCsv; }
    QToolButton *saveChartButton() const { return m_saveButton; }

private:
    void showSaveTexts();

    MainContext &m_context;
    SheetPage &m_sheet;
    DrawNavigator &m_draws;
    StatisticsChart *m_chart;
    QAction *m_savePng;
    QAction *m_saveCsv;
    QToolButton *m_saveButton = nullptr;
    QToolButton *m_zoomButton = nullptr;
    std::optional<zahlora::statistics::Kind> m_shownKind; // none: the tip distribution
    zahlora::Series m_shownSeries;                        // what this page drew last
};

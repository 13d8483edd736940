#pragma once

#include "statistics/Series.h"

#include <QObject>
#include <QString>

class QChart;
class QChartView;
class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QLineSeries;
class QStackedBarSeries;
class QValueAxis;

// The chart of the "Diagramm" page (`Chart1`): shows one statistic at a time.
//
// The chart holds its three designed series: `Series2`, the bar series of every statistic (a
// stacked bar series of two sets, so that each bar can be green or, for a prime number, red);
// `Series1`, a bar series that is always off (kept outside the chart, since Qt Charts would make
// room for its bars even while hidden); `Series4`, a blue line series with square points that is
// never switched on. No title, no legend, flat, no value marks over the bars.
//
// The left axis starts at 0 (or the smallest value, when below 0) and reaches the largest value,
// so that a bar twice as tall counts twice as much. Zoomed to the range, it shows the
// statistic's fixed extremes (the range the tip computation reads) instead, the smallest bar
// a little above the axis; its labels are whole numbers either way. The bottom axis is
// labelled with the bars' X values, not every bar when there are many (45 labels do not fit under
// a chart of normal width), and carries the statistic's title. Hovering a bar shows its X and
// value as a tool tip.
//
// The chart follows its view: the palette's field and text colours (a dark palette gives a dark
// chart, with bars shaded to stay visible on it) and the view's font, which the page scaling
// sets.
class StatisticsChart : public QObject
{
    Q_OBJECT

public:
    // Installs the chart into the view (the view owns it and this object).
    explicit StatisticsChart(QChartView *view);

    // Replaces the content with a statistic: `Series2` on, `Series1` and `Series4` off.
    // `window` names the draws it counts; the chart's title shows it.
    void show(const zahlora::Series &series, const QString &window = QString());
    // The left axis from 0 (off, the default) or zoomed to the statistic's range (on).
    void setZoomed(bool zoomed);
    bool zoomed() const { return m_zoomed; }
    const zahlora::Series &shown() const { return m_shown; }

    QChart *chart() const { return m_chart; }
    QStackedBarSeries *series2() const { return m_series2; }
    QBarSeries *series1() const { return m_series1; }
    QLineSeries *series4() const { return m_series4; }
    QValueAxis *leftAxis() const { return m_left; }
    QCategoryAxis *bottomAxis() const { return m_bottom; }

    // The bars as the chart holds them: their count and the value of a bar by 0-based index.
    int barCount() const;
    double barValue(int index) const;
    // The colour a bar is drawn in.
    QColor barColour(int index) const;

    // The text of the tool tip of the bar under the mouse, empty when none.
    QString hoverText() const { return m_hoverText; }
    static QString barText(const zahlora::SeriesPoint &point, int groupSize = 1);

    // Where the painted left axis starts: a little below the smallest bar when that bar would
    // otherwise sit on the axis, else the series' own minimum.
    static double paintedMinimum(const zahlora::Series &series);

    // The chart as a PNG picture, and its values as CSV: the table alone (statistics::tableLines),
    // with the title and the window in a text file of the same name beside it (descriptionPath).
    // The files are replaced atomically. On failure *error says why.
    bool savePng(const QString &path, QString *error = nullptr) const;
    bool saveCsv(const QString &path, QString *error = nullptr) const;
    static QString descriptionPath(const QString &csvPath);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Takes the colours and the font of the view.
    void followView();
    void setLeftAxis(const zahlora::Series &series);
    void setBottomAxis(const zahlora::Series &series);
    void hovered(bool status, int index);

    QChartView *m_view;
    QChart *m_chart;
    QStackedBarSeries *m_series2;
    QBarSet *m_normalBars;
    QBarSet *m_primeBars;
    QBarSeries *m_series1;
    QLineSeries *m_series4;
    QValueAxis *m_left;
    QCategoryAxis *m_bottom;
    zahlora::Series m_shown;
    QString m_window;
    QString m_hoverText;
    bool m_zoomed = false;
};

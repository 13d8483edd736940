// The statistics chart of the "Diagramm" page, offscreen.

#include "StatisticsChart.h"

#include "history/DrawCsv.h"
#include "statistics/Statistics.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QtTest>

using namespace zahlora;

namespace {

// Builds a number statistic whose x values run from 1 up, one per value, coloured Prime where the
// number is prime; for example values[4] becomes x 5, a prime. The axis and bottom title are taken
// as given.
Series numberSeries(const QVector<double> &values, SeriesAxis axis, const QString &title)
{
    Series s;
    for (int i = 0; i < values.size(); ++i)
        s.points.append({double(i + 1), values[i],
                         statistics::isPrime(i + 1) ? SeriesPoint::Colour::Prime : SeriesPoint::Colour::Normal});
    s.left = axis;
    s.bottomTitle = title;
    return s;
}

} // namespace

class StatisticsChartTest : public QObject
{
    Q_OBJECT

private slots:
    void holdsTheDesignedSeries()
    {
        QChartView view;
        StatisticsChart chart(&view);
        // The chart installs itself in the view passed to its constructor.
        QCOMPARE(view.chart(), chart.chart());
        QStringList names;
        for (QAbstractSeries *s : chart.chart()->series())
            names.append(s->objectName());
        // Only Series2 and Series4 are attached to the chart; Series1 exists but is hidden and not
        // among the chart's series.
        QCOMPARE(names, (QStringList{QStringLiteral("Series2"), QStringLiteral("Series4")}));
        QCOMPARE(chart.series1()->objectName(), QStringLiteral("Series1"));
        QVERIFY(!chart.series1()->isVisible());
        QVERIFY(chart.chart()->title().isEmpty());
        QVERIFY(!chart.chart()->legend()->isVisible());
        QCOMPARE(chart.series4()->color(), QColor(Qt::blue));
        QVERIFY(!chart.series2()->isLabelsVisible());
    }

    void showsANumberStatistic()
    {
        QChartView view;
        view.resize(900, 500);
        StatisticsChart chart(&view);
        QVector<double> values;
        for (int n = 1; n <= 45; ++n)
            values.append(100 + (n * 7) % 30);
        const Series series = numberSeries(values, {false, 100.0, 129.0}, QStringLiteral("Verteilung der gezogenen Zahlen"));
        chart.show(series);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QVERIFY(chart.series2()->isVisible());
        QVERIFY(!chart.series1()->isVisible());
        QVERIFY(!chart.series4()->isVisible());
        QCOMPARE(chart.barCount(), 45);
        for (int i = 0; i < 45; ++i)
            QCOMPARE(chart.barValue(i), values[i]);
        // Non-prime numbers are green and primes red: indices 0 and 44 are the numbers 1 and 45,
        // indices 1 and 42 are 2 and 43.
        QCOMPARE(chart.barColour(0), QColor(0, 128, 0));   // 1
        QCOMPARE(chart.barColour(1), QColor(255, 0, 0));   // 2
        QCOMPARE(chart.barColour(42), QColor(255, 0, 0));  // 43
        QCOMPARE(chart.barColour(44), QColor(0, 128, 0));  // 45
        // The bars start at 0, so their heights compare as the counts do.
        QCOMPARE(chart.leftAxis()->min(), 0.0);
        QVERIFY(chart.leftAxis()->max() >= 129.0);
        // Zoomed to the range, the painted axis starts a little below the smallest bar; the
        // statistic keeps its extremes.
        chart.setZoomed(true);
        // Zoomed, the painted axis starts at 98, below the smallest value of 100, while
        // shown().left.minimum stays 100.
        QCOMPARE(chart.leftAxis()->min(), 98.0);
        QCOMPARE(chart.leftAxis()->max(), 129.0);
        QCOMPARE(chart.shown().left.minimum, 100.0);
        QCOMPARE(chart.bottomAxis()->titleText(), series.bottomTitle);
        // Every fifth number is labelled, under its own bar.
        QCOMPARE(chart.bottomAxis()->categoriesLabels(),
                 (QStringList{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"),
                              QStringLiteral("25"), QStringLiteral("30"), QStringLiteral("35"), QStringLiteral("40"),
                              QStringLiteral("45")}));
        // Labels stand at the bar index, the number minus one, so the label 5 ends at 4.
        QCOMPARE(chart.bottomAxis()->endValue(QStringLiteral("5")), 4.0);
        // A range of -0.5 to 44.5 puts each of the 45 bars centred on its integer index.
        QCOMPARE(chart.bottomAxis()->min(), -0.5);
        QCOMPARE(chart.bottomAxis()->max(), 44.5);
        // The bars stand centred over their labels, not pushed aside by another series: the
        // pixel under the label of 5, inside the height of its bar, is red (5 is prime), and so is
        // the one under 43; 45 is green.
        QTest::qWait(20);
        const QImage image = view.grab().toImage();
        // Maps a point in the chart's values, for the axes of series2, to scene and then to view
        // pixels, and reads its colour from the grabbed image.
        auto pixelAt = [&](double index, double value) {
            const QPointF scene = view.chart()->mapToPosition(QPointF(index, value), chart.series2());
            return image.pixelColor(view.mapFromScene(scene));
        };
        // Number 5 has the value 105 and number 43 the value 101, so 102 and 100.5 lie inside
        // their bars; number 45 has 115.
        QCOMPARE(pixelAt(4.0, 102.0), QColor(255, 0, 0));
        QCOMPARE(pixelAt(42.0, 100.5), QColor(255, 0, 0));
        QCOMPARE(pixelAt(44.0, 100.5), QColor(0, 128, 0));
        // The smallest bar (30, drawn 100 times) shows.
        QCOMPARE(pixelAt(29.0, 99.0), QColor(0, 128, 0));
        // Halfway between two bars only the background shows, neither bar colour.
        const QColor gap = pixelAt(4.5, 100.5);
        QVERIFY(gap != QColor(255, 0, 0) && gap != QColor(0, 128, 0));
        QVERIFY(!view.grab().isNull());
    }

    void automaticAndEmptyAxes()
    {
        QChartView view;
        StatisticsChart chart(&view);

        // A zeroed distribution with one count of 7 at index 3, on a default-constructed axis.
        Series quads = numberSeries(QVector<double>(45, 0.0), {}, QStringLiteral("Vierer"));
        quads.points[3].y = 7;
        chart.show(quads);
        QCOMPARE(chart.leftAxis()->min(), 0.0);
        QVERIFY(chart.leftAxis()->max() >= 7.0);

        // An empty series shows no bars and falls back to an axis from 0 to 1 with no labels.
        chart.show(Series{});  // number sums of an empty window: no bar at all
        QCOMPARE(chart.barCount(), 0);
        QCOMPARE(chart.leftAxis()->min(), 0.0);
        QCOMPARE(chart.leftAxis()->max(), 1.0);
        QVERIFY(chart.bottomAxis()->categoriesLabels().isEmpty());

        // All values equal on a fixed axis: the statistic's range is 0 to 0, drawn one unit high.
        chart.show(numberSeries(QVector<double>(44, 0.0), {false, 0.0, 0.0}, QStringLiteral("Paare")));
        QCOMPARE(chart.leftAxis()->min(), 0.0);
        QCOMPARE(chart.leftAxis()->max(), 1.0);
        QCOMPARE(chart.shown().left.maximum, 0.0);
    }

    void replacesTheStatistic()
    {
        QChartView view;
        StatisticsChart chart(&view);
        // A first statistic is shown so the test can check that a second one replaces its bars,
        // labels and titles.
        chart.show(numberSeries(QVector<double>(45, 3.0), {false, 3.0, 3.0}, QStringLiteral("a")));
        Series perDraw;
        for (int k = 0; k <= 6; ++k)
            perDraw.points.append({double(k), double(k * k), SeriesPoint::Colour::Normal});
        perDraw.left = {false, 0.0, 36.0};
        perDraw.bottomTitle = QStringLiteral("b");
        chart.show(perDraw);
        QCOMPARE(chart.barCount(), 7);
        QCOMPARE(chart.barValue(6), 36.0);
        // Colour Normal paints green.
        QCOMPARE(chart.barColour(2), QColor(0, 128, 0));
        // With seven bars, every bar gets a label, taken from its x value, so the first label is
        // 0.
        QCOMPARE(chart.bottomAxis()->categoriesLabels().size(), 7);
        QCOMPARE(chart.bottomAxis()->categoriesLabels().first(), QStringLiteral("0"));
        QCOMPARE(chart.bottomAxis()->titleText(), QStringLiteral("b"));
        QCOMPARE(chart.leftAxis()->min(), 0.0);
        QVERIFY(chart.leftAxis()->max() >= 36.0);
        chart.setZoomed(true);
        QCOMPARE(chart.leftAxis()->max(), 36.0);
    }

    void showsTheValueOnHover()
    {
        QChartView view;
        StatisticsChart chart(&view);
        // Three values at x 1, 2 and 3: index 1 is x 2 with the value 5.
        chart.show(numberSeries({4, 5, 6}, {false, 4.0, 6.0}, QString()));
        emit chart.series2()->hovered(true, 1, chart.series2()->barSets().last());
        QCOMPARE(chart.hoverText(), QStringLiteral("2: 5"));
        // A hover that ends clears the text.
        emit chart.series2()->hovered(false, 1, chart.series2()->barSets().last());
        QVERIFY(chart.hoverText().isEmpty());

        // A group's bar names its whole group.
        Series triples = numberSeries({4, 5, 6}, {false, 4.0, 6.0}, QString());
        // With groupSize 3, the bar at x 2 stands for the group 2, 3 and 4, as the hover text
        // shows.
        triples.groupSize = 3;
        chart.show(triples);
        emit chart.series2()->hovered(true, 1, chart.series2()->barSets().last());
        QCOMPARE(chart.hoverText(), QStringLiteral("2-3-4: 5"));
    }

    void showsTheBundledDistribution()
    {
        // ZAHLORA_HISTORY_CSV is a path macro supplied to the build; its records feed every
        // statistic kind.
        QFile csv(QStringLiteral(ZAHLORA_HISTORY_CSV));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QVector<DrawRecord> records = drawcsv::parse(csv.readAll()).records;
        // A window from 0.0 to 1e9 with a default WeekdaySelection.
        const DrawWindow window{0.0, 1e9, WeekdaySelection{}};
        QChartView view;
        view.resize(900, 500);
        StatisticsChart chart(&view);
        // Zoomed to the range: the axis shows each statistic's own extremes.
        chart.setZoomed(true);
        for (statistics::Kind kind : statistics::allKinds) {
            const Series series = statistics::compute(kind, records, window, MessageTable());
            chart.show(series);
            QCOMPARE(chart.barCount(), series.count());
            for (int i = 0; i < series.count(); ++i)
                QCOMPARE(chart.barValue(i), series.yAt(i));
            // Every bar of a count above 0 rises above the painted axis.
            for (int i = 0; i < series.count(); ++i)
                if (series.yAt(i) > 0.0)
                    QVERIFY2(series.yAt(i) > chart.leftAxis()->min(), qPrintable(statistics::kindName(kind)));
            QVERIFY(!chart.leftAxis()->titleText().isEmpty());
            // The bottom title is rich text, so it contains the HTML-escaped xTitle rather than
            // the raw one.
            QVERIFY(chart.bottomAxis()->titleText().contains(series.xTitle.toHtmlEscaped()));
            if (!series.left.automatic) {
                // A fixed axis starts at paintedMinimum, never above the statistic's minimum, and
                // ends at least one unit above that minimum, as in the all-zero case.
                QCOMPARE(chart.leftAxis()->min(), StatisticsChart::paintedMinimum(series));
                QVERIFY(chart.leftAxis()->min() <= series.left.minimum);
                QCOMPARE(chart.leftAxis()->max(), std::max(series.left.maximum, series.left.minimum + 1.0));
            } else {
                // An automatic axis must reach at least the series' rangeMaximum.
                QVERIFY(chart.leftAxis()->max() >= series.rangeMaximum());
            }
            QVERIFY(!view.grab().isNull());
        }
    }
};

QTEST_MAIN(StatisticsChartTest)
#include "statisticschart_test.moc"

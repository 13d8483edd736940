/*
 * Builds the chart of the "Diagramm" page and fills it from a `Series`. The constructor makes the
 * series, bar sets and axes, puts the chart into the view, takes the view's colours and font
 * through followView() and shows an empty series. show() splits each point into a normal or a
 * prime bar and sets both axes; setZoomed() redoes only the left axis from the kept `m_shown`. The
 * event filter calls followView() again on palette and font changes. `m_shown` and `m_window` also
 * feed the hover text and the PNG and CSV files.
 */
#include "StatisticsChart.h"

#include "Colours.h"

#include "statistics/Statistics.h"
#include "files/AtomicFile.h"

#include <QBarSeries>
#include <QBuffer>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPixmap>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using zahlora::Series;
using zahlora::SeriesPoint;

namespace {

// A step of 1, 2 or 5 times a power of ten, at least 1, that divides the span into about
// `parts` parts.
double niceStep(double span, int parts)
{
    // Example: span 37 in 8 parts gives raw 4.625, power 1, and the first factor reaching it is 5;
    // span 130 gives raw 16.25, power 10, step 20.
    const double raw = span / parts;
    // A raw step of at most 1, or NaN, gives 1, so the steps and the labels stay whole numbers.
    if (!(raw > 1.0))
        return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw)
            return factor * power;
    return 10.0 * power;
}

QString numberText(double value)
{
    // Whole values print without a decimal point (12.0 as "12"); the rest print with up to 10
    // significant digits.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 10);
}

} // namespace

StatisticsChart::StatisticsChart(QChartView *view)
    : QObject(view)
    , m_view(view)
    , m_chart(new QChart)
    , m_series2(new QStackedBarSeries)
    , m_normalBars(new QBarSet(QStringLiteral("Kreis")))
    , m_primeBars(new QBarSet(QStringLiteral("Kreis")))
    , m_series1(new QBarSeries)
    , m_series4(new QLineSeries)
    , m_left(new QValueAxis)
    , m_bottom(new QCategoryAxis)
{
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->hide();
    m_chart->setTitle(QString());
    // The title names the draws a statistic counts, in a small font.
    QFont titleFont = m_chart->titleFont();
    titleFont.setBold(false);
    titleFont.setPointSizeF(std::max(7.0, titleFont.pointSizeF() * 0.85));
    m_chart->setTitleFont(titleFont);

    // Series2 first in the design order, then Series1 and Series4.
    m_series2->setObjectName(QStringLiteral("Series2"));
    // Normal bars first, then prime bars; show() gives each point its value in one set and 0 in
    // the other, so a stacked bar is exactly the point's height.
    m_series2->append(m_normalBars);
    m_series2->append(m_primeBars);
    m_series2->setBarWidth(0.8);
    m_series2->setLabelsVisible(false);

    m_series1->setObjectName(QStringLiteral("Series1"));
    m_series1->append(new QBarSet(QStringLiteral("Bar")));
    m_series1->setLabelsVisible(false);
    m_series1->setVisible(false);

    m_series4->setObjectName(QStringLiteral("Series4"));
    m_series4->setName(QStringLiteral("Y"));
    m_series4->setColor(Qt::blue);
    // The line series' points are drawn as 7 by 7 blue squares.
    QImage square(7, 7, QImage::Format_ARGB32);
    square.fill(Qt::blue);
    m_series4->setLightMarker(square);
    m_series4->setPointsVisible(true);
    m_series4->setVisible(false);

    // Qt Charts sets the bars of all bar series of a chart side by side, hidden ones included, so
    // the switched-off Series1 is kept out of the chart (it is owned here) rather than hidden in it.
    m_series1->setParent(this);
    m_chart->addSeries(m_series2);
    m_chart->addSeries(m_series4);

    m_left->setObjectName(QStringLiteral("LeftAxis"));
    m_left->setTickType(QValueAxis::TicksDynamic);
    m_left->setTickAnchor(0.0);
    m_left->setLabelFormat(QStringLiteral("%.0f"));
    m_bottom->setObjectName(QStringLiteral("BottomAxis"));
    m_bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_bottom->setGridLineVisible(false);
    m_chart->addAxis(m_left, Qt::AlignLeft);
    m_chart->addAxis(m_bottom, Qt::AlignBottom);
    // Runs after the series are added: only `Series2` and `Series4` get the axes, since `Series1`
    // is not in the chart.
    for (QAbstractSeries *s : m_chart->series()) {
        s->attachAxis(m_left);
        s->attachAxis(m_bottom);
    }

    // Only `Series2` reports hovers; the index alone finds the point in `m_shown`, so the bar set
    // is not needed.
    connect(m_series2, &QAbstractBarSeries::hovered, this,
            [this](bool status, int index, QBarSet *) { hovered(status, index); });

    view->setChart(m_chart);
    view->setRenderHint(QPainter::Antialiasing);
    followView();
    view->installEventFilter(this);
    // An empty series gives the axes a range and labels before the first statistic comes.
    show(Series{});
}

bool StatisticsChart::eventFilter(QObject *watched, QEvent *event)
{
    // A change of palette (theme) or of the view's font (page scaling) repaints the chart in the
    // new colours and font.
    if (watched == m_view
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange
            || event->type() == QEvent::FontChange))
        followView();
    // The event always goes on to the view; the filter only watches.
    return QObject::eventFilter(watched, event);
}

void StatisticsChart::followView()
{
    const QPalette palette = m_view->palette();
    const QColor text = palette.color(QPalette::Text);
    const QColor field = palette.color(QPalette::Base);
    m_view->setBackgroundBrush(field);
    m_chart->setBackgroundBrush(field);
    m_chart->setBackgroundPen(Qt::NoPen);
    m_chart->setPlotAreaBackgroundVisible(false);
    m_chart->setTitleBrush(text);
    m_chart->setTitleFont(m_view->font());
    QColor grid = palette.color(QPalette::Mid);
    // Grid lines too close to the field colour are moved to a contrast of at least 1.5 so they
    // stay visible.
    if (colours::contrast(grid, field) < 1.5)
        grid = colours::withContrast(grid, field, 1.5);
    for (QAbstractAxis *axis : {static_cast<QAbstractAxis *>(m_left), static_cast<QAbstractAxis *>(m_bottom)}) {
        axis->setLabelsBrush(text);
        axis->setLabelsFont(m_view->font());
        axis->setTitleBrush(text);
        axis->setTitleFont(m_view->font());
        axis->setLinePenColor(text);
        axis->setGridLineColor(grid);
    }
    // The bars keep their meaning, green for a number and red for a prime, in shades that stand
    // out from the field.
    const QColor bar = colours::barColour(palette);
    const QColor prime = colours::primeBarColour(palette);
    const bool dark = colours::isDark(palette);
    m_normalBars->setColor(bar);
    m_normalBars->setBorderColor(dark ? bar.lighter(130) : bar.darker(130));
    m_primeBars->setColor(prime);
    m_primeBars->setBorderColor(dark ? prime.lighter(130) : prime.darker(130));
}

void StatisticsChart::show(const Series &series, const QString &window)
{
    // Kept for setZoomed(), the hover text, barColour() and the saved files.
    m_shown = series;
    m_window = window;
    // The window text is escaped, so characters such as "<" show as they are in the title.
    m_chart->setTitle(window.toHtmlEscaped());
    m_hoverText.clear();

    m_series2->setVisible(true);
    m_series1->setVisible(false);
    m_series4->setVisible(false);

    QList<qreal> normal;
    QList<qreal> prime;
    normal.reserve(series.points.size());
    prime.reserve(series.points.size());
    for (const SeriesPoint &p : series.points) {
        const bool isPrime = p.colour == SeriesPoint::Colour::Prime;
        normal.append(isPrime ? 0.0 : p.y);
        prime.append(isPrime ? p.y : 0.0);
    }
    // All old values go before the new ones are added, so the bar count follows the new series.
    m_normalBars->remove(0, m_normalBars->count());
    m_primeBars->remove(0, m_primeBars->count());
    m_normalBars->append(normal);
    m_primeBars->append(prime);

    setBottomAxis(series);
    setLeftAxis(series);
}

double StatisticsChart::paintedMinimum(const Series &series)
{
    // Example: range 10 to 50 with smallest bar 10 gives margin max(1, ceil(40/20)) = 2 and a
    // painted start of 8; a smallest bar of 3 in a range of 5 to 20 gives margin 1 and a start of
    // 2.
    double low = series.rangeMinimum();
    const double high = series.rangeMaximum();
    if (series.points.isEmpty())
        return low;
    double smallest = series.points.first().y;
    for (const SeriesPoint &p : series.points)
        smallest = std::min(smallest, p.y);
    // A bar at the axis' bottom would have no height: the painted axis starts a little below the
    // smallest bar (a twentieth of the span, at least one), never below 0 for counts. The
    // extremes the computation reads stay those of the series.
    if (smallest > 0.0 && smallest <= low) {
        const double margin = std::max(1.0, std::ceil((std::max(high, smallest) - smallest) / 20.0));
        low = std::max(0.0, std::floor(smallest - margin));
    }
    return low;
}

void StatisticsChart::setZoomed(bool zoomed)
{
    if (zoomed == m_zoomed)
        return;
    m_zoomed = zoomed;
    setLeftAxis(m_shown);
}

void StatisticsChart::setLeftAxis(const Series &series)
{
    // Zoomed, the axis runs from the painted minimum to the range maximum; otherwise the code
    // below widens it to include 0 and every bar.
    double low = paintedMinimum(series);
    double high = series.rangeMaximum();
    if (!m_zoomed) {
        // Bars from 0: their heights compare as the counts do.
        low = std::min(0.0, series.rangeMinimum());
        for (const SeriesPoint &p : series.points) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
    }
    // A zoomed statistic with fixed extremes keeps them exactly; otherwise the ends move out to
    // whole steps, e.g. 0 to 37 becomes 0 to 40 with step 5.
    if (series.left.automatic || !m_zoomed) {
        // The bars' own scale, rounded outwards to whole steps.
        const double step = niceStep(std::max(high - low, 1.0), 8);
        low = std::floor(low / step) * step;
        high = std::ceil(high / step) * step;
    }
    // A range of nothing (all values equal) is drawn one unit high.
    if (!(high > low))
        high = low + 1.0;
    m_left->setRange(low, high);
    // The ticks use the step of the final span: 0 to 40 gives one every 5.
    m_left->setTickInterval(niceStep(high - low, 8));
    m_left->setTitleText(series.yTitle);
}

void StatisticsChart::setBottomAxis(const Series &series)
{
    // All labels of the last statistic go first, or they would stay under the new bars.
    for (const QString &label : m_bottom->categoriesLabels())
        m_bottom->remove(label);
    const qsizetype count = series.points.size();
    // Example: 45 bars give a step of 5, so X values 5, 10, … 45 are labelled.
    const int step = count <= 15 ? 1 : count <= 60 ? 5 : count <= 150 ? 10 : 20;
    // Bar i is centred on value i, so the axis starts half a bar before the first and labels are
    // placed at the bar's index, not at its X.
    m_bottom->setStartValue(-0.5);
    for (qsizetype i = 0; i < count; ++i) {
        const double x = series.points[i].x;
        // A bar is labelled when its X is a whole multiple of the step; a non-whole X never is.
        if (std::fmod(x, step) == 0.0)
            m_bottom->append(numberText(x), double(i));
    }
    // An empty series still gets an axis one unit wide.
    m_bottom->setRange(-0.5, std::max<double>(count, 1) - 0.5);
    // What a bar stands for, then the statistic's title.
    m_bottom->setTitleText(series.xTitle.isEmpty() ? series.bottomTitle
                                                   : QStringLiteral("<i>%1</i><br>%2")
                                                         .arg(series.xTitle.toHtmlEscaped(),
                                                              series.bottomTitle.toHtmlEscaped()));
}

int StatisticsChart::barCount() const
{
    return static_cast<int>(m_normalBars->count());
}

double StatisticsChart::barValue(int index) const
{
    if (index < 0 || index >= barCount())
        return 0.0;
    // One of the two sets holds 0 for each bar, so the sum is the bar's value.
    return m_normalBars->at(index) + m_primeBars->at(index);
}

QColor StatisticsChart::barColour(int index) const
{
    if (index < 0 || index >= m_shown.points.size())
        return QColor();
    // The colour follows the point's kind in `m_shown`, so a prime point with value 0 still
    // reports the prime colour.
    return m_shown.points[index].colour == SeriesPoint::Colour::Prime ? m_primeBars->color() : m_normalBars->color();
}

QString StatisticsChart::barText(const SeriesPoint &point, int groupSize)
{
    // A group's bar names the whole group: "12-13-14: 7".
    QStringList members{numberText(point.x)};
    // Example: x 12 with group size 3 lists 12, 13 and 14.
    for (int k = 1; k < groupSize; ++k)
        members << numberText(point.x + k);
    return members.join(QLatin1Char('-')) + QStringLiteral(": ") + numberText(point.y);
}

bool StatisticsChart::savePng(const QString &path, QString *error) const
{
    // The picture is encoded into memory first, so the file is only written once encoding has
    // worked; grab() takes the view as it is painted now.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!m_view->grab().save(&buffer, "PNG")) {
        if (error)
            *error = QStringLiteral("PNG");
        return false;
    }
    return zahlora::atomicfile::write(path, bytes, error);
}

QString StatisticsChart::descriptionPath(const QString &csvPath)
{
    const QFileInfo csv(csvPath);
    // A table saved as ".txt" keeps its name; the description then goes beside it as "….txt.txt".
    if (csv.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        return csvPath + QStringLiteral(".txt");
    // Example: "a.b.csv" gets "a.b.txt" beside it.
    return csv.dir().filePath(csv.completeBaseName() + QStringLiteral(".txt"));
}

bool StatisticsChart::saveCsv(const QString &path, QString *error) const
{
    // One table line per row, each ended by a newline, as UTF-8.
    const QByteArray table = (zahlora::statistics::tableLines(m_shown).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    QStringList description{m_shown.bottomTitle.simplified()};
    if (!m_window.isEmpty())
        description << m_window;
    // The description is written only after the table was; a failure of either leaves its reason
    // in *error.
    return zahlora::atomicfile::write(path, table, error)
           && zahlora::atomicfile::write(descriptionPath(path), (description.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), error);
}

void StatisticsChart::hovered(bool status, int index)
{
    // Leaving a bar, or an index without a point, clears the text and hides the tool tip.
    if (!status || index < 0 || index >= m_shown.points.size()) {
        m_hoverText.clear();
        QToolTip::hideText();
        return;
    }
    m_hoverText = barText(m_shown.points[index], m_shown.groupSize);
    QToolTip::showText(QCursor::pos(), m_hoverText, m_view);
}

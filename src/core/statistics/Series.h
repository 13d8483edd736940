#pragma once

#include <QString>
#include <QVector>

#include <algorithm>

namespace zahlora {

// A statistic as the chart shows it and as the tip computation reads it back: bars in ascending
// X, read back by 0-based index, with the left axis either fixed to the statistic's extremes or
// automatic.
struct SeriesPoint
{
    enum class Colour { Normal, Prime };

    double x = 0.0;
    double y = 0.0;
    Colour colour = Colour::Normal;

    friend bool operator==(const SeriesPoint &, const SeriesPoint &) = default;
};

struct SeriesAxis
{
    bool automatic = true;
    double minimum = 0.0;
    double maximum = 0.0;

    friend bool operator==(const SeriesAxis &, const SeriesAxis &) = default;
};

struct Series
{
    QVector<SeriesPoint> points;
    SeriesAxis left;
    QString bottomTitle;
    // The words of the axes (what a bar stands for, what its height counts) and, for the group
    // statistics, how many consecutive numbers a bar's group holds (1: a bar is one number or value).
    QString xTitle;
    QString yTitle;
    int groupSize = 1;

    int count() const { return static_cast<int>(points.size()); }
    double yAt(int index) const { return index >= 0 && index < points.size() ? points[index].y : 0.0; }

    // The value range the chart's left axis shows, as the tip computation reads it back: the
    // fixed extremes, or for an automatic axis the bars' own scale, from the smaller of 0 and the
    // smallest value up to the largest value (0 to 0 without points).
    double rangeMinimum() const;
    double rangeMaximum() const;

    friend bool operator==(const Series &, const Series &) = default;
};

inline double Series::rangeMinimum() const
{
    if (!left.automatic)
        return left.minimum;
    double lowest = 0.0;
    for (const SeriesPoint &p : points)
        lowest = std::min(lowest, p.y);
    return lowest;
}

inline double Series::rangeMaximum() const
{
    if (!left.automatic)
        return left.maximum;
    if (points.isEmpty())
        return 0.0;
    double highest = points.first().y;
    for (const SeriesPoint &p : points)
        highest = std::max(highest, p.y);
    return highest;
}

} // namespace zahlora

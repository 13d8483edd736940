#pragma once

#include <QString>
#include <QVector>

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

    int count() const { return static_cast<int>(points.size()); }
    double yAt(int index) const { return index >= 0 && index < points.size() ? points[index].y : 0.0; }

    friend bool operator==(const Series &, const Series &) = default;
};

} // namespace zahlora

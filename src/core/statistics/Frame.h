#pragma once

// Shared steps of the statistics (not part of the public interface).

#include "statistics/Series.h"

#include <QString>

#include <algorithm>

namespace zahlora::statistics::frame {

// The fixed-range rule: the left axis runs from the smallest to the largest value added.
inline void fixedRange(Series &series)
{
    series.left.automatic = false;
    if (series.points.isEmpty()) {
        series.left.minimum = series.left.maximum = 0.0;
        return;
    }
    series.left.minimum = series.left.maximum = series.points.first().y;
    for (const SeriesPoint &p : series.points) {
        series.left.minimum = std::min(series.left.minimum, p.y);
        series.left.maximum = std::max(series.left.maximum, p.y);
    }
}

// The automatic rule: the chart scales the left axis itself.
inline void automaticRange(Series &series)
{
    series.left = SeriesAxis{};
}

inline QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// A rounded average or share; "-" for one over nothing.
QString roundedRatio(double numerator, double denominator);

} // namespace zahlora::statistics::frame

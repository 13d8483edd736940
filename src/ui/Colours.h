#pragma once

#include <QColor>
#include <QPalette>

// The colours that carry a meaning (a hit, a supplementary number, a win, a locked row, the bars
// of the chart), chosen from the palette in use so that they stay readable on light and dark
// palettes alike: text against its background keeps a contrast ratio of at least 4.5:1 (the
// ratio of relative luminances of WCAG 2), bars against the chart's background at least 3:1.
namespace colours {

inline constexpr double textContrast = 4.5;
inline constexpr double graphicContrast = 3.0;

// The relative luminance of a colour, 0 (black) .. 1 (white).
double luminance(const QColor &colour);
// The contrast ratio of two colours, 1 .. 21.
double contrast(const QColor &a, const QColor &b);
// Whether a palette shows dark fields (its Base colour is darker than the middle).
bool isDark(const QPalette &palette);

// `colour` made lighter or darker in its own hue, as little as needed, until it has at least
// `ratio` against `background`; black or white when no shade of the hue gets there.
QColor withContrast(const QColor &colour, const QColor &background, double ratio);

// A field of the tip sheet: its background and its text.
struct FieldColours
{
    QColor background;
    QColor text;
};

// A main number hit (green) and a supplementary number hit (yellow), on the palette's fields.
FieldColours hitField(const QPalette &palette);
FieldColours supplementaryField(const QPalette &palette);
// A number that its row holds twice (orange), on the palette's fields.
FieldColours repeatedField(const QPalette &palette);
// The text of a winning row's hits and of a locked row's label (red), on the palette's window.
QColor winText(const QPalette &palette);
// The chart's bars: a number (green) and a prime number (red), on the palette's fields.
QColor barColour(const QPalette &palette);
QColor primeBarColour(const QPalette &palette);

// A dark palette (light text on dark fields), for trying the program as it looks on a dark
// desktop and for the tests.
QPalette darkPalette();

} // namespace colours

/*
 * Computes the relative luminance and contrast ratio of WCAG 2 from sRGB colours, and uses them to
 * derive the meaningful colours from a palette. The derivation keeps each hue and saturation and
 * moves the lightness until the colour reaches the required ratio against the palette's
 * background. Field colours adjust the background first and then the text against that result, so
 * the pair holds together on both light and dark palettes. A fixed dark palette is also provided,
 * whose Base colour counts as dark.
 */
#include "Colours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace colours {

namespace {

// The sRGB transfer function undone: a channel value of 0..1 becomes linear light, e.g. 0.5 gives
// ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214, while values up to 0.04045 are only divided by 12.92.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// A field's background in the hue of `hue` whose text keeps the contrast: on light fields the
// bright hue itself under a dark text, on dark fields a darker shade of it under the light text
// of the palette.
FieldColours field(const QPalette &palette, const QColor &hue)
{
    const QColor text = palette.color(QPalette::Text);
    FieldColours c;
    // On a dark palette the bright hue is darkened until the palette's light text reaches
    // textContrast on it; on a light palette the hue is used unchanged.
    c.background = isDark(palette) ? withContrast(hue, text, textContrast) : hue;
    // The text is checked against the chosen background in either case, so a dark text on a bright
    // green or yellow field is darkened further if it falls short.
    c.text = withContrast(text, c.background, textContrast);
    return c;
}

} // namespace

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    // The channel weights sum to 1, so white gives 1 and pure green (0, 255, 0) gives 0.7152.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the arguments does not matter; the 0.05 terms bound the result, e.g. white
    // against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDark(const QPalette &palette)
{
    // Below this, white text reads better than black.
    return luminance(palette.color(QPalette::Base)) < 0.18;
}

QColor withContrast(const QColor &colour, const QColor &background, double ratio)
{
    // A colour that already meets the ratio is returned unchanged, including its alpha and colour
    // spec.
    if (contrast(colour, background) >= ratio)
        return colour;
    // Towards white on a dark background, towards black on a light one.
    const bool lighter = contrast(Qt::white, background) > contrast(Qt::black, background);
    // Example: red (luminance 0.2126) on white gives 1.05 / 0.2626 ≈ 4.0, below 4.5, so lighter is
    // false and the lightness drops 0.01 per step until a shade reaches the ratio.
    const QColor hsl = colour.toHsl();
    const float hue = hsl.hslHueF();
    const float saturation = hsl.hslSaturationF();
    float lightness = hsl.lightnessF();
    for (int step = 0; step < 100; ++step) {
        lightness = std::clamp(lightness + (lighter ? 0.01f : -0.01f), 0.0f, 1.0f);
        // QColor reports hue -1 for achromatic colours; clamping it to 0 keeps fromHslF valid, and
        // with zero saturation the hue has no effect.
        const QColor shade = QColor::fromHslF(std::max(hue, 0.0f), saturation, lightness).toRgb();
        if (contrast(shade, background) >= ratio)
            return shade;
        // Once the lightness hits 0 or 1 no further shade exists, so the loop ends early; at most
        // 100 steps of 0.01 cover the full range.
        if (lightness <= 0.0f || lightness >= 1.0f)
            break;
    }
    // Reached only when no shade of the hue meets the ratio; the extreme in the chosen direction
    // is returned.
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

FieldColours hitField(const QPalette &palette)
{
    return field(palette, QColor(0, 255, 0));
}

FieldColours supplementaryField(const QPalette &palette)
{
    return field(palette, QColor(Qt::yellow));
}

FieldColours repeatedField(const QPalette &palette)
{
    return field(palette, QColor(255, 165, 0));
}

QColor winText(const QPalette &palette)
{
    // The win text is measured against the Window colour, not Base, because it sits on the
    // window's background.
    return withContrast(QColor(Qt::red), palette.color(QPalette::Window), textContrast);
}

QColor barColour(const QPalette &palette)
{
    // Bars only need graphicContrast (3:1) against the chart's field colour.
    return withContrast(QColor(0, 128, 0), palette.color(QPalette::Base), graphicContrast);
}

QColor primeBarColour(const QPalette &palette)
{
    return withContrast(QColor(Qt::red), palette.color(QPalette::Base), graphicContrast);
}

QPalette darkPalette()
{
    // Only the roles listed here are set; every other role keeps the value a default-constructed
    // QPalette gives it. Base (35, 35, 35) has luminance ≈ 0.017, well below the 0.18 of isDark.
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Button, QColor(60, 60, 60));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::ToolTipBase, QColor(35, 35, 35));
    p.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(100, 170, 255));
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(70, 70, 70));
    p.setColor(QPalette::Mid, QColor(45, 45, 45));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

} // namespace colours

/*
 * Draws the application icon, a ball with a 6 on a white disc. It makes both SVG text and raster
 * images from one set of constants on a 256-unit canvas. Sizes other than 16 and 24 paint the same
 * shapes scaled to the size asked. The sizes 16 and 24 use pixel drawings instead, with the digit
 * set from character grids. icon() collects seven sizes as the fallback for the theme icon named
 * by applicationId().
 */
#include "BallIcon.h"

#include <QFont>
#include <QPainter>
#include <QRadialGradient>

#include <cstring>

namespace BallIcon {

namespace {
// The drawing on a 256 × 256 canvas.
constexpr double canvas = 256;
// The ball's centre and radius; the gradient's focus at 92, 80 lies up and left of the centre,
// which moves the gradient's bright centre colour there.
constexpr double ballX = 128, ballY = 128, ballR = 118;
constexpr double focusX = 92, focusY = 80;
constexpr double discX = 128, discY = 132, discR = 64;
constexpr double glossX = 88, glossY = 62, glossRx = 30, glossRy = 17;
constexpr double digitSize = 92;
// Only the SVG uses this; the raster drawing centres the digit in the disc's square instead.
constexpr double digitBaseline = 164;   // the SVG's baseline of the digit
const char *const light = "#ffe08a";
const char *const middle = "#f5a623";
const char *const dark = "#b8500c";
const char *const rim = "#8a3a06";
const char *const discLine = "#d0d0d0";
const char *const ink = "#1d3557";

// At 16 and 24 pixels a scaled drawing blurs the 6 into a smudge; these sizes are drawn for their
// grid: the ball with a rim of one pixel, no gloss, a larger disc, and the 6 set pixel by pixel.
struct SmallDrawing
{
    int size;
    double discR;            // the disc's radius in pixels
    int digitX, digitY;      // the digit's top left pixel
    // Each row of the grid has the width of the first row, and '#' marks a digit pixel.
    const char *const *digit;
    int rows;
};
const char *const digit16[] = {
    ".###.",
    "#....",
    "#....",
    "####.",
    "#...#",
    "#...#",
    ".###.",
};
const char *const digit24[] = {
    "..###.",
    ".##...",
    "##....",
    "#####.",
    "##..##",
    "##..##",
    "##..##",
    "##..##",
    ".####.",
};
// The digits sit inside the images: at 16 they cover x 6 to 10 and y 5 to 11, at 24 they cover x 9
// to 14 and y 8 to 16.
const SmallDrawing smallDrawings[] = {
    {16, 5.0, 6, 5, digit16, 7},
    {24, 8.0, 9, 8, digit24, 9},
};

QImage renderSmall(const SmallDrawing &d)
{
    const int width = int(std::strlen(d.digit[0]));
    // The disc is centred on the digit, which sits on whole pixels.
    const QPointF discCentre(d.digitX + width / 2.0, d.digitY + d.rows / 2.0);
    QImage image(d.size, d.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = d.size / 2.0;
    // The focus is scaled from the canvas to this size; at 16, r is 8 and the focus is 5.75, 5.0.
    QRadialGradient gradient(QPointF(r, r), r, QPointF(r * focusX / ballX, r * focusY / ballY));
    gradient.setColorAt(0, QColor(QLatin1String(light)));
    gradient.setColorAt(0.55, QColor(QLatin1String(middle)));
    gradient.setColorAt(1, QColor(QLatin1String(dark)));
    p.setPen(QPen(QColor(QLatin1String(rim)), 1));
    p.setBrush(gradient);
    // The one-pixel pen is centred on the ellipse, so r − 0.5 ends the rim's outer edge at the
    // image border.
    p.drawEllipse(QPointF(r, r), r - 0.5, r - 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(discCentre, d.discR, d.discR);
    // The painter is ended before setPixel so the digit pixels go straight into the image.
    p.end();
    // rgb() is opaque, so the colour is the same premultiplied and not, and each digit pixel is
    // set hard without antialiasing.
    const QRgb digitColour = QColor(QLatin1String(ink)).rgb();
    for (int y = 0; y < d.rows; ++y)
        for (int x = 0; x < width; ++x)
            if (d.digit[y][x] == '#')
                image.setPixel(d.digitX + x, d.digitY + y, digitColour);
    return image;
}
} // namespace

QByteArray svg()
{
    // QString::arg replaces every occurrence of the lowest marker, so %1 fills the width, the
    // height and the viewBox at once. The three-string arg fills %7 to %9 with the stop colours.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
               "  <defs>\n"
               "    <radialGradient id=\"ball\" cx=\"%2\" cy=\"%3\" r=\"%4\" fx=\"%5\" fy=\"%6\" gradientUnits=\"userSpaceOnUse\">\n"
               "      <stop offset=\"0\" stop-color=\"%7\"/>\n"
               "      <stop offset=\"0.55\" stop-color=\"%8\"/>\n"
               "      <stop offset=\"1\" stop-color=\"%9\"/>\n"
               "    </radialGradient>\n"
               "  </defs>\n")
               .arg(canvas)
               .arg(ballX)
               .arg(ballY)
               .arg(ballR)
               .arg(focusX)
               .arg(focusY)
               .arg(QLatin1String(light), QLatin1String(middle), QLatin1String(dark))
               .toUtf8()
        + QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"url(#ball)\" stroke=\"%4\" stroke-width=\"4\"/>\n"
                         "  <ellipse cx=\"%5\" cy=\"%6\" rx=\"%7\" ry=\"%8\" fill=\"#ffffff\" fill-opacity=\"0.45\"/>\n"
                         "  <circle cx=\"%9\" cy=\"%10\" r=\"%11\" fill=\"#ffffff\" stroke=\"%12\" stroke-width=\"3\"/>\n")
              .arg(ballX)
              .arg(ballY)
              .arg(ballR)
              .arg(QLatin1String(rim))
              .arg(glossX)
              .arg(glossY)
              .arg(glossRx)
              .arg(glossRy)
              .arg(discX)
              .arg(discY)
              .arg(discR)
              .arg(QLatin1String(discLine))
              .toUtf8()
        + QStringLiteral("  <text x=\"%1\" y=\"%2\" font-family=\"DejaVu Sans, sans-serif\" font-weight=\"bold\" "
                         "font-size=\"%3\" text-anchor=\"middle\" fill=\"%4\">6</text>\n"
                         "</svg>\n")
              .arg(discX)
              .arg(digitBaseline)
              .arg(digitSize)
              .arg(QLatin1String(ink))
              .toUtf8();
}

QImage render(int size)
{
    // Only exact sizes match; for example 20 takes the scaled drawing below.
    for (const SmallDrawing &d : smallDrawings)
        if (d.size == size)
            return renderSmall(d);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // After this every coordinate is in canvas units; 48 pixels scales by 0.1875.
    p.scale(size / canvas, size / canvas);

    QRadialGradient gradient(QPointF(ballX, ballY), ballR, QPointF(focusX, focusY));
    gradient.setColorAt(0, QColor(QLatin1String(light)));
    gradient.setColorAt(0.55, QColor(QLatin1String(middle)));
    gradient.setColorAt(1, QColor(QLatin1String(dark)));
    p.setPen(QPen(QColor(QLatin1String(rim)), 4));
    p.setBrush(gradient);
    p.drawEllipse(QPointF(ballX, ballY), ballR, ballR);

    p.setPen(Qt::NoPen);
    // An alpha of 115 out of 255 is about 0.45, the gloss's fill-opacity in the SVG.
    p.setBrush(QColor(255, 255, 255, 115));
    p.drawEllipse(QPointF(glossX, glossY), glossRx, glossRy);

    p.setPen(QPen(QColor(QLatin1String(discLine)), 3));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(discX, discY), discR, discR);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(int(digitSize));
    p.setFont(font);
    p.setPen(QColor(QLatin1String(ink)));
    // The digit is centred in the disc's bounding square.
    p.drawText(QRectF(discX - discR, discY - discR, 2 * discR, 2 * discR), Qt::AlignCenter, QStringLiteral("6"));
    p.end();
    return image;
}

QIcon icon()
{
    QIcon fallback;
    // Seven sizes; 16 and 24 come from the pixel drawings.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        fallback.addPixmap(QPixmap::fromImage(render(size)));
    // The theme's icon for the application id is used when the theme has one, else these images.
    return QIcon::fromTheme(applicationId(), fallback);
}

} // namespace BallIcon

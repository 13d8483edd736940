// Build tool: writes the program's icon as the hicolor theme lays it out, the scalable SVG and
// PNGs of the usual sizes, all from the one drawing of BallIcon.
//
//   make-icons OUTPUT_FOLDER
//     OUTPUT_FOLDER/scalable/apps/de.tessmar.Zahlora.svg
//     OUTPUT_FOLDER/NxN/apps/de.tessmar.Zahlora.png   for N = 16 24 32 48 64 128 256

#include "BallIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString name = BallIcon::applicationId();
    const QString svgPath = out.filePath(QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg"));
    QDir().mkpath(QFileInfo(svgPath).absolutePath());
    QFile svg(svgPath);
    if (!svg.open(QIODevice::WriteOnly) || svg.write(BallIcon::svg()) < 0 || !svg.flush()) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(svgPath));
        return 1;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = out.filePath(QStringLiteral("%1x%1/apps").arg(size));
        QDir().mkpath(folder);
        const QString png = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!BallIcon::render(size).save(png, "PNG")) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(png));
            return 1;
        }
    }
    return 0;
}

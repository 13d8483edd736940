// The Zahlora desktop program.

#include "Colours.h"
#include "DrawUpdatePage.h"
#include "LanguageSupport.h"
#include "LottoZahlen.h"

#include "files/AtomicFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QStyleFactory>

#include <cstdio>

using namespace zahlora;

namespace {

// Maintainers' tool: writes the language base file from the forms as they are (German design
// texts), in the order the program looks the controls up.
int writeLanguageBase(const QString &path)
{
    StartOptions options;
    options.runDrawUpdate = false;
    LottoZahlen window(options);
    const QByteArray text = LanguageSupport::baseFileLines(window.windows()).join(QLatin1Char('\n')).toUtf8() + '\n';
    QString reason;
    if (!atomicfile::write(path, "\xEF\xBB\xBF" + text, &reason)) {
        std::fprintf(stderr, "Cannot write %s: %s\n", qPrintable(path), qPrintable(reason));
        return 1;
    }
    return 0;
}

// ZAHLORA_PALETTE=dark: the Fusion style with a dark palette, to try the program as it looks on
// a dark desktop where the platform offers none (a virtual X server).
void applyPaletteFromEnvironment()
{
    if (qEnvironmentVariable("ZAHLORA_PALETTE") != QLatin1String("dark"))
        return;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(colours::darkPalette());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tessmar"));
    QApplication::setApplicationName(QStringLiteral("Zahlora"));
    applyPaletteFromEnvironment();

    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == QLatin1String("--write-language-base"))
        return writeLanguageBase(arguments.at(1));

    StartOptions options;
    options.arguments = arguments;
    LottoZahlen window(options);
    window.show();
    // The start-up runs while the window is shown; the command-line mode "D" closes it again
    // before the event loop has started, and then there is nothing left to run.
    // The draw update of the start-up still runs to its end.
    if (!window.isVisible()) {
        if (window.drawUpdates().isUpdating()) {
            QEventLoop loop;
            QObject::connect(&window.drawUpdates(), &DrawUpdatePage::updateFinished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return 0;
    }
    return app.exec();
}

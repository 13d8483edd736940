// The Zahlora desktop program.

#include "BallIcon.h"
#include "Colours.h"
#include "DrawUpdatePage.h"
#include "LanguageSupport.h"
#include "LottoZahlen.h"
#include "SingleInstance.h"

#include "files/AtomicFile.h"
#include "storage/ProgramHome.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QStyleFactory>

#include <cstdio>
#include <cstring>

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

void setNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tessmar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zahlora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZAHLORA_VERSION));
}

struct Options
{
    QCommandLineOption home{QStringLiteral("home"),
                            QStringLiteral("The program's Home, the folder of the draw file and of every file the program keeps "
                                           "(default: the program folder when it is writable and holds ZahlenAU.dat, else the "
                                           "per-user data folder)."),
                            QStringLiteral("DIR")};
    QCommandLineOption newInstance{QStringLiteral("new-instance"),
                                   QStringLiteral("Open a window of its own even when one runs for this Home (otherwise the "
                                                  "tip files go to the running window, which comes to the front).")};
    QCommandLineOption languageBase{QStringLiteral("write-language-base"),
                                    QStringLiteral("Write the language base file of the forms (maintainers)."), QStringLiteral("FILE")};

    void addTo(QCommandLineParser &parser)
    {
        parser.setApplicationDescription(
            QStringLiteral("Tip generator for the Australian 6 aus 45 lottery.\n\n"
                           "zahlora FILE.tlt loads the tip file into the sheet and the window stays open; "
                           "zahlora D FILE.tlt loads it, saves the settings and ends."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(home);
        parser.addOption(newInstance);
        languageBase.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(languageBase);
        parser.addPositionalArgument(QStringLiteral("FILE.tlt"), QStringLiteral("A tip file to load into the sheet."),
                                     QStringLiteral("[FILE.tlt | D FILE.tlt]"));
    }
};

// --help and --version are answered without a window, a display or a request to the site.
bool asksForTextOnly(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "--") == 0)
            return false;
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(a, option) == 0)
                return true;
    }
    return false;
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
    if (asksForTextOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        setNames();
        QCommandLineParser parser;
        Options options;
        options.addTo(parser);
        parser.process(app);   // prints and ends the process
        return 0;
    }

    QApplication app(argc, argv);
    setNames();
    QGuiApplication::setDesktopFileName(BallIcon::applicationId());
    QApplication::setWindowIcon(BallIcon::icon());
    applyPaletteFromEnvironment();

    QCommandLineParser parser;
    Options options;
    options.addTo(parser);
    parser.process(app);

    if (parser.isSet(options.languageBase))
        return writeLanguageBase(parser.value(options.languageBase));

    // Home is chosen once, the same way as zahlora-cli chooses it.
    const programhome::Home home = programhome::choose(programhome::standardPlaces(parser.value(options.home)));
    if (!home.ok()) {
        std::fprintf(stderr, "zahlora: %s\n", qPrintable(home.error));
        QMessageBox::critical(nullptr, QStringLiteral("Zahlora"), home.error);
        return 1;
    }

    const QStringList positional = parser.positionalArguments();
    const bool closingMode = !positional.isEmpty() && positional.first() == QLatin1String("D");
    QStringList tipFiles;
    if (!positional.isEmpty() && QFileInfo(positional.first()).suffix().compare(QLatin1String("tlt"), Qt::CaseInsensitive) == 0)
        tipFiles << positional.first();

    // One window per user and Home: a second start hands its tip files to the running one.
    SingleInstance instance(SingleInstance::serverName(home.folder));
    if (!parser.isSet(options.newInstance) && !closingMode) {
        QString error;
        switch (instance.start(SingleInstance::request(tipFiles), &error)) {
        case SingleInstance::Start::HandedOver:
            return 0;
        case SingleInstance::Start::Failed:
            std::fprintf(stderr, "zahlora: opening a window of its own: %s\n", qPrintable(error));
            break;
        case SingleInstance::Start::First:
            break;
        }
    }

    StartOptions start;
    start.programHome = home;
    start.arguments = positional;
    LottoZahlen window(start);
    QObject::connect(&instance, &SingleInstance::requested, &window, &LottoZahlen::handleRequest);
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

// The hand-overs without a window: `basket` prints the shop basket address the window would
// open, `fill-script` the click script it would hand to the runner.

#include "CliContext.h"
#include "HttpGet.h"

#include "handover/BasketHandover.h"
#include "handover/ClickScript.h"
#include "i18n/ShownText.h"
#include "sheet/TipSheet.h"
#include "storage/Settings.h"
#include "storage/SettingsStore.h"
#include "storage/SettingsTable.h"
#include "storage/TipFile.h"

#include <QDir>

#include <cstdio>

using namespace zahlora;
using namespace zahlora::handover;

namespace {

// The options of one command: "--name VALUE" or "--name=VALUE" for those that take a value,
// "--name" alone for switches; everything else is positional.
struct Options
{
    QMap<QString, QString> values;
    QStringList switches;
    QStringList positional;
};

bool parseOptions(const QStringList &arguments, const QStringList &valued, const QStringList &flags, Options &options,
                  QString &error)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!a.startsWith(QLatin1String("--"))) {
            options.positional << a;
            continue;
        }
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? a : a.left(eq);
        if (flags.contains(name) && eq < 0) {
            options.switches << name;
        } else if (valued.contains(name)) {
            if (eq >= 0) {
                options.values[name] = a.mid(eq + 1);
            } else if (i + 1 < arguments.size()) {
                options.values[name] = arguments[++i];
            } else {
                error = QStringLiteral("%1 without a value.").arg(name);
                return false;
            }
        } else {
            error = QStringLiteral("Unknown option '%1'.").arg(a);
            return false;
        }
    }
    return true;
}

// The tip sheet: from a tip file, or as the window would show it after a start (the stored
// field texts, each kept only when it is a number 1..45).
bool loadSheet(CliContext &context, const Options &options, const QMap<QString, QVariant> &stored, TipSheet &sheet)
{
    const QString tips = options.values.value(QStringLiteral("--tips"));
    if (!tips.isEmpty()) {
        QString error;
        if (!tipfile::load(tips, sheet, &error)) {
            context.err << error << '\n';
            return false;
        }
        return true;
    }
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = sheet::normalizeField(stored.value(sheet::fieldName(r, f)).toString());
    return true;
}

QMap<QString, QVariant> storedValues(CliContext &context, const Options &options)
{
    const QString path = options.values.value(QStringLiteral("--store"), SettingsStore::defaultFilePath());
    QStringList problems;
    const QMap<QString, QVariant> values = settings::effectiveValuesFromFile(path, context.today, &problems);
    for (const QString &problem : problems)
        context.err << QDir::toNativeSeparators(path) << ": " << problem << '\n';
    return values;
}

const char basketUsage[] =
    "usage: zahlora-cli basket [--site URL] [--tips FILE.tlt] [--per-sheet N] [--page] [--store FILE]\n"
    "                          [--deadline SECONDS]\n"
    "  Asks the maker's web site for the shop's basket address, appends the tips as the twelve box\n"
    "  items and prints the address (with --page: writes tipp.htm into the program folder and prints\n"
    "  its path). An error answer carrying a message is saved as Meldung.htm, whose path is printed\n"
    "  (exit 1). The site, the proxy, the number of tips per sheet and the tips default to the\n"
    "  values in the settings store (--store FILE, default: the user's). An answer that does not\n"
    "  arrive whole within the deadline (default: the setting DeadlineSpin, 30 s; redirects\n"
    "  included) opens nothing (exit 1).\n";

const char fillUsage[] =
    "usage: zahlora-cli fill-script SCRIPT [--tips FILE.tlt] [--lottery saturday|wednesday] [--out FILE]\n"
    "                               [--store FILE]\n"
    "  Fills the placeholders of a click script with the tips ([Z1_1] .. [Z6_12], [SA],\n"
    "  [MELDUNGFERTIG]) and prints it, or writes it to FILE. The tips default to the sheet kept in\n"
    "  the settings store (--store FILE, default: the user's).\n";

} // namespace

int runBasket(CliContext &context, const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--help"))) {
        context.out << basketUsage;
        return 0;
    }
    Options options;
    QString error;
    if (!parseOptions(arguments,
                      {QStringLiteral("--site"), QStringLiteral("--tips"), QStringLiteral("--per-sheet"),
                       QStringLiteral("--store"), QStringLiteral("--deadline")},
                      {QStringLiteral("--page")}, options, error)
        || !options.positional.isEmpty()) {
        context.err << (error.isEmpty() ? QStringLiteral("basket takes no plain arguments.") : error) << '\n'
                    << basketUsage;
        return 2;
    }

    const QMap<QString, QVariant> stored = storedValues(context, options);
    basket::Input input;
    input.home = context.home;
    input.linkPage = options.switches.contains(QStringLiteral("--page"));
    input.site = options.values.value(QStringLiteral("--site"),
                                      stored.value(QStringLiteral("URLEdit"), settings::makerSiteAddress()).toString());
    input.tipsPerSheet = stored.value(QStringLiteral("UpDown8"), 5).toInt();
    if (options.values.contains(QStringLiteral("--per-sheet"))) {
        bool ok = false;
        input.tipsPerSheet = options.values.value(QStringLiteral("--per-sheet")).toInt(&ok);
        if (!ok) {
            context.err << "--per-sheet takes a number from 1 to 12.\n";
            return 2;
        }
    }
    int deadline = stored.value(QStringLiteral("DeadlineSpin"), settings::siteDeadlineDesign()).toInt();
    if (options.values.contains(QStringLiteral("--deadline"))) {
        bool ok = false;
        deadline = options.values.value(QStringLiteral("--deadline")).toInt(&ok);
        if (!ok || deadline < 1 || deadline > 3600) {
            context.err << "--deadline takes a number of seconds from 1 to 3600.\n";
            return 2;
        }
    }
    if (!loadSheet(context, options, stored, input.sheet))
        return 1;

    // The proxy of the "Internet-Optionen" page: a port that is not a number stops before the
    // request.
    net::ProxySetting proxy{stored.value(QStringLiteral("ProxyHostEdit")).toString(),
                            stored.value(QStringLiteral("ProxyPortEdit")).toString()};
    if (QString proxyError; !proxy.toProxy(&proxyError)) {
        context.err << proxyError << '\n';
        return 1;
    }

    const basket::Result result =
        basket::run(input, [&proxy, deadline](const QUrl &url) { return httpGet(url, proxy, qMax(1, deadline) * 1000); });
    switch (result.action) {
    case basket::Result::Action::Nothing:
        context.err << shown::line(result.error) << '\n';
        return 1;
    case basket::Result::Action::OpenFile:
        context.out << QDir::toNativeSeparators(result.target) << '\n';
        if (result.message) {
            context.err << "The web site answered with a message instead of a basket address.\n";
            return 1;
        }
        return 0;
    case basket::Result::Action::OpenAddress:
        context.out << result.target << '\n';
        return 0;
    }
    return 1;
}

int runFillScript(CliContext &context, const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--help"))) {
        context.out << fillUsage;
        return 0;
    }
    Options options;
    QString error;
    if (!parseOptions(arguments,
                      {QStringLiteral("--tips"), QStringLiteral("--lottery"), QStringLiteral("--out"),
                       QStringLiteral("--store")},
                      {}, options, error)
        || options.positional.size() != 1) {
        context.err << (error.isEmpty() ? QStringLiteral("Give one script.") : error) << '\n' << fillUsage;
        return 2;
    }
    const QString lotteryText = options.values.value(QStringLiteral("--lottery"), QStringLiteral("saturday")).toLower();
    script::Lottery lottery = script::Lottery::Saturday;
    if (lotteryText == QLatin1String("wednesday"))
        lottery = script::Lottery::Wednesday;
    else if (lotteryText != QLatin1String("saturday")) {
        context.err << "--lottery takes saturday or wednesday, not '" << lotteryText << "'.\n";
        return 2;
    }

    TipSheet sheet;
    const QMap<QString, QVariant> stored =
        options.values.contains(QStringLiteral("--tips")) ? QMap<QString, QVariant>() : storedValues(context, options);
    if (!loadSheet(context, options, stored, sheet))
        return 1;

    const QString scriptPath = options.positional.first();
    const QString outPath = options.values.value(QStringLiteral("--out"));
    if (!outPath.isEmpty()) {
        if (!script::writeFilled(scriptPath, outPath, sheet, lottery, &error)) {
            context.err << error << '\n';
            return 1;
        }
        return 0;
    }
    std::optional<script::Text> text = script::read(scriptPath, &error);
    if (!text) {
        context.err << error << '\n';
        return 1;
    }
    text->text = script::fill(text->text, sheet, lottery);
    // The script's own bytes, in its own encoding.
    const QByteArray bytes = script::encode(*text);
    context.out.flush();
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) || std::fflush(stdout) != 0) {
        context.err << "Cannot write the filled script to standard output.\n";
        return 1;
    }
    return 0;
}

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

// The options of one command as the bodies use them: values by "--name", the switches given,
// and the plain arguments.
struct Options
{
    // Keyed by the option's name with its leading "--", holding the last value given.
    QMap<QString, QString> values;
    // Each switch given, also written with its leading "--".
    QStringList switches;
    QStringList positional;
};

// Walks the command's table, not the words, so only options that the spec declares can appear. An
// option with a value name goes into values and a switch goes into switches. Options that were not
// given are left out entirely.
Options optionsOf(const cli::CommandSpec &command, const cli::ParsedArguments &parsed)
{
    Options options;
    for (const cli::OptionSpec &o : command.options) {
        if (!parsed.isSet(o.name))
            continue;
        const QString name = QStringLiteral("--") + QLatin1String(o.name);
        if (o.valueName)
            options.values[name] = parsed.value(o.name);
        else
            options.switches << name;
    }
    options.positional = parsed.positional();
    return options;
}

// The tip sheet: from a tip file, or as the window would show it after a start (the stored
// field texts, each kept only when it is a number 1..45).
bool loadSheet(CliContext &context, const Options &options, const QMap<QString, QVariant> &stored, TipSheet &sheet)
{
    // A non-empty --tips takes the sheet from the tip file, and the stored field texts are not
    // looked at. A failed load prints the loader's reason and gives false.
    const QString tips = options.values.value(QStringLiteral("--tips"));
    if (!tips.isEmpty()) {
        QString error;
        if (!tipfile::load(tips, sheet, &error)) {
            context.err << error << '\n';
            return false;
        }
        return true;
    }
    // Each field's stored text is looked up by sheet::fieldName. A missing value reaches
    // normalizeField as an empty string.
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = sheet::normalizeField(stored.value(sheet::fieldName(r, f)).toString());
    return true;
}

// The store is --store, or else the user's default store file. Its problems are printed with the
// native-separator path, but the values read so far are still returned.
QMap<QString, QVariant> storedValues(CliContext &context, const Options &options)
{
    const QString path = options.values.value(QStringLiteral("--store"), SettingsStore::defaultFilePath());
    QStringList problems;
    const QMap<QString, QVariant> values = settings::effectiveValuesFromFile(path, context.today, &problems);
    for (const QString &problem : problems)
        context.err << QDir::toNativeSeparators(path) << ": " << problem << '\n';
    return values;
}

} // namespace

// No plain arguments are taken. The command declares its own deadline option, worded for the whole
// exchange, instead of the shared request deadline.
const cli::CommandSpec basketSpec{
    "basket", "", 0, 0, "the shop basket address for the tips (basket --help: options)",
    "Asks the maker's web site for the shop's basket address, appends the tips as the twelve box items and "
    "prints the address (with --page: writes tipp.htm into the program folder and prints its path). An error "
    "answer carrying a message is saved as Meldung.htm, whose path is printed (exit 1). The site, the proxy, "
    "the number of tips per sheet and the tips default to the values in the settings store. An answer that "
    "does not arrive whole within the deadline opens nothing (exit 1).",
    {cli::siteOption,
     {"tips", "FILE.tlt", "the tips of this tip file (default: the sheet kept in the settings store)"},
     {"per-sheet", "N", "tips per sheet, 1..12 (default: the setting UpDown8)"},
     {"page", nullptr, "write the redirect page tipp.htm into the program folder and print its path"},
     cli::storeOption,
     {"deadline", "SECONDS",
      "the whole exchange's deadline, redirects included, 1..3600 (default: the setting DeadlineSpin, 30 s)"}}};

// Exactly one SCRIPT is taken. The final true makes the completion offer file names for it.
const cli::CommandSpec fillScriptSpec{
    "fill-script", "SCRIPT", 1, 1, "a click script filled with the tips (fill-script --help: options)",
    "Fills the placeholders of a click script with the tips ([Z1_1] .. [Z6_12], [SA], [MELDUNGFERTIG]) and "
    "prints it in its own encoding, or writes it to FILE.",
    {{"tips", "FILE.tlt", "the tips of this tip file (default: the sheet kept in the settings store)"},
     {"lottery", "LOTTERY", "saturday or wednesday: what [SA] says (default: saturday)", false, false,
      "saturday wednesday"},
     {"out", "FILE", "write the filled script to FILE instead of standard output"},
     cli::storeOption},
    true};

// The input is assembled from the store and the options in a fixed order: site, tips per sheet,
// deadline, sheet, then proxy. Only after all of these pass is the request made. A bad number
// gives 2; a failed sheet, proxy or request gives 1.
int runBasket(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, basketSpec, arguments, parsed))
        return *code;
    const Options options = optionsOf(basketSpec, parsed);

    const QMap<QString, QVariant> stored = storedValues(context, options);
    basket::Input input;
    input.home = context.home;
    input.linkPage = options.switches.contains(QStringLiteral("--page"));
    // The site is --site, else the stored URLEdit, else settings::makerSiteAddress().
    input.site = options.values.value(QStringLiteral("--site"),
                                      stored.value(QStringLiteral("URLEdit"), settings::makerSiteAddress()).toString());
    // Tips per sheet is 5 when the store lacks UpDown8. --per-sheet replaces it only when it reads
    // as an integer; anything else is a usage error (2) without the help.
    input.tipsPerSheet = stored.value(QStringLiteral("UpDown8"), 5).toInt();
    if (options.values.contains(QStringLiteral("--per-sheet"))) {
        bool ok = false;
        input.tipsPerSheet = options.values.value(QStringLiteral("--per-sheet")).toInt(&ok);
        if (!ok) {
            context.err << "--per-sheet takes a number from 1 to 12.\n";
            return 2;
        }
    }
    // The stored DeadlineSpin is used, else the design deadline. A given --deadline must be an
    // integer from 1 to 3600.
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
    // Only the check is used here. httpGet applies the same proxy setting again through the HTTP
    // client.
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
        // The saved page's path is printed on standard output even when it holds the site's
        // message. The exit code then tells the two cases apart: 1 for a message, 0 for tipp.htm.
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
    // Reached only when the action holds a value outside the three cases above.
    return 1;
}

int runFillScript(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, fillScriptSpec, arguments, parsed))
        return *code;
    const Options options = optionsOf(fillScriptSpec, parsed);
    QString error;
    // The value is lower-cased first, so "Wednesday" is accepted as well.
    const QString lotteryText = options.values.value(QStringLiteral("--lottery"), QStringLiteral("saturday")).toLower();
    script::Lottery lottery = script::Lottery::Saturday;
    if (lotteryText == QLatin1String("wednesday"))
        lottery = script::Lottery::Wednesday;
    else if (lotteryText != QLatin1String("saturday")) {
        context.err << "--lottery takes saturday or wednesday, not '" << lotteryText << "'.\n";
        return 2;
    }

    TipSheet sheet;
    // The store is read only without --tips, so its problems are not printed when the tips come
    // from a file.
    const QMap<QString, QVariant> stored =
        options.values.contains(QStringLiteral("--tips")) ? QMap<QString, QVariant>() : storedValues(context, options);
    if (!loadSheet(context, options, stored, sheet))
        return 1;

    // There is always exactly one entry here, because the spec takes 1..1 plain arguments and
    // readArguments has already enforced that.
    const QString scriptPath = options.positional.first();
    const QString outPath = options.values.value(QStringLiteral("--out"));
    // With --out, writeFilled does the reading, filling and writing itself. Its error string is
    // printed on failure.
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
    // The text stream is flushed first so that anything already queued on standard output comes
    // before the raw bytes. A short write or a failed flush both count as failures.
    context.out.flush();
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) || std::fflush(stdout) != 0) {
        context.err << "Cannot write the filled script to standard output.\n";
        return 1;
    }
    return 0;
}

// zahlora-cli backtest, replay and filter-cost: the historical analyses without a window.
//
// Exit codes: 0 the report was printed; 1 the analysis could not run (no readable draw file, no
// draws, a computation that could not start); 2 wrong arguments (a seed or threshold that is no
// number included); 3 the replay met a hit without --yes (answered "No": no report).

#include "CliArguments.h"
#include "CliContext.h"

#include "analysis/AnalysisInput.h"
#include "history/DrawDate.h"
#include "i18n/LanguageFiles.h"

#include <QDir>

#include <functional>

using namespace zahlora;
using namespace zahlora::analysis;

namespace {

// The options shared by the three commands, read in one pass.
struct Options
{
    // On backtest and replay, --from is the first draw; filter-cost reads it as the start of the
    // statistics window instead, and --to as its end.
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<QDate> today;
    std::optional<QDate> windowStart;
    // Seed and threshold are kept as the text given; they are checked only later, the threshold by
    // runReplayCommand and the seed by the backtest itself.
    std::optional<QString> seed;
    std::optional<QString> threshold;
    // Each --days value is parsed into this same selection in turn, so several --days options work
    // on one selection.
    WeekdaySelection days;
    GenerationParameters parameters;
    // Rows locked with --lock; each --lock value locks one more row in this sheet.
    TipSheet sheet;
    // Always overwritten by readOptions, with --lang or the context's language.
    QString language = QStringLiteral("de");
    bool onlyAfterThree = false;
    bool yes = false;
    bool live = false;
};

// Reads the options a command has (an option it does not have reads as not given); on a value it does not take prints the reason with the help
// and returns false.
bool readOptions(CliContext &context, const cli::CommandSpec &command, const cli::ParsedArguments &parsed, Options &o)
{
    // Prints the reason with the command's help and gives false, so `return fail(...)` ends
    // readOptions at the first bad value.
    auto fail = [&](const QString &message) {
        cli::usageError(context, command, message);
        return false;
    };
    o.onlyAfterThree = parsed.isSet("only-after-3");
    o.yes = parsed.isSet("yes");
    o.live = parsed.isSet("live");
    // One loop reads all four date options; a repeated option keeps its last value, but any value
    // that is not a date stops the whole reading.
    const std::pair<const char *, std::optional<QDate> *> dates[] = {
        {"from", &o.from}, {"to", &o.to}, {"today", &o.today}, {"window-start", &o.windowStart}};
    for (const auto &[name, target] : dates) {
        for (const QString &value : parsed.values(name)) {
            const QDate d = drawdate::parseIso(value);
            if (!d.isValid())
                return fail(QStringLiteral("--%1 takes a date yyyy-mm-dd, not '%2'.").arg(QLatin1String(name), value));
            *target = d;
        }
    }
    if (parsed.isSet("seed"))
        o.seed = parsed.value("seed");
    if (parsed.isSet("threshold"))
        o.threshold = parsed.value("threshold");
    // --days may be given more than once; the first one that does not parse ends the reading with
    // its error.
    for (const QString &value : parsed.values("days")) {
        QString error;
        if (!cli::parseDays(value, o.days, &error))
            return fail(error);
    }
    // setFromText gives an error text only when the value is refused; the message names the whole
    // NAME=VALUE text given.
    for (const QString &value : parsed.values("set"))
        if (auto error = parameters::setFromText(o.parameters, value))
            return fail(QStringLiteral("--set %1: %2").arg(value, *error));
    for (const QString &value : parsed.values("lock")) {
        QString error;
        if (!cli::parseLockedRow(value, o.sheet, &error))
            return fail(error);
    }
    // The language only chooses the message file; it is checked when load() opens that file.
    o.language = parsed.isSet("lang") ? parsed.value("lang") : context.languageCode;
    return true;
}

// What every command needs before it runs: the draw file and the message table of the report
// language.
struct Loaded
{
    LoadedDrawFile file;
    MessageTable messages;
};

// Reads the draw file first, then the messages: for language "de" the file is
// land/meldungen.txt.de. Either failure prints its error and gives nothing, and every caller then
// exits with 1.
std::optional<Loaded> load(CliContext &context, const QString &language)
{
    QString error;
    auto file = loadDrawFile(context.drawFilePath(), &error);
    if (!file) {
        context.err << error << '\n';
        return std::nullopt;
    }
    const auto messages
        = language::loadMessages(context.dataFile(QStringLiteral("land/meldungen.txt.") + language), &error);
    if (!messages) {
        context.err << error << '\n';
        return std::nullopt;
    }
    return Loaded{std::move(*file), *messages};
}

// The values the window's controls hold, from the options: what the window and the command line
// hand the same core function.
AnalysisValues valuesOf(const Options &o, const CliContext &context, const Loaded &loaded)
{
    // chosenDate is left to each command, which sets it from its own option.
    AnalysisValues values;
    // Without --window-start the window starts at designWindowStart().
    values.windowStart = o.windowStart.value_or(designWindowStart());
    values.days = o.days;
    values.parameters = o.parameters;
    values.sheet = o.sheet;
    values.onlyAfterThree = o.onlyAfterThree;
    values.today = o.today.value_or(context.today);
    values.seed = o.seed;
    values.threshold = o.threshold;
    values.messages = loaded.messages;
    values.languageCode = o.language;
    return values;
}

// Every hit is printed and answered by --yes.
std::function<bool(const HitQuestion &)> printedHits(const Options &o, QTextStream &out)
{
    // The lambda keeps references to the options and the stream, so it is used only while the
    // command that made it runs. Returning false without --yes answers the hit with No.
    return [&o, &out](const HitQuestion &q) {
        out << "hit: " << isoDate(q.earlierDraw) << " of " << isoDate(q.replayedDraw) << '\n';
        return o.yes;
    };
}

void printLines(CliContext &context, const QStringList &lines)
{
    for (const QString &line : lines)
        context.out << line << '\n';
}

} // namespace

// The same spec is used for reading the arguments, for readOptions and for every usage error, so
// the help printed always matches the command.
const cli::CommandSpec backtestSpec{
    "backtest", "", 0, 0, "the parameter backtest from a date, with a seed (backtest --help)",
    "Computes a sheet before every draw from the date on, the seed set before every computation, and prints "
    "the report Test.txt: rows per number of hits for Saturday and other draws, what random tickets would "
    "have scored in the same evaluations, and whether the rows with three or more hits lie above, inside or "
    "below that.",
    {{"from", "DATE", "the date the backtest starts from, yyyy-mm-dd (DateTimePicker1)", true},
     {"seed", "S", "the answer to the seed question", true},
     {"days", "LIST", "weekday boxes: sat,wed,mon (any of them, or none; default: all)", false, false,
      "sat wed mon none"},
     {"set", "NAME=VALUE", "a parameter of the computation by key or control name (zahlora-cli parameters)", false,
      true},
     {"only-after-3", nullptr, "CheckBox31: recompute only after a row with three or more hits"},
     cli::todayOption,
     {"window-start", "DATE", "start of the statistics window, DateTimePicker2, yyyy-mm-dd (default: 2005-04-02)"},
     {"lock", "R=a,b,c,d,e,f", "row R (1..12) locked with six numbers", false, true},
     cli::reportLanguageOption}};

// Replay has no --set or --lock option, so those read as not given and replay runs with the
// default parameters and an empty sheet.
const cli::CommandSpec replaySpec{
    "replay", "", 0, 0, "the history replay from a date (replay --help)",
    "Takes every draw from the date on as a tip, prints each earlier draw sharing at least H main numbers as "
    "\"hit: EARLIER of REPLAYED\", then the paragraphs of the report Test.rtf.",
    {{"from", "DATE", "the first draw replayed, yyyy-mm-dd", true},
     {"threshold", "H", "report earlier draws sharing at least H main numbers (default: 6)"},
     {"days", "LIST", "weekday boxes: sat,wed,mon (any of them, or none; default: all)", false, false,
      "sat wed mon none"},
     {"yes", nullptr, "answer every hit with Yes; without it the first hit ends the replay (exit code 3, no report)"},
     {"window-start", "DATE", "start of the statistics window, DateTimePicker2, yyyy-mm-dd (default: 2005-04-02)"},
     cli::reportLanguageOption}};

const cli::CommandSpec filterCostSpec{
    "filter-cost", "", 0, 0, "what each active filter rejects, of all combinations and of past draws",
    "Prints, for every active check that looks at a tip alone, the share of all 8,145,060 combinations it "
    "rejects now, the share it rejected on average at the draws of the window (each draw computed just before "
    "it), the share of those draws it rejected with the exact 95 % range of a check without edge, and a verdict "
    "only outside that range.",
    {{"to", "DATE", "end of the statistics window, DateTimePicker1, yyyy-mm-dd (default: today)"},
     {"from", "DATE", "start of the statistics window, DateTimePicker2, yyyy-mm-dd (default: 2005-04-02)"},
     {"days", "LIST", "weekday boxes: sat,wed,mon (any of them, or none; default: all)", false, false,
      "sat wed mon none"},
     {"set", "NAME=VALUE", "a parameter of the computation by key or control name (zahlora-cli parameters)", false,
      true},
     cli::reportLanguageOption,
     {"live", nullptr,
      "only what the parameter page shows: each active check's name, the combinations it rejects now and their "
      "share, then how many all checks together leave"}}};

// The checks run in order: argument syntax, option values, the needed options, files, then the
// analysis's own input checks. A failure at any step ends the command before the draw file is
// read, if it comes first.
int runBacktestCommand(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    // readArguments gives a code when it has already answered, with the help or an error, and the
    // command ends with that code.
    if (const auto code = cli::readArguments(context, backtestSpec, arguments, parsed))
        return *code;
    Options o;
    if (!readOptions(context, backtestSpec, parsed, o))
        return 2;
    // Checked after readOptions, so a bad value of another option is reported first.
    if (!o.from || !o.seed)
        return cli::usageError(context, backtestSpec, QStringLiteral("backtest needs --from and --seed."));
    const auto loaded = load(context, o.language);
    if (!loaded)
        return 1;
    AnalysisValues values = valuesOf(o, context, *loaded);
    values.chosenDate = *o.from;
    QString error;
    const auto input = backtestInput(loaded->file, values, &error);
    if (!input) {
        // An input the analysis refuses counts as wrong arguments and is shown with the help.
        return cli::usageError(context, backtestSpec, error);
    }
    ValueAnswers answers(values);
    Hooks hooks;
    hooks.questions = &answers;
    const BacktestResult result = runBacktest(*input, hooks);
    if (result.outcome != BacktestResult::Outcome::Finished) {
        context.err << result.error << '\n';
        // The seed is checked only inside the backtest; an error equal to the seed message counts
        // as wrong arguments (2), any other as a failed analysis (1).
        return result.error == seedErrorText(input->messages) ? 2 : 1;
    }
    printLines(context, result.report);
    return 0;
}

int runReplayCommand(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, replaySpec, arguments, parsed))
        return *code;
    Options o;
    if (!readOptions(context, replaySpec, parsed, o))
        return 2;
    if (!o.from)
        return cli::usageError(context, replaySpec, QStringLiteral("replay needs --from."));
    // The threshold is checked before the draw file is loaded, so a bad threshold gives 2 even
    // where no draw file can be read.
    if (o.threshold && !parseThreshold(*o.threshold)) {
        context.err << thresholdErrorText(*o.threshold) << '\n';
        return 2;
    }
    const auto loaded = load(context, o.language);
    if (!loaded)
        return 1;
    AnalysisValues values = valuesOf(o, context, *loaded);
    values.chosenDate = *o.from;
    QString error;
    const auto input = replayInput(loaded->file, values, &error);
    if (!input) {
        return cli::usageError(context, replaySpec, error);
    }
    // The answers print each hit to standard output as it comes, before the report.
    ValueAnswers answers(values, printedHits(o, context.out));
    Hooks hooks;
    hooks.questions = &answers;
    const ReplayResult result = runReplay(*input, hooks);
    switch (result.outcome) {
    case ReplayResult::Outcome::Finished: printLines(context, result.report); return 0;
    // A hit answered No ends the replay with no report and exit code 3.
    case ReplayResult::Outcome::Declined: return 3;
    case ReplayResult::Outcome::Stopped:
    case ReplayResult::Outcome::Refused: context.err << result.error << '\n'; return 1;
    }
    // Reached only for an outcome none of the cases above names.
    return 1;
}

int runFilterCostCommand(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, filterCostSpec, arguments, parsed))
        return *code;
    Options o;
    if (!readOptions(context, filterCostSpec, parsed, o))
        return 2;
    const auto loaded = load(context, o.language);
    if (!loaded)
        return 1;
    AnalysisValues values = valuesOf(o, context, *loaded);
    // The analysis date is the end of the window: --to, or today.
    values.chosenDate = o.to.value_or(context.today);
    // Overrides the window start valuesOf took from --window-start, which filter-cost does not
    // have; here --from sets it.
    values.windowStart = o.from.value_or(designWindowStart());
    QString error;
    const auto input = filterCostInput(loaded->file, values, &error);
    if (!input) {
        return cli::usageError(context, filterCostSpec, error);
    }
    // --live prints only the parameter page's figures and skips the historical computation.
    if (o.live) {
        const LiveFilterCost live = runLiveFilterCost(*input);
        // The live result reports its outcome with the same enum as the full filter-cost result.
        if (live.outcome != FilterCostResult::Outcome::Finished) {
            context.err << live.error << '\n';
            return 1;
        }
        printLines(context, liveLines(live, input->messages, input->languageCode));
        return 0;
    }
    const FilterCostResult result = runFilterCost(*input);
    if (result.outcome != FilterCostResult::Outcome::Finished) {
        context.err << result.error << '\n';
        return 1;
    }
    printLines(context, result.report);
    return 0;
}

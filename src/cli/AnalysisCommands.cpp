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

const char *const backtestUsage =
    "usage: zahlora-cli backtest --from yyyy-mm-dd --seed S [--days LIST] [--set NAME=VALUE]...\n"
    "                            [--only-after-3] [--today yyyy-mm-dd] [--window-start yyyy-mm-dd]\n"
    "                            [--lock R=a,b,c,d,e,f]... [--lang CODE]\n"
    "  --from DATE          the date the backtest starts from (DateTimePicker1)\n"
    "  --seed S             the answer to the seed question\n"
    "  --days LIST          weekday boxes: sat,wed,mon (any of them, or none; default: all)\n"
    "  --set NAME=V         a control of the computation: CheckBoxN=0|1 or UpDownN=position\n"
    "  --only-after-3       CheckBox31: recompute only after a row with three or more hits\n"
    "  --today DATE         the clock's date (default: today)\n"
    "  --window-start DATE  start of the statistics window, DateTimePicker2 (default: 2005-04-02)\n"
    "  --lock R=NUMS        row R (1..12) locked with six numbers\n"
    "  --lang CODE          language of the report's messages (default: de)\n";

const char *const replayUsage =
    "usage: zahlora-cli replay --from yyyy-mm-dd [--threshold H] [--days LIST] [--yes]\n"
    "                          [--window-start yyyy-mm-dd] [--lang CODE]\n"
    "  --threshold H        report earlier draws sharing at least H main numbers (default: 6)\n"
    "  --yes                answer every hit with Yes; without it the first hit ends the replay\n"
    "                       (exit code 3, no report)\n";

const char *const filterCostUsage =
    "usage: zahlora-cli filter-cost [--to yyyy-mm-dd] [--from yyyy-mm-dd] [--days LIST]\n"
    "                               [--set NAME=VALUE]... [--lang CODE] [--live]\n"
    "  --to DATE            end of the statistics window, DateTimePicker1 (default: today)\n"
    "  --from DATE          start of the statistics window, DateTimePicker2 (default: 2005-04-02)\n"
    "  --live               only what the parameter page shows: each active check's name, the\n"
    "                       combinations it rejects now and their share, then how many all\n"
    "                       checks together leave\n";

// The options shared by the three commands, read in one pass.
struct Options
{
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<QDate> today;
    std::optional<QDate> windowStart;
    std::optional<QString> seed;
    std::optional<QString> threshold;
    WeekdaySelection days;
    GenerationParameters parameters;
    TipSheet sheet;
    QString language = QStringLiteral("de");
    bool onlyAfterThree = false;
    bool yes = false;
    bool live = false;
};

// Reads the arguments a command allows; on an error prints it with the usage and returns false.
bool parseOptions(CliContext &context, const QStringList &arguments, const QStringList &allowed, const char *usage,
                  Options &o)
{
    auto fail = [&](const QString &message) {
        context.err << message << '\n' << usage;
        return false;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (!allowed.contains(option))
            return fail(QStringLiteral("Unknown option '%1'.").arg(option));
        if (option == QLatin1String("--only-after-3")) {
            o.onlyAfterThree = true;
            continue;
        }
        if (option == QLatin1String("--yes")) {
            o.yes = true;
            continue;
        }
        if (option == QLatin1String("--live")) {
            o.live = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 without a value.").arg(option));
        const QString value = arguments[++i];
        auto date = [&](std::optional<QDate> &target) {
            const QDate d = drawdate::parseIso(value);
            if (!d.isValid())
                return fail(QStringLiteral("%1 takes a date yyyy-mm-dd, not '%2'.").arg(option, value));
            target = d;
            return true;
        };
        if (option == QLatin1String("--from")) {
            if (!date(o.from))
                return false;
        } else if (option == QLatin1String("--to")) {
            if (!date(o.to))
                return false;
        } else if (option == QLatin1String("--today")) {
            if (!date(o.today))
                return false;
        } else if (option == QLatin1String("--window-start")) {
            if (!date(o.windowStart))
                return false;
        } else if (option == QLatin1String("--seed")) {
            o.seed = value;
        } else if (option == QLatin1String("--threshold")) {
            o.threshold = value;
        } else if (option == QLatin1String("--days")) {
            QString error;
            if (!cli::parseDays(value, o.days, &error))
                return fail(error);
        } else if (option == QLatin1String("--set")) {
            if (auto error = parameters::setFromText(o.parameters, value))
                return fail(QStringLiteral("--set %1: %2").arg(value, *error));
        } else if (option == QLatin1String("--lock")) {
            QString error;
            if (!cli::parseLockedRow(value, o.sheet, &error))
                return fail(error);
        } else if (option == QLatin1String("--lang")) {
            o.language = value;
        }
    }
    return true;
}

struct Loaded
{
    LoadedDrawFile file;
    MessageTable messages;
};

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
    AnalysisValues values;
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

int runBacktestCommand(CliContext &context, const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--help"))) {
        context.out << backtestUsage;
        return 0;
    }
    Options o;
    const QStringList allowed{QStringLiteral("--from"),  QStringLiteral("--seed"),         QStringLiteral("--days"),
                              QStringLiteral("--set"),   QStringLiteral("--only-after-3"), QStringLiteral("--today"),
                              QStringLiteral("--lock"),  QStringLiteral("--window-start"), QStringLiteral("--lang")};
    if (!parseOptions(context, arguments, allowed, backtestUsage, o))
        return 2;
    if (!o.from || !o.seed) {
        context.err << "backtest needs --from and --seed.\n" << backtestUsage;
        return 2;
    }
    const auto loaded = load(context, o.language);
    if (!loaded)
        return 1;
    AnalysisValues values = valuesOf(o, context, *loaded);
    values.chosenDate = *o.from;
    QString error;
    const auto input = backtestInput(loaded->file, values, &error);
    if (!input) {
        context.err << error << '\n' << backtestUsage;
        return 2;
    }
    ValueAnswers answers(values);
    Hooks hooks;
    hooks.questions = &answers;
    const BacktestResult result = runBacktest(*input, hooks);
    if (result.outcome != BacktestResult::Outcome::Finished) {
        context.err << result.error << '\n';
        return result.error == seedErrorText(input->messages) ? 2 : 1;
    }
    printLines(context, result.report);
    return 0;
}

int runReplayCommand(CliContext &context, const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--help"))) {
        context.out << replayUsage;
        return 0;
    }
    Options o;
    const QStringList allowed{QStringLiteral("--from"), QStringLiteral("--threshold"),    QStringLiteral("--days"),
                              QStringLiteral("--yes"),  QStringLiteral("--window-start"), QStringLiteral("--lang")};
    if (!parseOptions(context, arguments, allowed, replayUsage, o))
        return 2;
    if (!o.from) {
        context.err << "replay needs --from.\n" << replayUsage;
        return 2;
    }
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
        context.err << error << '\n' << replayUsage;
        return 2;
    }
    ValueAnswers answers(values, printedHits(o, context.out));
    Hooks hooks;
    hooks.questions = &answers;
    const ReplayResult result = runReplay(*input, hooks);
    switch (result.outcome) {
    case ReplayResult::Outcome::Finished: printLines(context, result.report); return 0;
    case ReplayResult::Outcome::Declined: return 3;
    case ReplayResult::Outcome::Stopped:
    case ReplayResult::Outcome::Refused: context.err << result.error << '\n'; return 1;
    }
    return 1;
}

int runFilterCostCommand(CliContext &context, const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--help"))) {
        context.out << filterCostUsage;
        return 0;
    }
    Options o;
    const QStringList allowed{QStringLiteral("--from"), QStringLiteral("--to"),   QStringLiteral("--days"),
                              QStringLiteral("--set"),  QStringLiteral("--lang"), QStringLiteral("--live")};
    if (!parseOptions(context, arguments, allowed, filterCostUsage, o))
        return 2;
    const auto loaded = load(context, o.language);
    if (!loaded)
        return 1;
    AnalysisValues values = valuesOf(o, context, *loaded);
    values.chosenDate = o.to.value_or(context.today);
    values.windowStart = o.from.value_or(designWindowStart());
    QString error;
    const auto input = filterCostInput(loaded->file, values, &error);
    if (!input) {
        context.err << error << '\n' << filterCostUsage;
        return 2;
    }
    if (o.live) {
        const LiveFilterCost live = runLiveFilterCost(*input);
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

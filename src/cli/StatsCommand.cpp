// zahlora-cli stats KIND: one statistic of the draw history as the chart would show it.

#include "CliArguments.h"
#include "CliContext.h"
#include "storage/SettingsTable.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "i18n/LanguageFiles.h"
#include "statistics/Statistics.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <utility>

using namespace zahlora;

namespace {

// Parses the text as a yyyy-mm-dd date into date and returns false after writing one message that
// names the option; date is then invalid, so the caller must stop and return 2.
bool parseDate(const QString &text, const char *option, QDate &date, QTextStream &err)
{
    date = drawdate::parseIso(text);
    if (!date.isValid()) {
        err << "--" << option << ": '" << text << "' is not a date yyyy-mm-dd\n";
        return false;
    }
    return true;
}

// Collects the name of each statistic in the order of statistics::allKinds; statsSpec takes this
// function as its last member.
QStringList kindNames()
{
    QStringList names;
    for (statistics::Kind kind : statistics::allKinds)
        names.append(statistics::kindName(kind));
    return names;
}

} // namespace

// The two 1s allow exactly one positional KIND; the days and lang entries also carry their
// accepted words, separated by spaces.
const cli::CommandSpec statsSpec{
    "stats", "KIND", 1, 1,
    "a statistic of the draw history: KIND [--from D] [--to D] [--days sat,wed,mon] [--lang CODE]",
    "Prints one statistic of the draws in the statistics window as the chart shows it: X,Y lines, "
    "\"axis: MIN MAX\" or \"axis: auto\", \"title: ...\".",
    {{"from", "DATE", "start of the statistics window, yyyy-mm-dd (default: 2005-04-02)"},
     {"to", "DATE", "end of the statistics window, yyyy-mm-dd (default: today)"},
     {"days", "LIST", "weekdays, any of sat,wed,mon separated by commas, or none (default: all)", false, false,
      "sat wed mon none"},
     {"lang", "CODE", "language of the titles and labels (default: the stored language, else the desktop's)", false, false, "de en fr sp id ru"}},
    false, kindNames};

// Exit code 2 means bad input, 1 means the messages or the draw file could not be read, 0 means
// the series was printed.
int runStats(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parser;
    // A returned code means readArguments has already answered the call, and that code is passed
    // on unchanged.
    if (const auto code = cli::readArguments(context, statsSpec, arguments, parser))
        return *code;
    const char *const fromOption = "from";
    const char *const toOption = "to";
    const char *const daysOption = "days";
    const char *const langOption = "lang";
    // Once readArguments has passed, positional() holds exactly one item, because the spec sets
    // both its minimum and maximum count to 1.
    const QString kindText = parser.positional().first();
    const auto kind = statistics::kindFromName(kindText);
    if (!kind)
        return cli::usageError(context, statsSpec, QStringLiteral("Unknown statistic '%1'.").arg(kindText));

    // A WeekdaySelection built by default stands for the option's "all", so a missing --days keeps
    // every draw weekday.
    QDate from = settings::startDateDesign();
    QDate to = context.today;
    WeekdaySelection days;
    if (parser.isSet(fromOption) && !parseDate(parser.value(fromOption), "from", from, context.err))
        return 2;
    if (parser.isSet(toOption) && !parseDate(parser.value(toOption), "to", to, context.err))
        return 2;
    QString daysError;
    if (parser.isSet(daysOption) && !cli::parseDays(parser.value(daysOption), days, &daysError)) {
        context.err << daysError << '\n';
        return 2;
    }
    // The order is checked only after both dates are parsed, so the message can tell whether a
    // default was involved; a --to before the default start prints "(the default start)" after the
    // --from date.
    if (from > to) {
        context.err << "--from " << from.toString(Qt::ISODate)
                    << (parser.isSet(fromOption) ? "" : " (the default start)") << " lies after --to "
                    << to.toString(Qt::ISODate) << (parser.isSet(toOption) ? "" : " (today)")
                    << ": the window would hold no day\n";
        return 2;
    }
    // The code must be 1 to 8 ASCII letters before it becomes part of a file name: "en" passes,
    // while "en-GB" or "../x" end with exit 2.
    const QString lang = parser.isSet(langOption) ? parser.value(langOption) : context.languageCode;
    static const QRegularExpression languageCode(QStringLiteral("^[A-Za-z]{1,8}$"));
    if (!languageCode.match(lang).hasMatch()) {
        context.err << "--lang: '" << lang << "' is not a language code\n";
        return 2;
    }

    // A language is there when its messages file is; the default German also runs without one.
    const QString messagesPath = context.dataFile(QStringLiteral("land/meldungen.txt.") + lang);
    // Only an explicit --lang needs its file to exist; a stored or desktop language goes straight
    // to loadMessages, so a missing file there ends with exit 1 instead of 2.
    if (parser.isSet(langOption) && !QFileInfo::exists(messagesPath)) {
        context.err << "--lang: there is no language '" << lang << "' (no file "
                    << QDir::toNativeSeparators(messagesPath) << ")\n";
        return 2;
    }
    QString error;
    const auto loaded = language::loadMessages(messagesPath, &error);
    if (!loaded) {
        context.err << error << '\n';
        return 1;
    }
    const MessageTable &messages = *loaded;
    DrawFile file(context.drawFilePath());
    const auto records = file.readAll();
    if (!records) {
        context.err << file.errorString() << '\n';
        return 1;
    }

    // The window reaches back to the first draw when the history begins before the pickers'
    // design date.
    const QDate earliest = earliestWindowDate(*records);
    // Each end is compared with the earliest window date of the loaded draws, and the first one
    // before it ends the run with exit 2.
    for (const auto &[option, date] : {std::pair{"from", from}, std::pair{"to", to}}) {
        if (date < earliest) {
            context.err << "--" << option << ": the statistics window cannot reach before "
                        << earliest.toString(Qt::ISODate) << '\n';
            return 2;
        }
    }

    // The checked dates and the weekday choice form the window, and compute uses the loaded
    // messages for the series' titles and labels.
    const DrawWindow window{drawdate::fromDate(from), drawdate::fromDate(to), days};
    const Series series = statistics::compute(*kind, *records, window, messages);
    // The same lines the chart page saves as CSV.
    for (const QString &line : statistics::valueLines(series))
        context.out << line << '\n';
    return 0;
}

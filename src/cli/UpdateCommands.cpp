// Commands that change or check the draw history: update, rebuild, enter, delete, verify.

#include "CliContext.h"

#include "DrawUpdateRun.h"
#include "HttpClient.h"

#include "handover/SiteAddress.h"
#include "history/DrawDate.h"
#include "history/DrawEntry.h"
#include "history/DrawFile.h"
#include "history/DrawUpdate.h"
#include "history/HistoryCheck.h"
#include "history/UpdateOutcome.h"
#include "i18n/LanguageFiles.h"
#include "i18n/ShownText.h"
#include "storage/Settings.h"
#include "storage/SettingsStore.h"
#include "storage/SettingsTable.h"

#include <QEventLoop>

#include <memory>

using namespace zahlora;

namespace {

QString iso(const QDate &d)
{
    // The same yyyy-mm-dd form that the date options accept, used for every date printed here.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Options shared by update and rebuild: an empty site means the stored one, and today and from
// stay invalid unless set.
struct UpdateOptions
{
    QString site;
    QDate today;
    QDate from;
    int deadlineSeconds = 0;   // 0: the stored setting
};

// Reads --site, --today, --deadline and (rebuild) --from; false with a message on a bad value.
bool readUpdateOptions(const cli::ParsedArguments &parsed, UpdateOptions &o, QString *error)
{
    if (parsed.isSet("site"))
        o.site = parsed.value("site");
    // Every --deadline given is checked; the last one wins, and the first bad one stops the run.
    for (const QString &value : parsed.values("deadline")) {
        bool ok = false;
        o.deadlineSeconds = value.toInt(&ok);
        // Values outside 1..3600 are refused, so a user can never set 0, and 0 keeps meaning "use
        // the stored setting".
        if (!ok || o.deadlineSeconds < 1 || o.deadlineSeconds > 3600) {
            *error = QStringLiteral("--deadline: \"%1\" is not a number of seconds from 1 to 3600.").arg(value);
            return false;
        }
    }
    // Both dates are read in one loop; only rebuildSpec lists --from, so for update o.from stays
    // invalid.
    for (const char *name : {"today", "from"}) {
        for (const QString &value : parsed.values(name)) {
            const QDate d = drawdate::parseIso(value);
            if (!d.isValid()) {
                *error = QStringLiteral("--%1: \"%2\" is not a date yyyy-mm-dd.").arg(QLatin1String(name), value);
                return false;
            }
            (qstrcmp(name, "today") == 0 ? o.today : o.from) = d;
        }
    }
    return true;
}

int runDrawUpdate(CliContext &context, DrawUpdate::Origin origin, const UpdateOptions &o)
{
    // The site address, the proxy and the deadline come from the settings store, as the window
    // has them.
    const auto stored = settings::effectiveValuesFromFile(SettingsStore::defaultFilePath(), o.today);
    QString site = o.site;
    // Site order: --site first, then the stored URLEdit, then the built-in default address.
    if (site.isEmpty())
        site = stored.value(QStringLiteral("URLEdit")).toString();
    if (site.isEmpty())
        site = zahlora::site::defaultAddress();
    const net::ProxySetting proxy{stored.value(QStringLiteral("ProxyHostEdit")).toString(),
                                  stored.value(QStringLiteral("ProxyPortEdit")).toString()};
    // Deadline order: --deadline, then the stored DeadlineSpin, then the design value; qMax turns
    // a stored 0 into 1 s, that is 1000 ms.
    const int deadline = o.deadlineSeconds > 0
                             ? o.deadlineSeconds
                             : stored.value(QStringLiteral("DeadlineSpin"), settings::siteDeadlineDesign()).toInt();

    // A rebuild reports from its --from date, an update from today.
    const QDate shown = origin == DrawUpdate::Origin::Rebuild ? o.from : o.today;
    net::HttpClient client;
    client.setDeadline(qMax(1, deadline) * 1000);
    // run owns the DrawUpdate and borrows client; client is declared first, so it is destroyed
    // after run.
    net::DrawUpdateRun run(std::make_unique<DrawUpdate>(context.drawFilePath(), o.today, shown, origin), &client, site, proxy);
    QEventLoop loop;
    UpdateEnd result;
    updateoutcome::Tally tally;
    // A rebuild writes the draw file only at its end: until then its draws are received.
    const char *const keptWord = origin == DrawUpdate::Origin::Rebuild ? ": received " : ": stored ";
    // The lambda captures locals by reference, which holds because loop.exec() does not return
    // before finished; each step goes into the tally before it is printed.
    QObject::connect(&run, &net::DrawUpdateRun::stepped, [&context, &tally, keptWord](const UpdateStep &step) {
        tally.add(step);
        const QString date = step.date.isValid() ? iso(step.date) : QString();
        // NoAnswer and WriteFailed print nothing on out; their text reaches err through statusText
        // below.
        switch (step.kind) {
        case UpdateStep::Kind::Stored:
        case UpdateStep::Kind::Malformed:
        case UpdateStep::Kind::Refused:
            context.out << date << keptWord << step.stored.size() << '\n';
            break;
        case UpdateStep::Kind::NotYet:
            context.out << date << ": noch nicht da\n";
            break;
        case UpdateStep::Kind::Failed:
            context.out << date << ": failed " << step.status << ' ' << shown::line(step.reason) << '\n';
            break;
        case UpdateStep::Kind::NoAnswer:
        case UpdateStep::Kind::WriteFailed:
            break;
        }
        // Flushed after every step so the progress appears while the event loop is still running.
        context.out.flush();
        // What the site sent is shown escaped; a line that is no draw also says why.
        QStringList lines;
        // The site's message takes precedence; statusText is used only for NoAnswer and
        // WriteFailed steps that carry no message.
        if (!step.message.isEmpty())
            lines << shown::line(step.message);
        else if (step.kind == UpdateStep::Kind::NoAnswer || step.kind == UpdateStep::Kind::WriteFailed)
            lines << shown::line(step.statusText);
        if (step.kind == UpdateStep::Kind::Malformed)
            lines << QStringLiteral("The answer for %1 was not read to its end: %2.").arg(date, shown::line(step.reason));
        for (const QString &line : lines)
            context.err << line << '\n';
        context.err.flush();
    });
    // Stores the end and quits the loop; quit() only ends a loop that is already running.
    QObject::connect(&run, &net::DrawUpdateRun::finished, &loop, [&](const UpdateEnd &end) {
        result = end;
        loop.quit();
    });
    run.start();
    // exec() is entered only while run still runs: a finished signal sent during start() would
    // have called quit() too early, and exec() would then wait forever.
    if (run.isRunning())
        loop.exec();

    // A rebuild that kept the previous file stored none of what it received.
    const bool kept = origin == DrawUpdate::Origin::Rebuild && result.keptPreviousFile;
    // A rebuild that kept the old file reports 0 stored, whatever result.stored holds.
    context.out << "stored: " << (kept ? 0 : result.stored) << '\n';
    // A site that had nothing for many days has stopped short: the history is not current.
    if (origin != DrawUpdate::Origin::Rebuild && updateoutcome::siteHasNoNewerDraws(tally, result, o.today)) {
        QString error;
        const auto messages = language::loadMessages(
            context.dataFile(QStringLiteral("land/meldungen.txt.") + context.languageCode), &error);
        context.out << updateoutcome::noDrawsAfterText(result.newestDate, messages.value_or(MessageTable()),
                                                       language::locale(context.languageCode))
                    << '\n';
        return 1;
    }
    // A kept file prints the error, if any, and then whether a failure or an empty run was the
    // reason.
    if (kept) {
        if (!result.error.isEmpty())
            context.err << result.error << '\n';
        context.out << (result.failed ? "rebuild failed" : "nothing stored") << ": the previous draw file was kept\n";
    }
    return result.failed ? 1 : 0;
}

} // namespace

// No positionals; the site, today and request deadline options are shared with rebuild.
const cli::CommandSpec updateSpec{
    "update", "", 0, 0, "fetch the draws after the newest one from the site (update --help: options)",
    "Asks the site for every draw date after the newest stored draw up to today and appends the draws it "
    "sends: one line per date (\"D: stored N\", \"D: noch nicht da\", \"D: failed CODE REASON\"), then "
    "\"stored: N\". When the site answered \"noch nicht da\" for every date and the newest stored draw lies "
    "more than 10 days back, a last line says that the site has no draws after it (in the stored language, "
    "else the desktop's) and the exit code is 1. An answer that does not arrive whole within the deadline, a line that is no draw, or a "
    "site that cannot be reached ends the update with exit code 1; what was stored before stays. The site "
    "and the proxy come from the settings store unless --site is given.",
    {cli::siteOption,
     cli::todayOption,
     cli::requestDeadlineOption}};

// The same options as update plus --from, which runRebuild also requires.
const cli::CommandSpec rebuildSpec{
    "rebuild", "", 0, 0, "build the draw file anew from the site: --from D (rebuild --help: options)",
    "Builds the draw file anew from the draw of D on, as update asks for them (\"D: received N\" per date), "
    "keeping the stored draws before D and those after the last date asked for; a draw entered meanwhile "
    "wins for its date. The old file stays until the end, and stays for good when nothing was received or "
    "a failure ended the rebuild; otherwise it is kept as ZahlenAU.dat.bak.",
    {{"from", "DATE", "the draw to start from, yyyy-mm-dd", true},
     cli::siteOption,
     cli::todayOption,
     cli::requestDeadlineOption}};

// 9 or 10 positionals: DATE, eight numbers, and optionally the six digits as one argument.
const cli::CommandSpec enterSpec{
    "enter", "DATE N1 N2 N3 N4 N5 N6 Z S [DDDDDD]", 9, 10, "enter or correct a draw: D N1 N2 N3 N4 N5 N6 Z S [DDDDDD]",
    "Enters or corrects the draw of DATE (yyyy-mm-dd, 1900-01-01 .. 2100-12-31): six main numbers, two "
    "supplementary numbers and optionally the six Super 66 digits. Prints \"D: appended\", \"D: inserted\" "
    "or \"D: replaced\".",
    {}};

// Exactly one positional, the date.
const cli::CommandSpec deleteSpec{
    "delete", "DATE", 1, 1, "delete every draw of a date: D",
    "Deletes every record of DATE (yyyy-mm-dd) and prints \"D: deleted N\"; every other record stays byte for "
    "byte.",
    {}};

// No arguments; the exit code comes from the report.
const cli::CommandSpec verifySpec{
    "verify", "", 0, 0, "check the draw file: order, repeated dates, weekdays, missing Saturdays, ranges",
    "Prints \"records: N\", then one finding a line: damaged records, dates out of order or repeated, draws on "
    "a day without a draw, missing Saturdays, numbers out of range, supplementary numbers that repeat each "
    "other or a main number; exit code 1 when there is any. A Friday 31 December draw held in place of "
    "Saturday 1 January is a note (\"note: ...\"), no fault.",
    {}};

// today starts as the context's date, so --today given to the command overrides the global choice.
int runUpdate(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, updateSpec, arguments, parsed))
        return *code;
    UpdateOptions o;
    o.today = context.today;
    QString error;
    if (!readUpdateOptions(parsed, o, &error))
        return cli::usageError(context, updateSpec, error);
    return runDrawUpdate(context, DrawUpdate::Origin::OnDemand, o);
}

// readUpdateOptions leaves from invalid unless given, so the missing option is caught here as a
// usage error.
int runRebuild(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, rebuildSpec, arguments, parsed))
        return *code;
    UpdateOptions o;
    o.today = context.today;
    QString error;
    if (!readUpdateOptions(parsed, o, &error))
        return cli::usageError(context, rebuildSpec, error);
    if (!o.from.isValid())
        return cli::usageError(context, rebuildSpec, QStringLiteral("rebuild needs --from."));
    return runDrawUpdate(context, DrawUpdate::Origin::Rebuild, o);
}

int runEnter(CliContext &context, const QStringList &given)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, enterSpec, given, parsed))
        return *code;
    const QStringList arguments = parsed.positional();
    drawentry::Entry entry;
    entry.date = drawdate::parseIso(arguments[0]);
    if (!entry.date.isValid())
        return cli::usageError(context, enterSpec, QStringLiteral("\"%1\" is not a date yyyy-mm-dd.").arg(arguments[0]));
    // The eight values at positions 1..8 only have to parse as integers here; ranges and repeats
    // are left to makeRecord. A failure exits with 1, not the usual 2.
    for (int i = 0; i < 8; ++i) {
        bool ok = false;
        entry.numbers[i] = arguments[i + 1].toInt(&ok);
        if (!ok) {
            context.err << '"' << arguments[i + 1] << "\" is not a number. Nothing was written.\n";
            return 1;
        }
    }
    if (arguments.size() == 10) {
        const QString &digits = arguments[9];
        // Only the length is checked here; each character goes in as a one-character string.
        if (digits.size() != 6) {
            context.err << "The Super 66 digits \"" << digits << "\" are not six digits. Nothing was written.\n";
            return 1;
        }
        for (int i = 0; i < 6; ++i)
            entry.digits[i] = digits.mid(i, 1);
    }
    QString error;
    const auto record = drawentry::makeRecord(entry, &error);
    if (!record) {
        context.err << error << " Nothing was written.\n";
        return 1;
    }
    // enter overwrites the placement when it succeeds.
    drawentry::Placement placement = drawentry::Placement::Appended;
    if (!drawentry::enter(context.drawFilePath(), *record, &placement, &error)) {
        context.err << error << '\n';
        return 1;
    }
    // The words are indexed by the placement's integer value, so Placement's order must stay
    // appended, inserted, replaced.
    static const char *const words[] = {"appended", "inserted", "replaced"};
    context.out << iso(entry.date) << ": " << words[static_cast<int>(placement)] << '\n';
    return 0;
}

int runDelete(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, deleteSpec, arguments, parsed))
        return *code;
    const QDate date = drawdate::parseIso(parsed.positional().first());
    if (!date.isValid())
        return cli::usageError(context, deleteSpec,
                               QStringLiteral("\"%1\" is not a date yyyy-mm-dd.").arg(parsed.positional().first()));
    int removed = 0;
    QString error;
    // The date and the count of removed records are printed only when deleteDate reports success.
    if (!drawentry::deleteDate(context.drawFilePath(), date, &removed, &error)) {
        context.err << error << '\n';
        return 1;
    }
    context.out << iso(date) << ": deleted " << removed << '\n';
    return 0;
}

int runVerify(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, verifySpec, arguments, parsed))
        return *code;
    // Every record as the checked reader read it, the ones it skips included.
    DrawFile file(context.drawFilePath());
    // read() returns the file's raw bytes, which historycheck::check scans itself.
    const auto contents = file.read();
    if (!contents) {
        context.err << file.errorString() << '\n';
        return 1;
    }
    const historycheck::Report report = historycheck::check(contents->bytes);
    for (const QString &line : historycheck::summary(report))
        context.out << line << '\n';
    // Exit code 1 when the report has faults, 0 otherwise.
    return report.hasFaults() ? 1 : 0;
}

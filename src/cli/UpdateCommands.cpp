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
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

struct UpdateOptions
{
    QString site;
    QDate today;
    QDate from;
    int deadlineSeconds = 0;   // 0: the stored setting
    bool help = false;
};

const char updateUsage[] =
    "usage: zahlora-cli update [--site URL] [--today yyyy-mm-dd] [--deadline SECONDS]\n"
    "  Asks the site for every draw date after the newest stored draw up to today and appends\n"
    "  the draws it sends: one line per date (\"D: stored N\", \"D: noch nicht da\",\n"
    "  \"D: failed CODE REASON\"), then \"stored: N\". An answer that does not arrive whole\n"
    "  within the deadline (default: the setting DeadlineSpin, 30 s; redirects included), a\n"
    "  line that is no draw, or a site that cannot be reached ends the update with exit code 1;\n"
    "  what was stored before stays. The site and the proxy come from the settings store\n"
    "  unless --site is given.\n";

const char rebuildUsage[] =
    "usage: zahlora-cli rebuild --from yyyy-mm-dd [--site URL] [--today yyyy-mm-dd] [--deadline SECONDS]\n"
    "  Builds the draw file anew from the draws after D, as update asks for them; the old file\n"
    "  stays until the end, and stays for good when nothing was stored.\n";

// Reads --site, --today, --deadline and (when allowed) --from; false with a message on a bad
// argument.
bool readUpdateOptions(const QStringList &arguments, bool allowFrom, UpdateOptions &o, QString *error)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
            continue;
        }
        QString name = a;
        QString value;
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        if (a.startsWith(QLatin1String("--")) && eq > 0) {
            name = a.left(eq);
            value = a.mid(eq + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[i + 1];
            ++i;
        } else {
            *error = QStringLiteral("'%1' needs a value.").arg(a);
            return false;
        }
        if (name == QLatin1String("--site")) {
            o.site = value;
        } else if (name == QLatin1String("--deadline")) {
            bool ok = false;
            o.deadlineSeconds = value.toInt(&ok);
            if (!ok || o.deadlineSeconds < 1 || o.deadlineSeconds > 3600) {
                *error = QStringLiteral("--deadline: \"%1\" is not a number of seconds from 1 to 3600.").arg(value);
                return false;
            }
        } else if (name == QLatin1String("--today") || (allowFrom && name == QLatin1String("--from"))) {
            const QDate d = drawdate::parseIso(value);
            if (!d.isValid()) {
                *error = QStringLiteral("%1: \"%2\" is not a date yyyy-mm-dd.").arg(name, value);
                return false;
            }
            (name == QLatin1String("--today") ? o.today : o.from) = d;
        } else {
            *error = QStringLiteral("Unknown argument '%1'.").arg(a);
            return false;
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
    if (site.isEmpty())
        site = stored.value(QStringLiteral("URLEdit")).toString();
    if (site.isEmpty())
        site = zahlora::site::defaultAddress();
    const net::ProxySetting proxy{stored.value(QStringLiteral("ProxyHostEdit")).toString(),
                                  stored.value(QStringLiteral("ProxyPortEdit")).toString()};
    const int deadline = o.deadlineSeconds > 0
                             ? o.deadlineSeconds
                             : stored.value(QStringLiteral("DeadlineSpin"), settings::siteDeadlineDesign()).toInt();

    const QDate shown = origin == DrawUpdate::Origin::Rebuild ? o.from : o.today;
    net::HttpClient client;
    client.setDeadline(qMax(1, deadline) * 1000);
    net::DrawUpdateRun run(std::make_unique<DrawUpdate>(context.drawFilePath(), o.today, shown, origin), &client, site, proxy);
    QEventLoop loop;
    UpdateEnd result;
    QObject::connect(&run, &net::DrawUpdateRun::stepped, [&context](const UpdateStep &step) {
        const QString date = step.date.isValid() ? iso(step.date) : QString();
        switch (step.kind) {
        case UpdateStep::Kind::Stored:
        case UpdateStep::Kind::Malformed:
        case UpdateStep::Kind::Refused:
            context.out << date << ": stored " << step.stored.size() << '\n';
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
        context.out.flush();
        // What the site sent is shown escaped; a line that is no draw also says why.
        QStringList lines;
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
    QObject::connect(&run, &net::DrawUpdateRun::finished, &loop, [&](const UpdateEnd &end) {
        result = end;
        loop.quit();
    });
    run.start();
    if (run.isRunning())
        loop.exec();

    context.out << "stored: " << result.stored << '\n';
    if (origin == DrawUpdate::Origin::Rebuild && result.keptPreviousFile) {
        if (!result.error.isEmpty())
            context.err << result.error << '\n';
        context.out << (result.failed ? "rebuild failed" : "nothing stored") << ": the previous draw file was kept\n";
    }
    return result.failed ? 1 : 0;
}

} // namespace

int runUpdate(CliContext &context, const QStringList &arguments)
{
    UpdateOptions o;
    o.today = context.today;
    QString error;
    if (!readUpdateOptions(arguments, false, o, &error)) {
        context.err << error << '\n' << updateUsage;
        return 2;
    }
    if (o.help) {
        context.out << updateUsage;
        return 0;
    }
    return runDrawUpdate(context, DrawUpdate::Origin::OnDemand, o);
}

int runRebuild(CliContext &context, const QStringList &arguments)
{
    UpdateOptions o;
    o.today = context.today;
    QString error;
    const bool read = readUpdateOptions(arguments, true, o, &error);
    if (read && o.help) {
        context.out << rebuildUsage;
        return 0;
    }
    if (!read || !o.from.isValid()) {
        if (!error.isEmpty())
            context.err << error << '\n';
        context.err << rebuildUsage;
        return 2;
    }
    return runDrawUpdate(context, DrawUpdate::Origin::Rebuild, o);
}

int runEnter(CliContext &context, const QStringList &arguments)
{
    const QString usage = QStringLiteral("usage: zahlora-cli enter yyyy-mm-dd N1 N2 N3 N4 N5 N6 Z S [DDDDDD]\n");
    if (arguments.size() != 9 && arguments.size() != 10) {
        context.err << usage;
        return 2;
    }
    drawentry::Entry entry;
    entry.date = drawdate::parseIso(arguments[0]);
    if (!entry.date.isValid()) {
        context.err << '"' << arguments[0] << "\" is not a date yyyy-mm-dd.\n" << usage;
        return 2;
    }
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
    drawentry::Placement placement = drawentry::Placement::Appended;
    if (!drawentry::enter(context.drawFilePath(), *record, &placement, &error)) {
        context.err << error << '\n';
        return 1;
    }
    static const char *const words[] = {"appended", "inserted", "replaced"};
    context.out << iso(entry.date) << ": " << words[static_cast<int>(placement)] << '\n';
    return 0;
}

int runDelete(CliContext &context, const QStringList &arguments)
{
    const QDate date = arguments.size() == 1 ? drawdate::parseIso(arguments[0]) : QDate();
    if (!date.isValid()) {
        context.err << "usage: zahlora-cli delete yyyy-mm-dd\n";
        return 2;
    }
    int removed = 0;
    QString error;
    if (!drawentry::deleteDate(context.drawFilePath(), date, &removed, &error)) {
        context.err << error << '\n';
        return 1;
    }
    context.out << iso(date) << ": deleted " << removed << '\n';
    return 0;
}

int runVerify(CliContext &context, const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        context.err << "usage: zahlora-cli verify\n";
        return 2;
    }
    // Every record as the checked reader read it, the ones it skips included.
    DrawFile file(context.drawFilePath());
    const auto contents = file.read();
    if (!contents) {
        context.err << file.errorString() << '\n';
        return 1;
    }
    const historycheck::Report report = historycheck::check(contents->bytes);
    for (const QString &line : historycheck::summary(report))
        context.out << line << '\n';
    return report.findings.isEmpty() ? 0 : 1;
}

// The argument parsing of zahlora-cli, through its parse functions: `generate`'s options and
// the weekday list of --days. The input is the argument list, one argument a line.
//
// Accepted options are usable as they are (every --set applies, every lock is a row of six
// numbers 1..45) and, written back as arguments, parse to the same options; a refused list
// comes with a message, and a refused weekday list leaves the boxes as they were.

#include "FuzzSupport.h"

#include "CliArguments.h"
#include "analysis/AnalysisSupport.h"
#include "generation/GenerationParameters.h"

using namespace zahlora;
using namespace zahlora::fuzz;

namespace {

// The options as arguments again, each option once.
QStringList argumentsOf(const cli::GenerateOptions &o)
{
    QStringList a;
    if (o.seed)
        a << QStringLiteral("--seed") << QString::number(*o.seed);
    if (o.to)
        a << QStringLiteral("--to") << o.to->toString(QStringLiteral("yyyy-MM-dd"));
    if (o.from)
        a << QStringLiteral("--from") << o.from->toString(QStringLiteral("yyyy-MM-dd"));
    if (o.days)
        a << QStringLiteral("--days") << analysis::daysArgument(*o.days);
    for (const QString &assignment : o.assignments)
        a << QStringLiteral("--set") << assignment;
    if (o.stored)
        a << QStringLiteral("--stored");
    if (o.storePath)
        a << QStringLiteral("--store") << *o.storePath;
    if (!o.outPath.isEmpty())
        a << QStringLiteral("--out") << o.outPath;
    for (int r = 0; r < TipSheet::Rows; ++r)
        if (o.locks.locked[r])
            a << QStringLiteral("--lock")
              << QString::number(r + 1) + u'=' + QStringList(o.locks.fields[r].begin(), o.locks.fields[r].end()).join(u',');
    return a;
}

void checkDays(const QString &text)
{
    const WeekdaySelection sentinel{true, false, true};
    WeekdaySelection days = sentinel;
    QString error;
    if (!cli::parseDays(text, days, &error)) {
        FUZZ_CHECK(!error.isEmpty(), "a refused weekday list without a message");
        FUZZ_CHECK(days == sentinel, "a refused weekday list changed the boxes");
        return;
    }
    FUZZ_CHECK(days.saturday || days.wednesday || days.monday, "an accepted weekday list without a day");
    WeekdaySelection again = sentinel;
    FUZZ_CHECK(cli::parseDays(analysis::daysArgument(days), again, &error) && again == days, "a weekday list written back differs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList arguments = text.split(u'\n');
    if (arguments.size() > 64)
        return 0;
    checkDays(arguments.first());

    QString error;
    const auto options = cli::parseGenerateArguments(arguments, &error);
    if (!options) {
        FUZZ_CHECK(!error.isEmpty(), "refused without a message");
        return 0;
    }
    GenerationParameters p;
    for (const QString &assignment : options->assignments) {
        const auto why = parameters::setFromText(p, assignment);
        FUZZ_CHECK(!why, "an accepted --set does not apply: " + show(assignment));
    }
    for (int r = 0; r < TipSheet::Rows; ++r) {
        for (const QString &f : options->locks.fields[r])
            FUZZ_CHECK(options->locks.locked[r] ? sheet::normalizeField(f) == f && !f.isEmpty() : f.isEmpty(),
                       "lock of row " + std::to_string(r + 1));
    }
    if (options->to)
        FUZZ_CHECK(options->to->isValid(), "--to");
    if (options->from)
        FUZZ_CHECK(options->from->isValid(), "--from");

    const QStringList written = argumentsOf(*options);
    const auto again = cli::parseGenerateArguments(written, &error);
    FUZZ_CHECK(again.has_value(), "options written back are refused: " + show(error) + " " + show(written.join(u' ')));
    FUZZ_CHECK(*again == *options, "options written back parse differently: " + show(written.join(u' ')));
    return 0;
}

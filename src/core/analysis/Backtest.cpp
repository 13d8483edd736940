#include "analysis/Backtest.h"

#include "analysis/ChanceBaseline.h"
#include "analysis/DrawIndex.h"
#include "analysis/MessageIndex.h"
#include "history/DrawDate.h"
#include "storage/SettingsTable.h"

namespace zahlora::analysis {

QDate designWindowStart()
{
    return settings::startDateDesign();
}

TextQuestion seedQuestion(const MessageTable &messages, const Random &random)
{
    return {messages.message(message::seedCaption) + QStringLiteral("(1-99999999)?"), messages.message(message::seedPrompt),
            QString::number(random.seed())};
}

std::optional<quint32> parseSeed(const QString &answer)
{
    bool ok = false;
    const qint64 v = answer.trimmed().toLongLong(&ok);
    if (!ok || v < -2147483648LL || v > 4294967295LL)
        return std::nullopt;
    return static_cast<quint32>(v);
}

QString seedErrorText(const MessageTable &messages)
{
    return messages.message(zahlora::message::seedError, QStringLiteral("Fehler bei Eingabe der ZufallsZahl"));
}

namespace {

// The days DateTimePicker1 moves forward each round.
int stepDays(const WeekdaySelection &days)
{
    return days.saturday && days.wednesday ? 3 : 6;
}

// A date the end-date picker takes; before its earliest date (the first record's, or the design's
// 8 November 1986 when the history begins later) it keeps the date it had.
QDate pickerDate(const QDate &wanted, const QDate &had, const QDate &earliest)
{
    return wanted.isValid() && wanted >= earliest ? wanted : had;
}

// The evaluation of the chosen date: the record made current and the picker's date afterwards.
struct Chosen
{
    int index = -1;
    QDate picker;
};

Chosen evaluateChosenDate(const QVector<DrawRecord> &records, const FirstOnOrAfter &lookup, const QDate &picker)
{
    const int index = lookup(picker);
    return {index,
            index < 0 ? picker : pickerDate(drawdate::toDate(records[index].date), picker, earliestWindowDate(records))};
}

// The rounds end when an evaluation no longer moves the picker. In a history in date order each
// round reaches a later draw until the newest, which is evaluated once more: at most one round
// per draw and one over. A history out of order can send the picker back and forth for ever; the
// rounds end there too.
qsizetype roundLimit(const QVector<DrawRecord> &records)
{
    return records.size() + 1;
}

// Every line of the Part's table with its counts, the line of six hits without a companion.
QStringList tableLines(const HitStatistics &saturday, const HitStatistics &other, int rounds,
                       const MessageTable &messages)
{
    QStringList lines;
    lines << messages.message(zahlora::message::backtestHeading,
                              QStringLiteral("Aktuelle Einstellung brachten für Sa. bzw. Mi."));
    // The columns named: the hits, then the Saturday draws and the others.
    lines << messages.message(zahlora::message::backtestColumns, QStringLiteral("Treffer\t\tSamstag\t\tandere Tage"));
    const QString arrow = QStringLiteral("\t=>\t");
    for (size_t h = 0; h <= 6; ++h) {
        lines << analysis::hitsCaption(static_cast<int>(h), false, messages) + arrow + QString::number(saturday[h][0])
                     + arrow + QString::number(other[h][0]);
        if (h < 6)
            lines << analysis::hitsCaption(static_cast<int>(h), true, messages) + arrow
                         + QString::number(saturday[h][1]) + arrow + QString::number(other[h][1]);
    }
    lines << QString()
          << messages.message(zahlora::message::reportRounds, QStringLiteral("Bei %1 Ziehungen")).arg(rounds);
    return lines;
}

} // namespace

int backtestRounds(const QVector<DrawRecord> &records, const QDate &chosenDate, const WeekdaySelection &days,
                   const QDate &today)
{
    if (records.isEmpty() || !chosenDate.isValid())
        return 0;
    const FirstOnOrAfter lookup(records);
    QDate picker = evaluateChosenDate(records, lookup, chosenDate).picker;
    QDate p = chosenDate;
    QDate q = today;
    int rounds = 0;
    while (q != p && rounds < roundLimit(records)) {
        q = p;
        picker = evaluateChosenDate(records, lookup, picker.addDays(stepDays(days))).picker;
        p = picker;
        ++rounds;
    }
    return rounds;
}

QStringList backtestArguments(const BacktestInput &input, quint32 seed)
{
    QStringList args{QStringLiteral("backtest"), QStringLiteral("--from"), isoDate(input.chosenDate),
                     QStringLiteral("--seed"), QString::number(seed), QStringLiteral("--days"), daysArgument(input.days)};
    if (input.windowStart != designWindowStart())
        args << QStringLiteral("--window-start") << isoDate(input.windowStart);
    if (input.onlyAfterThree)
        args << QStringLiteral("--only-after-3");
    if (input.chosenDate == input.today)
        args << QStringLiteral("--today") << isoDate(input.today); // only then does today change the rounds
    if (input.languageCode != QLatin1String("de"))
        args << QStringLiteral("--lang") << input.languageCode;
    for (int r = 0; r < TipSheet::Rows; ++r) {
        if (!input.sheet.locked[static_cast<size_t>(r)])
            continue;
        QStringList numbers;
        for (const QString &field : input.sheet.fields[static_cast<size_t>(r)])
            numbers << field.trimmed();
        args << QStringLiteral("--lock") << QStringLiteral("%1=%2").arg(r + 1).arg(numbers.join(QLatin1Char(',')));
    }
    // The number-pool dialog is off during a backtest whatever the box says.
    args << parameterArguments(input.parameters, {QStringLiteral("CheckBox20")});
    return args;
}

BacktestResult runBacktest(const BacktestInput &input, const Hooks &hooks)
{
    BacktestResult result;
    result.sheet = input.sheet;
    result.random = input.random;
    auto refuse = [&](const QString &why) {
        result.outcome = BacktestResult::Outcome::Refused;
        result.error = why;
        return result;
    };
    // An empty draw file makes no draw current, and the picker would then move on for ever: the
    // backtest ends before it asks anything.
    if (input.records.isEmpty())
        return refuse(noDrawsText(input.messages));
    if (!input.chosenDate.isValid() || !input.windowStart.isValid())
        return refuse(noStartDateText(input.messages));

    // 1. and 2. The chosen date's draw becomes current.
    const QDate startP = input.chosenDate;
    const FirstOnOrAfter lookup(input.records);
    Chosen chosen = evaluateChosenDate(input.records, lookup, input.chosenDate);
    result.current.show(input.records[chosen.index], chosen.index, navigation::chosenDateSeparator);
    result.endDate = chosen.picker;
    result.evaluation = komplettcheck(result.sheet, result.current.zahl, true);
    applySortedRows(result.sheet, result.evaluation);

    // 3. and 4. The seed.
    const TextQuestion question = seedQuestion(input.messages, input.random);
    std::optional<QString> answer = hooks.questions ? hooks.questions->askSeed(question) : std::nullopt;
    const std::optional<quint32> seed = parseSeed(answer.value_or(question.proposal));
    if (!seed)
        return refuse(seedErrorText(input.messages));
    result.seed = *seed;
    result.random.setSeed(*seed);
    result.seedStatus = input.messages.message(message::seedCaption) + QLatin1Char(' ') + QString::number(*seed);

    result.roundsExpected = backtestRounds(input.records, input.chosenDate, input.days, input.today);
    Progress progress;
    progress.roundsExpected = result.roundsExpected;
    progress.statusPanel1 = result.seedStatus;
    hooks.report(progress);

    // The computation of every round: the pool dialog stays shut (CheckBox20 off for the run).
    ComputationInput computation;
    computation.records = input.records;
    computation.startDate = input.windowStart;
    computation.days = input.days;
    computation.parameters = input.parameters;
    parameters::set(computation.parameters, QStringLiteral("CheckBox20"), 0);
    computation.messages = input.messages;
    computation.referenceDrawFile = input.referenceDrawFile;
    // The rounds keep the window's start and move its end forward: each takes in only the draws
    // since the previous one.
    GrowingHistory growing(input.records, input.messages);
    computation.growing = &growing;
    ComputationHooks computationHooks;
    computationHooks.stop = hooks.stop;
    const auto compute = input.compute ? input.compute : [](const ComputationInput &in, const ComputationHooks &h) {
        return runComputation(in, h);
    };

    // 5. and 6. The rounds.
    QDate p = startP;
    QDate q = input.today;
    int gewinn = 4; // the first round always computes
    QDate picker = chosen.picker;
    while (q != p && result.rounds < roundLimit(input.records)) {
        if (hooks.stopRequested()) {
            result.outcome = BacktestResult::Outcome::Stopped;
            return result;
        }
        q = p;
        result.random.setSeed(*seed);
        if (!(input.onlyAfterThree && gewinn == 0)) {
            computation.endDate = picker;
            computation.sheet = result.sheet;
            computation.random = result.random;
            const ComputationResult computed = compute(computation, computationHooks);
            if (hooks.stopRequested()) {
                result.outcome = BacktestResult::Outcome::Stopped;
                return result;
            }
            if (computed.outcome == ComputationResult::Outcome::Refused
                || computed.outcome == ComputationResult::Outcome::Failed) {
                result.outcome = BacktestResult::Outcome::Failed;
                result.error = computed.error;
                return result;
            }
            result.sheet = computed.sheet;
            result.random = computed.random;
            result.computationStatus = computed.status;
            if (computed.chart)
                result.chart = computed.chart;
            picker = computed.endDate.isValid() ? computed.endDate : picker;
        }
        // 3. and 4. of the round: the picker moves on, the draw on or after it becomes current and
        // the sheet is evaluated against it.
        chosen = evaluateChosenDate(input.records, lookup, picker.addDays(stepDays(input.days)));
        picker = chosen.picker;
        result.current.show(input.records[chosen.index], chosen.index, navigation::chosenDateSeparator);
        result.evaluation = komplettcheck(result.sheet, result.current.zahl, true);
        applySortedRows(result.sheet, result.evaluation);

        // 5. The counts, by the weekday of the draw evaluated (the picker's date, whenever the
        // picker takes the draw's date).
        const int weekday = drawdate::weekdayNumber(input.records[chosen.index].date);
        HitStatistics &column = weekday == 7 || weekday == 1 ? result.saturday : result.other;
        gewinn = 0;
        for (size_t h = 0; h <= 6; ++h) {
            column[h][0] += result.evaluation.statistik[h][0];
            column[h][1] += result.evaluation.statistik[h][1];
            if (h >= 3)
                gewinn = (gewinn + (result.evaluation.statistik[h][0] & 0xFF) + (result.evaluation.statistik[h][1] & 0xFF))
                         & 0xFF;
        }
        p = picker;
        ++result.rounds;
        progress.roundsDone = result.rounds;
        progress.statusPanel1.clear();
        hooks.report(progress);
    }
    result.endDate = picker;

    // 7. The report: the Part's table, the same table for random tickets, and the line that
    // reproduces it.
    result.report = tableLines(result.saturday, result.other, result.rounds, input.messages);
    result.report << QString() << chance::baselineBlock(result.saturday, result.other, input.messages);
    result.report << QString() << reproducingLine(backtestArguments(input, *seed), input.drawFileFingerprint);
    return result;
}

} // namespace zahlora::analysis

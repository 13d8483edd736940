#include "analysis/Replay.h"

#include "analysis/Backtest.h"
#include "analysis/DrawIndex.h"
#include "analysis/MessageIndex.h"
#include "generation/AcceptanceChecks.h"
#include "history/CurrentDraw.h"
#include "history/DrawDate.h"
#include "i18n/LanguageFiles.h"
#include "i18n/MessageIndex.h"

#include <algorithm>
#include <cmath>

namespace zahlora::analysis {

TextQuestion thresholdQuestion(const MessageTable &messages)
{
    return {messages.message(message::thresholdCaption), messages.message(message::thresholdPrompt), QStringLiteral("6")};
}

std::optional<int> parseThreshold(const QString &answer)
{
    bool ok = false;
    const int v = answer.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString thresholdErrorText(const QString &answer, const MessageTable &messages)
{
    return messages.message(zahlora::message::notANumber, QStringLiteral("„%1“ ist keine Zahl.")).arg(answer);
}

HitQuestion hitQuestion(const MessageTable &messages, const DrawRecord &earlier, const DrawRecord &replayed, int hits,
                        const QLocale &locale)
{
    HitQuestion q;
    q.caption = messages.message(message::hitCaption);
    q.earlierDraw = drawdate::toDate(earlier.date);
    q.replayedDraw = drawdate::toDate(replayed.date);
    q.hits = hits;
    // The question names both draws, the one replayed first.
    q.text = messages
                 .message(zahlora::message::replayHitQuestion,
                          QStringLiteral("Die Ziehung vom %1 (%2) hat %3 Zahlen mit der früheren Ziehung vom %4 (%5) "
                                         "gemeinsam. Weitersuchen?"))
                 .arg(drawdate::localDate(q.replayedDraw, locale, true), navigation::mainNumbersText(replayed), QString::number(hits),
                      drawdate::localDate(q.earlierDraw, locale, true), navigation::mainNumbersText(earlier));
    return q;
}

QStringList replayArguments(const ReplayInput &input, int threshold)
{
    QStringList args{QStringLiteral("replay"), QStringLiteral("--from"), isoDate(input.chosenDate),
                     QStringLiteral("--threshold"), QString::number(threshold), QStringLiteral("--days"),
                     daysArgument(input.days)};
    if (input.windowStart != designWindowStart())
        args << QStringLiteral("--window-start") << isoDate(input.windowStart);
    if (input.languageCode != QLatin1String("de"))
        args << QStringLiteral("--lang") << input.languageCode;
    return args;
}

namespace {

// The picker takes dates from the first record on (or from the design's 8 November 1986 when the
// history begins later); before that it keeps the date it had.
QDate pickerDate(const QDate &wanted, const QDate &had, const QDate &earliest)
{
    return wanted.isValid() && wanted >= earliest ? wanted : had;
}

// The navigation part of a round (steps 6 and 7): up to three steps forward, each advanced when
// the picker lies after where it was, then back to one draw further than at the start.
struct RoundSteps
{
    int following[3] = {-1, -1, -1};   // the next, second-next and third-next draw reached
    int current = -1;                   // the current draw after the round
    QDate picker;                       // DateTimePicker1 after the round (its date after step 1)
    bool advanced = false;              // the first step advanced
};

RoundSteps stepRound(const QVector<DrawRecord> &records, int current, const QDate &picker, const WeekdaySelection &days)
{
    RoundSteps s;
    const QDate earliest = earliestWindowDate(records);
    auto step = [&](int from, QDate &at) {
        const int to = navigation::nextIndex(records, from, days);
        const QDate before = at;
        at = pickerDate(drawdate::toDate(records[to].date), at, earliest);
        return std::pair{to, at > before};
    };
    QDate at = picker;
    auto [n1, advanced1] = step(current, at);
    s.current = n1;
    s.picker = at;
    s.advanced = advanced1;
    if (!advanced1)
        return s;
    s.following[0] = n1;
    auto [n2, advanced2] = step(n1, at);
    int pos = n2;
    if (advanced2) {
        s.following[1] = n2;
        auto [n3, advanced3] = step(n2, at);
        pos = n3;
        if (advanced3) {
            s.following[2] = n3;
            pos = navigation::previousIndex(records, pos, days);
        }
        pos = navigation::previousIndex(records, pos, days);
    }
    s.current = pos;
    return s;
}

// Main hits of the replayed draw on a record, as the row comparison counts them.
class RowComparer
{
public:
    explicit RowComparer(const DrawRecord &replayed)
    {
        for (size_t i = 0; i < 6; ++i)
            m_tip[i] = replayed.numbers[i];
        m_mask = maskOf(m_tip, 6);
        // Six different numbers 1..45: the hits are the shared bits. A damaged record is compared
        // position by position.
        m_fast = std::popcount(m_mask) == 6;
    }
    int hits(const DrawRecord &r, NumberMask rMain) const
    {
        return m_fast ? shared(m_mask, rMain) : zettelcheck(m_tip, r.zahl()).gewinn;
    }
    // Six different numbers 1..45: the hits are the main numbers shared with the records.
    bool regular() const { return m_fast; }
    NumberMask mask() const { return m_mask; }
    const Tip &tip() const { return m_tip; }

private:
    Tip m_tip{};
    NumberMask m_mask = 0;
    bool m_fast = false;
};

QString tableLine(int hits, int count)
{
    return QString::number(hits) + QStringLiteral("x    =>") + QString::number(count);
}

} // namespace

ReplayResult runReplay(const ReplayInput &input, const Hooks &hooks)
{
    ReplayResult result;
    result.sheet = input.sheet;
    auto refuse = [&](const QString &why) {
        result.outcome = ReplayResult::Outcome::Refused;
        result.error = why;
        return result;
    };
    const QVector<DrawRecord> &records = input.records;
    if (records.isEmpty())
        return refuse(noDrawsText(input.messages));
    if (!input.chosenDate.isValid() || !input.windowStart.isValid())
        return refuse(noStartDateText(input.messages));

    // 1. The chosen date's draw becomes current; 2. the first end mark.
    int current = navigation::indexForDate(records, input.chosenDate);
    QDate picker = pickerDate(drawdate::toDate(records[current].date), input.chosenDate, earliestWindowDate(records));
    result.current.show(records[current], current, navigation::chosenDateSeparator);
    result.endDate = picker;
    double endMark = drawdate::fromDate(picker.addDays(10));

    // 3. The threshold.
    const TextQuestion question = thresholdQuestion(input.messages);
    const std::optional<QString> answer = hooks.questions ? hooks.questions->askThreshold(question) : std::nullopt;
    const QString answerText = answer.value_or(question.proposal);
    const std::optional<int> threshold = parseThreshold(answerText);
    if (!threshold)
        return refuse(thresholdErrorText(answerText, input.messages));
    result.threshold = *threshold;

    // Each round replays another draw, so there are never more rounds than draws, whatever order
    // the file holds them in.
    const qsizetype roundLimit = records.size();

    // The rounds to expect, from the same steps without the scans.
    {
        int c = current;
        QDate pk = picker;
        double mark = endMark;
        while (records[c].date < mark && result.roundsExpected < roundLimit) {
            ++result.roundsExpected;
            mark = records.last().date;
            const RoundSteps s = stepRound(records, c, pk, input.days);
            c = s.current;
            pk = s.picker;
            if (!s.advanced)
                break;
        }
    }

    QVector<NumberMask> mainMasks(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        mainMasks[i] = maskOf(records[i].numbers, 6);

    // After the first round every scan holds the records from the window's start up to the
    // replayed draw: taken in date order, they are counted as the rounds move on.
    QVector<int> byDate;
    byDate.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        if (!std::isnan(records[i].date))
            byDate.append(static_cast<int>(i));
    std::stable_sort(byDate.begin(), byDate.end(), [&](int a, int b) { return records[a].date < records[b].date; });
    qsizetype taken = 0;
    SharedNumberCounts sharedCounts;
    std::optional<SharedNumberLists> sharedLists;
    if (result.threshold >= 1 && result.threshold <= 6)
        sharedLists.emplace(result.threshold);

    // The lower bound of the first scan is the chosen date itself, so the first round counts no
    // earlier draw; from then on it is the start of the statistics window.
    double lowerBound = drawdate::fromDate(input.chosenDate);
    Progress progress;
    progress.roundsExpected = result.roundsExpected;

    while (records[current].date < endMark && result.rounds < roundLimit) {
        if (hooks.stopRequested()) {
            result.outcome = ReplayResult::Outcome::Stopped;
            return result;
        }
        const DrawRecord &replayed = records[current];
        // 1. and 2. Row 1 holds the replayed draw.
        result.sheet.clearUnlocked();
        for (size_t f = 0; f < 6; ++f)
            result.sheet.fields[0][f] = QString::number(replayed.numbers[f]);
        // 3. The status panels.
        result.statusPanel0 = drawdate::shortDate(drawdate::toDate(endMark));
        result.statusPanel1 = drawdate::shortDate(drawdate::toDate(replayed.date));
        progress.statusPanel0 = result.statusPanel0;
        progress.statusPanel1 = result.statusPanel1;
        hooks.report(progress);

        // 4. The history scan: lowerBound <= date < the replayed draw's date, no weekday filter.
        const RowComparer row(replayed);
        const double end = drawdate::fromDate(picker);
        auto inScan = [&](const DrawRecord &r) { return lowerBound <= r.date && r.date < end; };
        // A hit: the question, and false when it was answered "No".
        auto askHit = [&](qsizetype i, int hits) {
            const DrawRecord &r = records[i];
            result.hits.append({static_cast<int>(i), current, hits});
            const HitQuestion hit = hitQuestion(input.messages, r, replayed, hits, language::locale(input.languageCode));
            if (!hooks.questions || hooks.questions->confirmHit(hit))
                return true;
            // The page stays as it is at the question: the earlier draw is the comparison draw.
            result.outcome = ReplayResult::Outcome::Declined;
            result.current.show(replayed, current, navigation::stepSeparator);
            result.endDate = picker;
            result.current.datum1 = r.date;
            result.current.zahl = r.zahl();
            result.evaluation = komplettcheck(result.sheet, result.current.zahl, true);
            applySortedRows(result.sheet, result.evaluation);
            return false;
        };
        if (result.rounds == 0 || !row.regular() || result.threshold <= 0) {
            // Record by record: the first round (its own lower bound), a damaged replayed draw,
            // and a threshold every record reaches.
            for (qsizetype i = 0; i < records.size(); ++i) {
                const DrawRecord &r = records[i];
                if (!inScan(r))
                    continue;
                const int hits = row.hits(r, mainMasks[i]);
                ++result.history[static_cast<size_t>(hits)];
                if (hits >= result.threshold && !askHit(i, hits))
                    return result;
            }
        } else {
            // The scanned records only grow from round to round: the counts take in the new ones.
            for (; taken < byDate.size() && records[byDate[taken]].date < end; ++taken) {
                const int i = byDate[taken];
                if (records[i].date < lowerBound)
                    continue;
                sharedCounts.add(mainMasks[i]);
                if (sharedLists)
                    sharedLists->add(mainMasks[i], i);
            }
            const QVector<int> reaching = sharedLists ? sharedLists->reaching(row.mask()) : QVector<int>();
            for (int i : reaching) {
                if (askHit(i, row.hits(records[i], mainMasks[i])))
                    continue;
                // The history table as far as the scan had come at the question.
                for (qsizetype j = 0; j <= i; ++j)
                    if (inScan(records[j]))
                        ++result.history[static_cast<size_t>(row.hits(records[j], mainMasks[j]))];
                return result;
            }
            const std::array<int, 7> shared = sharedCounts.sharedWith(row.mask());
            for (size_t h = 0; h < shared.size(); ++h)
                result.history[h] += shared[h];
        }
        endMark = records.last().date;

        // 5. to 7. The following draws.
        const RoundSteps s = stepRound(records, current, picker, input.days);
        HitTable *tables[3] = {&result.next, &result.secondNext, &result.thirdNext};
        for (size_t k = 0; k < 3; ++k) {
            const int f = s.following[k];
            if (f >= 0)
                ++(*tables[k])[static_cast<size_t>(row.hits(records[f], mainMasks[f]))];
        }
        current = s.current;
        picker = s.picker;
        lowerBound = drawdate::fromDate(input.windowStart); // the steps leave the window's start
        ++result.rounds;
        progress.roundsDone = result.rounds;
        // With the newest draw excluded by the weekday boxes the rounds never reach it: a round
        // whose first step does not advance changes nothing, so the replay ends there.
        if (!s.advanced)
            break;
    }
    progress.statusPanel0.clear();
    progress.statusPanel1.clear();
    hooks.report(progress);

    result.current.show(records[current], current, navigation::stepSeparator);
    result.endDate = picker;
    result.evaluation = komplettcheck(result.sheet, result.current.zahl, true);
    applySortedRows(result.sheet, result.evaluation);

    // The report, one paragraph a line.
    auto table = [&](int heading, const HitTable &counts) {
        result.report << input.messages.message(heading);
        for (size_t h = 0; h < counts.size(); ++h)
            result.report << tableLine(static_cast<int>(h), counts[h]);
    };
    table(message::historyHeading, result.history);
    result.report << QStringLiteral(" ");
    table(message::nextHeading, result.next);
    result.report << QStringLiteral(" ");
    table(message::secondNextHeading, result.secondNext);
    result.report << QStringLiteral(" ");
    table(message::thirdNextHeading, result.thirdNext);
    QStringList args = replayArguments(input, result.threshold);
    if (!result.hits.isEmpty())
        args << QStringLiteral("--yes"); // every hit was answered "Yes"
    result.report << QStringLiteral(" ") << reproducingLine(args, input.drawFileFingerprint);
    return result;
}

} // namespace zahlora::analysis

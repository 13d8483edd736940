/*
 * Measures what each active acceptance check costs. It counts how many of all six-number
 * combinations the check rejects now, how many actual draws of the window it would have rejected
 * as tips, and how many combinations it rejected at those past moments on average. runFilterCost
 * builds the present moment and one moment per past draw. It runs the plain checks inline and the
 * history checks as parallel tasks that sweep the draws once in date order, then turns the counts
 * into a report with a chance verdict per check. runLiveFilterCost gives only present counts and
 * surviving combinations, reusing history unions held in a cache between calls; the text helpers
 * format its lines.
 */
#include "analysis/FilterCost.h"

#include "analysis/Backtest.h"
#include "analysis/FilterCostCounts.h"
#include "analysis/MessageIndex.h"
#include "generation/AcceptanceChecks.h"
#include "generation/ComputationRun.h"
#include "history/CurrentDraw.h"
#include "history/DrawDate.h"
#include "i18n/MessageIndex.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <bit>
#include <numeric>
#include <optional>

namespace zahlora::analysis {

namespace {

using namespace filtercost;

// Returns "-" when the whole is zero, so nothing is divided by zero; otherwise two decimals.
QString percent(qint64 part, qint64 whole)
{
    return whole > 0 ? decimal(100.0 * static_cast<double>(part) / static_cast<double>(whole), 2) + QStringLiteral(" %")
                     : QStringLiteral("-");
}

// The numbers as the chosen language groups their thousands ("1.234.567", "1,234,567").
QString grouped(qint64 n, const QString &languageCode)
{
    // "de" and other codes keep ".", English uses "," and French and Russian a no-break space.
    QString separator = QStringLiteral(".");
    if (languageCode == QLatin1String("en"))
        separator = QStringLiteral(",");
    else if (languageCode == QLatin1String("fr") || languageCode == QLatin1String("ru"))
        separator = QString(QChar(0x00A0));
    // The sign is removed before grouping so it never gets a separator. For 1234567, inserts at 4
    // and then 1 give "1.234.567".
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, separator);
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

// Why the input cannot be counted, or nothing.
std::optional<QString> refusal(const FilterCostInput &input)
{
    // Empty records are refused first; runFilterCost later indexes records directly.
    if (input.records.isEmpty())
        return noDrawsText(input.messages);
    if (!input.windowStart.isValid() || !input.windowEnd.isValid())
        return noWindowText(input.messages);
    return std::nullopt;
}

int recentDrawsOf(const GenerationParameters &p)
{
    // The recent-draw count comes from control UpDown18, or 20 when it has no value.
    return parameters::value(p, QStringLiteral("UpDown18")).value_or(20);
}

// A draw of the window judged as a tip: its numbers, and the draw before it as the newest.
struct PastDraw
{
    // Index of the draw the tip is judged from, always earlier in both file position and date.
    int before = 0;
    NumberMask tip = 0;
    Tip sorted{};
    Moment then;        // its recent draws (the history windows are swept apart)
};

} // namespace

// Builds the command line that reproduces the run; --lang is added only for a language other than
// "de".
QStringList filterCostArguments(const FilterCostInput &input)
{
    QStringList args{QStringLiteral("filter-cost"), QStringLiteral("--from"), isoDate(input.windowStart),
                     QStringLiteral("--to"), isoDate(input.windowEnd), QStringLiteral("--days"), daysArgument(input.days)};
    if (input.languageCode != QLatin1String("de"))
        args << QStringLiteral("--lang") << input.languageCode;
    // Only the checks' controls matter; the rest is left out to keep the line short.
    static const QStringList unused = {
        QStringLiteral("CheckBox2"),  QStringLiteral("UpDown12"),   QStringLiteral("CheckBox14"), QStringLiteral("UpDown14"),
        QStringLiteral("CheckBox10"), QStringLiteral("UpDown13"),   QStringLiteral("CheckBox1"),  QStringLiteral("CheckBox11"),
        QStringLiteral("CheckBox6"),  QStringLiteral("CheckBox12"), QStringLiteral("CheckBox7"),  QStringLiteral("CheckBox13"),
        QStringLiteral("CheckBox19"), QStringLiteral("CheckBox3"),  QStringLiteral("UpDown3"),    QStringLiteral("CheckBox24"),
        QStringLiteral("UpDown9"),    QStringLiteral("CheckBox27"), QStringLiteral("CheckBox30"), QStringLiteral("CheckBox15"),
        QStringLiteral("CheckBox20"), QStringLiteral("UpDown7"),    QStringLiteral("UpDown8")};
    // parameterArguments receives the list of controls to leave out.
    args << parameterArguments(input.parameters, unused);
    return args;
}

FilterCostResult runFilterCost(const FilterCostInput &input, const Hooks &hooks)
{
    FilterCostResult result;
    if (const auto error = refusal(input)) {
        result.outcome = FilterCostResult::Outcome::Refused;
        result.error = *error;
        return result;
    }
    const QVector<DrawRecord> &records = input.records;
    const QVector<Check> checks = activeChecks(input.parameters, input.messages);
    const int recentN = recentDrawsOf(input.parameters);

    // Now: as a computation with the end date's draw as the newest one.
    const int newest = navigation::indexForDate(records, input.windowEnd);
    result.from = input.windowStart;
    const QDate newestDate = drawdate::toDate(records[newest].date);
    // The end is the newest draw's date when that is valid and not before the earliest window
    // date; otherwise it is the requested end.
    result.to = newestDate.isValid() && newestDate >= earliestWindowDate(records) ? newestDate : input.windowEnd;
    const double from = drawdate::fromDate(input.windowStart);
    const Moment now = momentAt(records, newest, from, input.days, recentN);

    // The past: each draw of the window as a tip computed with the draw before it as the newest.
    QVector<PastDraw> past;
    const DrawWindow window{from, drawdate::fromDate(result.to), input.days};
    for (int i = 0; i < records.size(); ++i) {
        const DrawRecord &d = records[i];
        if (!window.contains(d))
            continue;
        // Draws whose previous index is not earlier in the file or not earlier in date are
        // skipped, so each past tip has a strictly older draw.
        const int before = navigation::previousIndex(records, i, input.days);
        if (before >= i || records[before].date >= d.date)
            continue; // no earlier draw to compute from
        PastDraw p;
        p.before = before;
        p.tip = maskOf(d.numbers, 6);
        // Fewer than six bits means repeated numbers, which cannot form a ticket.
        if (std::popcount(p.tip) != 6)
            continue; // a damaged record is no tip
        for (size_t k = 0; k < 6; ++k)
            p.sorted[k] = d.numbers[k];
        // Kept in a sorted copy alongside the mask for the checks that need ordered numbers.
        std::sort(p.sorted.begin(), p.sorted.end());
        // The checks on a tip alone ask only for the three recent draws.
        const int i1 = navigation::previousIndex(records, before, input.days);
        const int i2 = navigation::previousIndex(records, i1, input.days);
        const int idx[3] = {before, i1, i2};
        for (size_t k = 0; k < 3; ++k) {
            p.then.recent7[k] = maskOf(records[idx[k]].numbers, 7);
            p.then.recent8[k] = maskOf(records[idx[k]].numbers, 8);
        }
        past.append(p);
    }
    result.draws = static_cast<int>(past.size());

    // The draws the history windows can hold, in date order, and the moments in date order.
    QVector<DrawRecord> scanned;
    // Only draws that includesInScan admits are kept; a stable sort keeps equal dates in file
    // order.
    for (const DrawRecord &r : records)
        if (input.days.includesInScan(r.date))
            scanned.append(r);
    std::stable_sort(scanned.begin(), scanned.end(), [](const DrawRecord &a, const DrawRecord &b) { return a.date < b.date; });
    // Past positions ordered by the date of their base draw, the order the sweep needs; results
    // are mapped back through this order.
    QVector<qsizetype> order(past.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return records[past[a].before].date < records[past[b].before].date;
    });

    // One slot per check in each vector. A history task writes only its own index c, so the tasks
    // never share a slot.
    QVector<qint64> combos(checks.size(), 0);
    QVector<qint64> draws(checks.size(), 0);
    QVector<QVector<qint64>> rejectedAt(checks.size());
    // Atomic because the history tasks set it from their threads.
    std::atomic_bool stopped{false};
    std::vector<std::function<void()>> history;
    // One history check takes every core. With two, the sliding window (the longer sweep) still
    // takes every core and the growing one a thread of its own: when it ends, its core goes back
    // to the sliding one.
    const qsizetype historyChecks = std::count_if(checks.begin(), checks.end(), [](const Check &c) {
        return c.kind == CheckKind::WindowHistory || c.kind == CheckKind::RecentHistory;
    });
    auto threadsOf = [&](const Check &check) {
        return historyChecks > 1 && check.kind == CheckKind::WindowHistory ? 1 : input.threads;
    };
    for (qsizetype c = 0; c < checks.size(); ++c) {
        const Check &check = checks[c];
        // Plain checks run inline. A RecentDraw check recounts combinations at every past moment;
        // the other kinds record the present count for each past draw.
        if (check.kind != CheckKind::WindowHistory && check.kind != CheckKind::RecentHistory) {
            combos[c] = rejectedCombinations(check, now);
            QVector<qint64> &at = rejectedAt[c];
            at.reserve(past.size());
            for (const PastDraw &p : past) {
                draws[c] += rejects(check, p.tip, p.sorted, p.then) ? 1 : 0;
                at.append(check.kind == CheckKind::RecentDraw ? rejectedCombinations(check, p.then) : combos[c]);
            }
            continue;
        }
        // A history check: its window at every past draw, swept once in date order, and last
        // its window now (the newest draw ends it, and no past draw comes after that).
        history.emplace_back([&, c] {
            const Check &check = checks[c];
            auto windowAt = [&](double end, NumberMask tip) {
                // WindowHistory windows all start at `from` and grow with their end; RecentHistory
                // windows reach back 3.5 times check.b from their end.
                return WindowAt{check.kind == CheckKind::WindowHistory ? from : end - 3.5 * check.b, end, tip};
            };
            QVector<WindowAt> moments;
            moments.reserve(past.size() + 1);
            for (qsizetype i : order)
                moments.append(windowAt(records[past[i].before].date, past[i].tip));
            // (A file out of date order can hold a past draw after the newest one.)
            const bool nowLast = moments.isEmpty() || moments.last().end <= records[newest].date;
            if (nowLast)
                moments.append(windowAt(records[newest].date, 0));
            else
                combos[c] = rejectedCombinations(check, now, nullptr, threadsOf(check));
            const SweepResult swept = sweepHistory(scanned, check.a, moments, hooks, threadsOf(check));
            // A stopped sweep leaves this check's slots unfilled; the flag makes the whole result
            // Stopped below.
            if (swept.stopped) {
                stopped = true;
                return;
            }
            if (nowLast)
                combos[c] = swept.rejected.last();
            QVector<qint64> &at = rejectedAt[c];
            at.resize(past.size());
            // Sweep results follow the date order; order[m] maps each back to its position in
            // past.
            for (qsizetype m = 0; m < order.size(); ++m) {
                at[order[m]] = swept.rejected[m];
                draws[c] += swept.tipRejected[m] ? 1 : 0;
            }
        });
    }
    // The two history checks side by side.
    runTasks(history, input.threads);
    if (stopped || hooks.stopRequested()) {
        result.outcome = FilterCostResult::Outcome::Stopped;
        return result;
    }

    for (qsizetype c = 0; c < checks.size(); ++c) {
        FilterCheckCost cost;
        cost.name = checks[c].name;
        cost.control = checks[c].control;
        cost.rejectedCombinations = combos[c];
        cost.rejectedDraws = draws[c];
        qint64 sum = 0;
        for (qint64 r : rejectedAt[c])
            sum += r;
        // Mean combinations rejected per past draw; 0 when there were none.
        cost.rejectedAtDraws = past.isEmpty() ? 0.0 : static_cast<double>(sum) / static_cast<double>(past.size());
        // The range comes from the per-draw rejected combinations, and the verdict places the
        // number of actually rejected draws against it.
        cost.range = rejectionRange(rejectedAt[c]);
        cost.verdict = chance::position(cost.rejectedDraws, cost.range);
        result.checks.append(cost);
    }

    // The report.
    const MessageTable &m = input.messages;
    QStringList &lines = result.report;
    lines << m.message(message::filterHeading);
    lines << fillIn(m.message(message::filterWindow),
                    {drawdate::shortDate(result.from), drawdate::shortDate(result.to), QString::number(result.draws)});
    lines << QString() << m.message(zahlora::message::filterColumnsAtDraws);
    if (result.checks.isEmpty())
        lines << m.message(message::filterNoCheck);
    for (const FilterCheckCost &cost : result.checks) {
        // Within range keeps the default sentence; below the range takes filterEdge, above it
        // filterHarm.
        int verdict = zahlora::message::filterWithinChance;
        if (cost.verdict == chance::Position::Below)
            verdict = message::filterEdge;
        else if (cost.verdict == chance::Position::Above)
            verdict = message::filterHarm;
        // The mean rejected at past draws, as a share of all combinations.
        const QString atDraws = result.draws > 0
                                    ? decimal(100.0 * cost.rejectedAtDraws / static_cast<double>(chance::combinations), 2)
                                          + QStringLiteral(" %")
                                    : QStringLiteral("-");
        lines << cost.name + QLatin1Char('\t') + percent(cost.rejectedCombinations, chance::combinations) + QLatin1Char('\t')
                     + atDraws + QLatin1Char('\t') + percent(cost.rejectedDraws, result.draws)
                     + QStringLiteral(" (%1/%2, %3-%4)").arg(cost.rejectedDraws).arg(result.draws).arg(cost.range.low).arg(cost.range.high)
                     + QLatin1Char('\t') + m.message(verdict);
    }
    // Ends with the command line that reproduces this run, together with the draw file
    // fingerprint.
    lines << QString() << reproducingLine(filterCostArguments(input), input.drawFileFingerprint);
    return result;
}

// Cache state shared between live runs; `lock` guards entries, both and bothOf.
struct LiveFilterCostCache::Entries
{
    struct Entry
    {
        // An entry matches when kind, threshold x and the exact draw list are equal; `history` is
        // the union built from them.
        CheckKind kind = CheckKind::WindowHistory;
        int x = 0;
        QVector<DrawRecord> draws;
        std::shared_ptr<const HistoryUnion> history;
    };
    std::mutex lock;
    QVector<Entry> entries;          // one per history check
    // The union of both history unions, valid only while bothOf still holds the same two union
    // pointers.
    std::shared_ptr<const HistoryUnion> both;
    std::array<std::shared_ptr<const HistoryUnion>, 2> bothOf;
};

LiveFilterCostCache::LiveFilterCostCache()
    : m_entries(std::make_unique<Entries>())
{
}

// Defaulted here, where Entries is complete, as unique_ptr requires for deletion.
LiveFilterCostCache::~LiveFilterCostCache() = default;

LiveFilterCost runLiveFilterCost(const FilterCostInput &input, const Hooks &hooks, LiveFilterCostCache *cache,
                                 const std::function<void(const LiveFilterCost &)> &checksDone)
{
    LiveFilterCost live;
    if (const auto error = refusal(input)) {
        live.outcome = FilterCostResult::Outcome::Refused;
        live.error = *error;
        return live;
    }
    const QVector<Check> checks = activeChecks(input.parameters, input.messages);
    const int newest = navigation::indexForDate(input.records, input.windowEnd);
    const Moment now = momentAt(input.records, newest, drawdate::fromDate(input.windowStart), input.days,
                                recentDrawsOf(input.parameters));

    // The history checks' unions: from the cache while their draws and thresholds stay.
    std::vector<std::shared_ptr<const HistoryUnion>> unions;
    // Without a cache every union is built afresh and nothing is stored.
    LiveFilterCostCache::Entries *entries = cache ? cache->m_entries.get() : nullptr;
    for (qsizetype c = 0; c < checks.size(); ++c) {
        const Check &check = checks[c];
        if (check.kind != CheckKind::WindowHistory && check.kind != CheckKind::RecentHistory) {
            live.checks.append({check.control, check.name, rejectedCombinations(check, now)});
            continue;
        }
        const QVector<DrawRecord> &draws = check.kind == CheckKind::WindowHistory ? now.windowDraws : now.recentWindowDraws;
        std::shared_ptr<const HistoryUnion> history;
        if (entries) {
            const std::lock_guard lock(entries->lock);
            for (const auto &e : std::as_const(entries->entries))
                if (e.kind == check.kind && e.x == check.a && e.draws == draws)
                    history = e.history;
        }
        if (!history) {
            history = std::make_shared<const HistoryUnion>(HistoryUnion::of(draws, check.a, input.threads));
            if (entries) {
                const std::lock_guard lock(entries->lock);
                // Storing replaces any entry of the same kind, so the cache holds at most one
                // entry per kind.
                entries->entries.removeIf([&](const auto &e) { return e.kind == check.kind; });
                entries->entries.append({check.kind, check.a, draws, history});
            }
        }
        live.checks.append({check.control, check.name, history->count()});
        unions.push_back(history);
        // Stopping is checked after each check, so a stopped run returns only the checks counted
        // so far.
        if (hooks.stopRequested()) {
            live.outcome = FilterCostResult::Outcome::Stopped;
            return live;
        }
    }
    // The partial result reports the check counts early; surviving = -1 marks the survivors as not
    // yet counted.
    if (checksDone) {
        LiveFilterCost partial = live;
        partial.surviving = -1;
        checksDone(partial);
    }

    // Both history checks at once for the walk over the combinations.
    std::shared_ptr<const HistoryUnion> history;
    // One union is used as it is. Two are joined, reusing the cached join when the pointers match.
    // With none, history stays null and survivingCombinations receives nullptr.
    if (unions.size() == 1) {
        history = unions.front();
    } else if (unions.size() == 2) {
        if (entries) {
            const std::lock_guard lock(entries->lock);
            if (entries->both && entries->bothOf[0] == unions[0] && entries->bothOf[1] == unions[1])
                history = entries->both;
        }
        if (!history) {
            HistoryUnion both;
            both.unite(*unions[0]);
            both.unite(*unions[1]);
            history = std::make_shared<const HistoryUnion>(std::move(both));
            if (entries) {
                const std::lock_guard lock(entries->lock);
                entries->both = history;
                entries->bothOf = {unions[0], unions[1]};
            }
        }
    }
    if (hooks.stopRequested()) {
        live.outcome = FilterCostResult::Outcome::Stopped;
        return live;
    }
    // The walk over all combinations, the longest step, so stopping is checked on both sides of
    // it.
    live.surviving = survivingCombinations(checks, now, history.get(), input.threads);
    if (hooks.stopRequested())
        live.outcome = FilterCostResult::Outcome::Stopped;
    return live;
}

// Share of all combinations rejected, with one decimal, set into the liveShare message.
QString liveShareText(qint64 rejected, const MessageTable &messages, const QString &languageCode)
{
    // The caption speaks the window's language: English writes a decimal point, the others a comma.
    QString share = decimal(100.0 * static_cast<double>(rejected) / static_cast<double>(chance::combinations), 1);
    if (languageCode == QLatin1String("en"))
        share.replace(QLatin1Char(','), QLatin1Char('.'));
    return fillIn(messages.message(zahlora::message::liveShare), {share});
}

// English gives "12.3%"; other languages keep the decimal comma and put a no-break space before
// "%".
QString liveShareBrief(qint64 rejected, const QString &languageCode)
{
    QString share = decimal(100.0 * static_cast<double>(rejected) / static_cast<double>(chance::combinations), 1);
    if (languageCode == QLatin1String("en"))
        return share.replace(QLatin1Char(','), QLatin1Char('.')) + QLatin1Char('%');
    return share + QChar(0x00A0) + QLatin1Char('%');
}

// Both the survivors and the total are grouped by the language's thousands separator.
QString liveSurvivorsText(qint64 surviving, const MessageTable &messages, const QString &languageCode)
{
    return fillIn(messages.message(zahlora::message::liveSurvivors),
                  {grouped(surviving, languageCode), grouped(chance::combinations, languageCode)});
}

// One tab-separated line per check, name then count then share, followed by the survivors line.
QStringList liveLines(const LiveFilterCost &live, const MessageTable &messages, const QString &languageCode)
{
    QStringList lines;
    for (const LiveCheck &check : live.checks)
        lines << check.name + QLatin1Char('\t') + QString::number(check.rejected) + QLatin1Char('\t')
                     + liveShareText(check.rejected, messages, languageCode);
    lines << liveSurvivorsText(live.surviving, messages, languageCode);
    return lines;
}

} // namespace zahlora::analysis

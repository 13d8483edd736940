#include "generation/ComputationRun.h"

#include "history/DrawDate.h"
#include "i18n/MessageIndex.h"
#include "statistics/Statistics.h"

#include <algorithm>
#include <memory>

namespace zahlora {

namespace computation {
QString finishedStatus(const MessageTable &messages)
{
    return messages.message(message::computationFinished, QStringLiteral("Tipps wurden neu berechnet"));
}
QString runLimitStatus(const MessageTable &messages)
{
    return messages.message(message::computationRunLimit, QStringLiteral("Ändern Sie die Parameter um 12 Tipps zuberechnen"));
}
QString drawingStatus(const MessageTable &messages)
{
    return messages.message(message::computationStart, QStringLiteral("Beginn der Tippberechnung"));
}
} // namespace computation

QString candidateStatusText(int row, const Tip &t, int sum, const MessageTable &messages)
{
    QString text = messages.message(message::computationRowStatus, QStringLiteral("%1.Tipp:")).arg(row)
                   + QStringLiteral("  ") + QString::number(t[0]) + QLatin1Char(' ');
    for (size_t i = 1; i < 5; ++i)
        text += QString::number(t[i]) + QStringLiteral("  ");
    text += QString::number(t[5]);
    const QString sumLabel = messages.message(message::sumLabel, QStringLiteral("QS:")) + QLatin1Char(' ');
    if (row == 3)
        text += QStringLiteral("    ") + sumLabel;
    else if (row == 2 || row == 4)
        text += QStringLiteral("   ") + sumLabel;
    else
        text += QStringLiteral("  ") + sumLabel;
    return text + QString::number(sum);
}

StatisticsSource historyStatistics(const QVector<DrawRecord> &records, const DrawWindow &window,
                                   const MessageTable &messages)
{
    return [records, window, messages](PoolStatistic which) {
        return statistics::compute(statisticOf(which), records, window, messages);
    };
}

namespace {

// Counts the history checks on their way to the checks that do the work.
class CountingChecks final : public HistoryChecks
{
public:
    explicit CountingChecks(HistoryChecks &inner) : m_inner(inner) {}
    bool secheroderfuenfer(const Tip &tip, int x) override
    {
        ++calls;
        return m_inner.secheroderfuenfer(tip, x);
    }
    bool dreierodervierer(const Tip &tip, int x, int n) override
    {
        ++calls;
        return m_inner.dreierodervierer(tip, x, n);
    }
    QString error() const override { return m_inner.error(); }
    qint64 calls = 0;

private:
    HistoryChecks &m_inner;
};

// A locked row as six numbers, or the field that cannot be read.
std::optional<int> badLockedField(const TipSheet::Row &row, Tip &out)
{
    for (int f = 0; f < TipSheet::Fields; ++f) {
        bool ok = false;
        const int n = row[static_cast<size_t>(f)].trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 45)
            return f;
        out[static_cast<size_t>(f)] = n;
    }
    return std::nullopt;
}

// The relaxation steps: from half the run limit on no pair is forced; fixed parameter values at
// fixed distances before the run limit, rows 3 to 12 only (row 8 has its own variant). A step
// only ever loosens: a limit the player set looser than the step's value stays as it is.
void relax(GenerationParameters &p, int row, int runs, int laufMax)
{
    if (2 * runs == laufMax)
        p.forcePair = false;
    if (row < 3)
        return;
    const auto atLeast = [](int &limit, int value) { limit = std::max(limit, value); };
    if (laufMax == runs + 20000)
        atLeast(p.hitsInWindow, 6);
    if (row == 8) {
        if (laufMax == runs + 10000)
            atLeast(p.secondLastDrawMax, 2);
        if (laufMax == runs + 5000)
            atLeast(p.lastDrawMax, 2);
        return;
    }
    if (laufMax == runs + 10000) {
        atLeast(p.secondLastDrawMax, 2);
        atLeast(p.lastDrawMax, 1);
    }
    if (laufMax == runs + 5000) {
        atLeast(p.secondLastDrawMax, 3);
        atLeast(p.lastDrawMax, 2);
    }
}

class Run
{
public:
    Run(const ComputationInput &in, const ComputationHooks &hooks) : m_in(in), m_hooks(hooks) {}
    ComputationResult execute();

private:
    void report(const ComputationProgress &progress) const
    {
        if (m_hooks.progress)
            m_hooks.progress(progress);
    }
    void status(const QString &text) const
    {
        ComputationProgress p;
        p.kind = ComputationProgress::Kind::Status;
        p.status = text;
        report(p);
    }
    bool stopRequested() const { return m_hooks.stop && m_hooks.stop->load(std::memory_order_relaxed); }
    // The drawing loop of an unlocked row; returns the passed candidate, or nothing.
    std::optional<Tip> drawRow(int row);

    const ComputationInput &m_in;
    const ComputationHooks &m_hooks;
    ComputationResult m_result;
    GenerationParameters m_p;
    int m_laufMax = 0;
    int m_runs = 0;
    Random m_random;
    CandidatePool m_pool;
    SheetMemory m_memory;
    HistoryChecks *m_history = nullptr;
    bool m_readFailed = false;
};

std::optional<Tip> Run::drawRow(int row)
{
    const auto &entries = m_pool.entries;
    const quint32 size = static_cast<quint32>(entries.size());
    ComputationProgress candidate;
    candidate.kind = ComputationProgress::Kind::Candidate;
    candidate.row = row;
    candidate.inForce = &m_p;
    for (;;) {
        if (m_runs >= m_laufMax)
            return std::nullopt;
        if (stopRequested())
            return std::nullopt;
        ++m_runs;
        relax(m_p, row, m_runs, m_laufMax);

        // Six different numbers, each by a uniformly random index into the pool. The caller has
        // made sure the pool holds at least six different numbers.
        Tip t{};
        int fill = 0;
        while (fill < 6) {
            const int n = entries[static_cast<qsizetype>(m_random.below(size))];
            if (std::find(t.begin(), t.begin() + fill, n) != t.begin() + fill)
                continue;
            t[static_cast<size_t>(fill++)] = n;
        }
        std::sort(t.begin(), t.end());
        candidate.numbers = t;
        candidate.sum = t[0] + t[1] + t[2] + t[3] + t[4] + t[5];
        candidate.runs = m_runs;
        report(candidate);

        const Rejection r = testCandidate(t, row, m_memory, m_result.recent, m_p, *m_history);
        if (r == Rejection::ReadError) {
            m_readFailed = true;
            return std::nullopt;
        }
        if (r == Rejection::None)
            return t;
    }
}

ComputationResult Run::execute()
{
    ComputationResult &res = m_result;
    res.sheet = m_in.sheet;
    res.parameters = m_in.parameters;
    res.random = m_in.random;
    res.laufMax = m_in.parameters.runLimit();

    // Refusals come before anything is touched.
    auto refuse = [&](const QString &why) {
        res.outcome = ComputationResult::Outcome::Refused;
        res.error = why;
        return res;
    };
    std::array<Tip, TipSheet::Rows> lockedRows{};
    for (int r = 0; r < TipSheet::Rows; ++r) {
        if (!m_in.sheet.locked[static_cast<size_t>(r)])
            continue;
        if (auto field = badLockedField(m_in.sheet.fields[static_cast<size_t>(r)], lockedRows[static_cast<size_t>(r)]))
            return refuse(m_in.messages
                              .message(message::computationLockedRowBad,
                                       QStringLiteral("Row %1 is locked, but its field %2 (%3) holds no number from 1 to 45. "
                                                      "Fill the row or unlock it before computing."))
                              .arg(QString::number(r + 1), QString::number(*field + 1),
                                   sheet::fieldName(r, *field))); // names take 0-based rows and fields
    }
    if (!m_in.endDate.isValid() || !m_in.startDate.isValid())
        return refuse(m_in.messages.message(message::computationNoWindow,
                                            QStringLiteral("The statistics window has no valid start or end date.")));

    // 1. Start: the run limit and the parameters the run may relax.
    m_p = m_in.parameters;
    m_laufMax = m_p.runLimit();
    const GenerationParameters saved = m_p;
    m_random = m_in.random;

    // 2. The recent draws: make the end date's draw current, step back twice over the weekday
    // boxes, then make the end date's draw current again. The end-date picker follows the
    // current draw, so the statistics window then ends on that draw's date.
    // With an empty history no draw becomes current: the recent draws and the current draw stay
    // empty (their numbers 0 match no tip), the statistics window holds nothing, and both history
    // checks pass.
    const QVector<DrawRecord> &records = m_in.records;
    res.endDate = m_in.endDate;
    if (!records.isEmpty()) {
        auto indexForDate = [this, &records](const QDate &date) {
            return m_in.growing ? m_in.growing->indexForDate(date) : navigation::indexForDate(records, date);
        };
        const int i0 = indexForDate(m_in.endDate);
        const int i1 = navigation::previousIndex(records, i0, m_in.days);
        const int i2 = navigation::previousIndex(records, i1, m_in.days);
        res.recent.draws = {records[i0].zahl(), records[i1].zahl(), records[i2].zahl()};
        const QDate drawDay = drawdate::toDate(records[i0].date);
        if (drawDay.isValid() && drawDay >= earliestWindowDate(records))
            res.endDate = drawDay;
        const int current = indexForDate(res.endDate);
        res.current.show(records[current], current, navigation::chosenDateSeparator);
    }

    // 3. Unlocked rows become empty.
    res.sheet.clearUnlocked();
    m_memory.clear();

    // 4. The candidate pool, over the statistics window.
    const DrawWindow window{drawdate::fromDate(m_in.startDate), drawdate::fromDate(res.endDate), m_in.days};
    const StatisticsSource source = m_hooks.statistics ? m_hooks.statistics
                                    : m_in.growing   ? m_in.growing->statistics(window)
                                                     : historyStatistics(records, window, m_in.messages);
    PoolBuild build = buildPool(m_p, res.recent, source, m_hooks.poolDialog, [this](const QString &t) { status(t); },
                                m_in.messages);
    if (build.lastStatistic)
        res.chart = build.lastSeries;
    res.pool = build.pool;
    m_pool = std::move(build.pool);
    if (build.outcome == PoolBuild::Outcome::Cancelled) {
        res.outcome = ComputationResult::Outcome::Cancelled;
        return res;
    }
    if (build.outcome == PoolBuild::Outcome::Failed) {
        res.outcome = ComputationResult::Outcome::Failed;
        res.error = build.error;
        return res;
    }

    // 5. Drawing.
    status(computation::drawingStatus(m_in.messages));
    const HistoryWindow historyWindow{window.from, window.to, m_in.days};
    std::unique_ptr<HistoryChecks> checks;
    if (!m_in.referenceDrawFile.isEmpty())
        checks = std::make_unique<ReferenceHistoryChecks>(m_in.referenceDrawFile, historyWindow);
    else if (m_in.growing)
        checks = std::make_unique<FastHistoryChecks>(records, historyWindow, m_in.growing->statisticsBits(historyWindow),
                                                     m_in.growing->inDateOrder());
    else
        checks = std::make_unique<FastHistoryChecks>(records, historyWindow);
    CountingChecks counting(*checks);
    m_history = &counting;
    m_runs = 0;
    int rowsPassed = 0;
    // A pool of fewer than six different numbers can never complete a tip: the first row that
    // would draw from it ends as if the run limit were reached, and so does the computation.
    const bool poolTooSmall = m_pool.distinctNumbers() < 6;
    bool exhausted = false;

    // 6. The twelve rows in order.
    for (int r = 1; r <= TipSheet::Rows; ++r) {
        const size_t ri = static_cast<size_t>(r - 1);
        Tip row{};
        const bool locked = m_in.sheet.locked[ri];
        if (locked) {
            row = lockedRows[ri];
        } else {
            if (m_runs < m_laufMax && !exhausted && rowsPassed < m_p.tips) {
                if (poolTooSmall)
                    exhausted = true;
                else if (auto drawn = drawRow(r))
                    row = *drawn;
                if (m_readFailed) {
                    res.outcome = ComputationResult::Outcome::Failed;
                    res.error = m_history->error();
                    break;
                }
            }
            if (m_runs >= m_laufMax || exhausted)
                row = Tip{}; // a candidate that passed in the last allowed run is discarded too
            std::sort(row.begin(), row.end());
        }
        for (size_t f = 0; f < 6; ++f)
            res.sheet.fields[ri][f] = row[f] > 0 ? QString::number(row[f]) : QString();
        m_memory.store(r, row);
        rowsPassed = r;

        ComputationProgress finished;
        finished.kind = ComputationProgress::Kind::RowFinished;
        finished.row = r;
        finished.numbers = row;
        finished.sum = row[0] + row[1] + row[2] + row[3] + row[4] + row[5];
        finished.locked = locked;
        finished.runs = m_runs;
        report(finished);
    }

    // 7. End: the relaxed parameters go back, the end date's draw becomes current and the
    // sheet is evaluated against it.
    m_p.forcePair = saved.forcePair;
    m_p.lastDrawMax = saved.lastDrawMax;
    m_p.secondLastDrawMax = saved.secondLastDrawMax;
    m_p.hitsInWindow = saved.hitsInWindow;
    res.parameters = m_p;
    res.runs = m_runs;
    res.random = m_random;
    res.historyChecks = counting.calls;
    // The history checks work on their own series: the chart keeps the pool's last statistic
    // rather than going blank.
    if (res.outcome == ComputationResult::Outcome::Failed)
        return res;
    res.status = m_runs < m_laufMax && !exhausted ? computation::finishedStatus(m_in.messages)
                                                             : computation::runLimitStatus(m_in.messages);
    res.evaluation = komplettcheck(res.sheet, res.current, true);
    applySortedRows(res.sheet, res.evaluation);
    return res;
}

} // namespace

ComputationResult runComputation(const ComputationInput &input, const ComputationHooks &hooks)
{
    Run run(input, hooks);
    return run.execute();
}

} // namespace zahlora

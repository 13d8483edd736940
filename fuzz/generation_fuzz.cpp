// The tip computation from a fuzzed draw history, fuzzed parameters, locks and seed. It must
// end (the run limit is kept small), only an unusable lock is refused, a refusal changes nothing,
// an empty history is computed on like any other, the relaxation steps only loosen, the run count
// is the number of candidates, and every row it computes passes the acceptance checks that the run
// reports in force when it was drawn, with the history checks answered by a plain walk over the
// draws instead of the bit sets the run uses.

#include "FuzzSupport.h"

#include "generation/ComputationRun.h"
#include "history/DrawDate.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace zahlora;
using namespace zahlora::fuzz;

namespace {

// The history checks by their definition, draw by draw.
class PlainHistoryChecks final : public HistoryChecks
{
public:
    PlainHistoryChecks(const QVector<DrawRecord> &records, const HistoryWindow &window)
        : m_records(records)
        , m_window(window)
    {
    }
    bool secheroderfuenfer(const Tip &tip, int x) override
    {
        for (const DrawRecord &r : m_records)
            if (m_window.inStatisticsWindow(r.date) && historyHits(tip, r) >= x)
                return false;
        return true;
    }
    bool dreierodervierer(const Tip &tip, int x, int n) override
    {
        for (const DrawRecord &r : m_records)
            if (m_window.inRecentWindow(r.date, n) && historyHits(tip, r) >= x)
                return false;
        return true;
    }

private:
    const QVector<DrawRecord> &m_records;
    HistoryWindow m_window;
};

// What the relaxation steps may do to the parameters a candidate is tested with: only the four
// relaxed ones differ from the start, each only ever loosened and not before its moment, and
// none is tightened again later in the run.
std::string relaxationFault(const GenerationParameters &start, const GenerationParameters &before,
                            const GenerationParameters &now, int runs, int laufMax)
{
    GenerationParameters others = now;
    others.forcePair = start.forcePair;
    others.hitsInWindow = start.hitsInWindow;
    others.secondLastDrawMax = start.secondLastDrawMax;
    others.lastDrawMax = start.lastDrawMax;
    if (!(others == start))
        return "a parameter that is never relaxed changed";
    if (now.forcePair && !before.forcePair)
        return "the forced pair came back";
    if (now.forcePair != start.forcePair && 2 * runs < laufMax)
        return "the forced pair was dropped before half the run limit";
    const struct { int GenerationParameters::*limit; int from; } limits[] = {
        {&GenerationParameters::hitsInWindow, laufMax - 20000},
        {&GenerationParameters::secondLastDrawMax, laufMax - 10000},
        {&GenerationParameters::lastDrawMax, laufMax - 10000},
    };
    for (const auto &l : limits) {
        if (now.*l.limit < before.*l.limit)
            return "a relaxed limit was lowered";
        if (now.*l.limit != start.*l.limit && runs < l.from)
            return "a limit was relaxed before its moment";
    }
    return {};
}

struct Drawn
{
    int row = 0;
    Tip numbers{};
    GenerationParameters inForce;   // the parameters the candidate was tested with
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    ComputationInput in;
    for (const parameters::Parameter &d : parameters::all()) {
        // A run limit of at most 21000 runs keeps an input to a fraction of a second and still
        // reaches the relaxation steps 5000 and 10000 runs before the limit.
        const int maximum = d.controlName() == QLatin1String("UpDown7") ? 21 : d.maximum;
        const int v = fdp.ConsumeIntegralInRange<int>(d.minimum, maximum);
        FUZZ_CHECK(!parameters::set(in.parameters, d.controlName(), v), "a value in range was refused");
    }
    if (in.parameters.runLimitThousands > 6 && fdp.ConsumeBool())
        in.parameters.runLimitThousands = 1; // most inputs stay quick
    in.days = {fdp.ConsumeBool(), fdp.ConsumeBool(), fdp.ConsumeBool()};
    in.random.setSeed(fdp.ConsumeIntegral<quint32>());
    const int endDay = fdp.ConsumeIntegralInRange<int>(31000, 47000);
    in.endDate = drawdate::toDate(endDay);
    in.startDate = drawdate::toDate(endDay - fdp.ConsumeIntegralInRange<int>(-30, 8000));
    for (int r = 0; r < TipSheet::Rows; ++r) {
        if (fdp.ConsumeProbability<float>() >= 0.15f)
            continue;
        in.sheet.locked[r] = true;
        for (QString &f : in.sheet.fields[r]) {
            const int v = fdp.ConsumeIntegralInRange<int>(0, 46);
            f = v == 0 ? QString() : QString::number(v);   // 0 and 46 make the lock unusable
        }
    }
    const bool dialog = fdp.ConsumeBool();
    NumberList dialogList;
    for (int n = 1; n <= NumberList::Numbers; ++n)
        dialogList.set(n, fdp.ConsumeBool(), QString::number(fdp.ConsumeIntegralInRange<int>(-1, 40)));
    const auto choice = static_cast<PoolDialogChoice>(fdp.ConsumeIntegralInRange<int>(0, 2));
    // The rest is the draw history, at most 400 draws.
    const std::string history = fdp.ConsumeRemainingBytesAsString();
    in.records = recordsOf(QByteArray::fromStdString(history).left(400 * DrawRecord::Size));
    // Dates of the fuzzed records are moved near the window, so that the window holds draws.
    for (DrawRecord &r : in.records)
        if (!(r.date > 20000 && r.date < 50000))
            r.date = endDay - std::abs(int(r.numbers[0]) * 7 + int(r.numbers[1]) - 200);

    std::vector<Drawn> drawn;
    GenerationParameters inForce = in.parameters;
    int laufMax = in.parameters.runLimit();
    std::optional<int> lastCandidateRow;
    Tip lastCandidate{};
    int lastRuns = 0;
    ComputationHooks hooks;
    hooks.progress = [&](const ComputationProgress &p) {
        if (p.kind == ComputationProgress::Kind::Candidate) {
            FUZZ_CHECK(p.runs == lastRuns + 1, "the run counter skipped");
            lastRuns = p.runs;
            FUZZ_CHECK(p.inForce != nullptr, "a candidate without its parameters");
            const std::string fault = relaxationFault(in.parameters, inForce, *p.inForce, p.runs, laufMax);
            FUZZ_CHECK(fault.empty(), fault);
            inForce = *p.inForce;
            lastCandidateRow = p.row;
            lastCandidate = p.numbers;
        } else if (p.kind == ComputationProgress::Kind::RowFinished && !p.locked && p.numbers[0] != 0) {
            FUZZ_CHECK(lastCandidateRow == p.row && lastCandidate == p.numbers, "a row that was not the last candidate");
            drawn.push_back({p.row, p.numbers, inForce});
        }
    };
    if (dialog)
        hooks.poolDialog = [&](const NumberList &) { return PoolDialogAnswer{choice, dialogList}; };

    const ComputationResult res = runComputation(in, hooks);

    bool badLock = false;
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (const QString &f : in.sheet.fields[r])
            badLock = badLock || (in.sheet.locked[r] && sheet::normalizeField(f).isEmpty());
    FUZZ_CHECK((res.outcome == ComputationResult::Outcome::Refused) == badLock,
               std::string(badLock ? "an unusable lock was not refused" : "refused: ") + res.error.toStdString()
                   + (in.records.isEmpty() ? " (empty history)" : ""));
    if (badLock) {
        FUZZ_CHECK(res.sheet == in.sheet && res.parameters == in.parameters && res.random == in.random && res.runs == 0,
                   "a refused computation changed something");
        return 0;
    }
    FUZZ_CHECK(res.parameters == in.parameters, "the relaxed parameters were not put back");
    FUZZ_CHECK(res.runs <= laufMax, "more runs than the limit");
    FUZZ_CHECK(res.runs == lastRuns, "the run count is not the number of candidates reported");
    if (res.outcome != ComputationResult::Outcome::Finished)
        return 0;

    // Every computed row passes the checks in force when it was drawn, against the rows before it.
    const HistoryWindow window{drawdate::fromDate(in.startDate), drawdate::fromDate(res.endDate), in.days};
    PlainHistoryChecks plain(in.records, window);
    const auto weights = res.pool.weights();
    size_t next = 0;
    SheetMemory memory;
    for (int r = 1; r <= TipSheet::Rows; ++r) {
        const TipSheet::Row &row = res.sheet.fields[r - 1];
        Tip numbers{};
        for (int f = 0; f < 6; ++f)
            numbers[f] = row[f].toInt();
        if (in.sheet.locked[r - 1]) {
            Tip lockedNumbers{};
            for (int f = 0; f < 6; ++f)
                lockedNumbers[f] = in.sheet.fields[r - 1][f].toInt();
            // The evaluation sorts a locked tip; a row holding a number twice is no tip and
            // stays as typed.
            if (in.sheet.repeatedNumber(r - 1) == 0)
                std::sort(lockedNumbers.begin(), lockedNumbers.end());
            FUZZ_CHECK(numbers == lockedNumbers, "a locked row changed");
        } else if (numbers[0] != 0) {
            FUZZ_CHECK(next < drawn.size() && drawn[next].row == r && drawn[next].numbers == numbers,
                       "row " + std::to_string(r) + " is not the candidate that passed");
            FUZZ_CHECK(r <= in.parameters.tips, "more tips than asked for");
            for (int f = 0; f < 6; ++f) {
                FUZZ_CHECK(numbers[f] >= 1 && numbers[f] <= 45 && (f == 0 || numbers[f - 1] < numbers[f]),
                           "row " + std::to_string(r) + " is not six different numbers in order");
                FUZZ_CHECK(weights[numbers[f]] > 0, "a number that is not in the pool");
            }
            const Rejection why = testCandidate(numbers, r, memory, res.recent, drawn[next].inForce, plain);
            FUZZ_CHECK(why == Rejection::None,
                       "row " + std::to_string(r) + " does not pass its filters: " + rejectionName(why).toStdString());
            ++next;
        } else {
            for (const QString &f : row)
                FUZZ_CHECK(f.isEmpty(), "a half-filled row");
        }
        memory.store(r, numbers);
    }
    FUZZ_CHECK(next == drawn.size(), "a passed candidate is missing from the sheet");
    return 0;
}

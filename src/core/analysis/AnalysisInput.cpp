/*
 * Builds the inputs for the backtest, replay and filter-cost runs from a loaded draw file and the
 * analysis values. Each builder first checks the chosen date and the window start against the
 * earliest window date, then copies the fields its run needs. ValueAnswers answers the runs'
 * questions with fixed values: the seed and threshold taken from the values, and an optional
 * callback for hits.
 */
#include "analysis/AnalysisInput.h"

#include "i18n/MessageIndex.h"

namespace zahlora::analysis {

namespace {

// The pickers take no date before the first draw of the file (or before 8 November 1986 when the
// history begins later); the command line takes what they take.
bool datesTaken(const LoadedDrawFile &file, const AnalysisValues &values, std::initializer_list<QDate> dates,
                QString *error)
{
    // A file without records sets no lower limit.
    if (file.records.isEmpty())
        return true;
    const QDate earliest = earliestWindowDate(file.records);
    for (const QDate &date : dates) {
        // Invalid dates pass; only a valid date before the earliest one is refused, with the
        // localized message or its fallback and the earliest date in ISO form.
        if (date.isValid() && date < earliest) {
            if (error)
                *error = values.messages
                             .message(zahlora::message::analysisDateTooEarly,
                                      QStringLiteral("The date pickers take no date before %1."))
                             .arg(isoDate(earliest));
            return false;
        }
    }
    return true;
}

} // namespace

// Copies the records, the fingerprint and every value the backtest reads, including the sheet,
// random, onlyAfterThree and today.
std::optional<BacktestInput> backtestInput(const LoadedDrawFile &file, const AnalysisValues &values, QString *error)
{
    if (!datesTaken(file, values, {values.chosenDate, values.windowStart}, error))
        return std::nullopt;
    BacktestInput input;
    input.records = file.records;
    input.drawFileFingerprint = file.fingerprint;
    input.chosenDate = values.chosenDate;
    input.windowStart = values.windowStart;
    input.days = values.days;
    input.parameters = values.parameters;
    input.sheet = values.sheet;
    input.random = values.random;
    input.onlyAfterThree = values.onlyAfterThree;
    input.today = values.today;
    input.messages = values.messages;
    input.languageCode = values.languageCode;
    return input;
}

// Same check as the backtest; it copies neither parameters, random, onlyAfterThree nor today.
std::optional<ReplayInput> replayInput(const LoadedDrawFile &file, const AnalysisValues &values, QString *error)
{
    if (!datesTaken(file, values, {values.chosenDate, values.windowStart}, error))
        return std::nullopt;
    ReplayInput input;
    input.records = file.records;
    input.drawFileFingerprint = file.fingerprint;
    input.chosenDate = values.chosenDate;
    input.windowStart = values.windowStart;
    input.days = values.days;
    input.sheet = values.sheet;
    input.messages = values.messages;
    input.languageCode = values.languageCode;
    return input;
}

// The chosen date becomes the end of the window here; the sheet is not copied.
std::optional<FilterCostInput> filterCostInput(const LoadedDrawFile &file, const AnalysisValues &values, QString *error)
{
    if (!datesTaken(file, values, {values.chosenDate, values.windowStart}, error))
        return std::nullopt;
    FilterCostInput input;
    input.records = file.records;
    input.drawFileFingerprint = file.fingerprint;
    input.windowStart = values.windowStart;
    input.windowEnd = values.chosenDate;
    input.days = values.days;
    input.parameters = values.parameters;
    input.messages = values.messages;
    input.languageCode = values.languageCode;
    return input;
}

// The callback is moved in and may be empty.
ValueAnswers::ValueAnswers(const AnalysisValues &values, std::function<bool(const HitQuestion &)> confirmHit)
    : m_seed(values.seed)
    , m_threshold(values.threshold)
    , m_confirmHit(std::move(confirmHit))
{
}

std::optional<QString> ValueAnswers::askSeed(const TextQuestion &)
{
    // Returns the stored seed whatever the question asks.
    return m_seed;
}

std::optional<QString> ValueAnswers::askThreshold(const TextQuestion &)
{
    return m_threshold;
}

bool ValueAnswers::confirmHit(const HitQuestion &question)
{
    // Without a callback every hit is confirmed.
    return m_confirmHit ? m_confirmHit(question) : true;
}

} // namespace zahlora::analysis

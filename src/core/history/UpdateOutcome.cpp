/*
 * Tallies the answers of an update run's steps and uses them, with the run's end, to decide
 * whether the site just has no draws newer than the stored ones. It also builds the localized text
 * saying so.
 */
#include "history/UpdateOutcome.h"

#include "i18n/MessageIndex.h"

namespace zahlora::updateoutcome {

// NotYet counts both as a not-yet answer and as an answer. Stored, Failed, Malformed and Refused
// count only as answers. NoAnswer and WriteFailed count as neither.
void Tally::add(const UpdateStep &step)
{
    switch (step.kind) {
    case UpdateStep::Kind::NotYet:
        ++notYet;
        ++answered;
        break;
    case UpdateStep::Kind::Stored:
    case UpdateStep::Kind::Failed:
    case UpdateStep::Kind::Malformed:
    case UpdateStep::Kind::Refused:
        ++answered;
        break;
    case UpdateStep::Kind::NoAnswer:
    case UpdateStep::Kind::WriteFailed:
        break;
    }
}

bool siteHasNoNewerDraws(const Tally &tally, const UpdateEnd &end, const QDate &today)
{
    // True only for a run that did not fail or stop, stored nothing, and got at least one answer,
    // every one of them NotYet.
    if (end.failed || end.stopped || end.stored > 0 || tally.answered == 0 || tally.notYet != tally.answered)
        return false;
    return end.newestDate.isValid() && end.newestDate.daysTo(today) > StaleDays;
}

QString noDrawsAfterText(const QDate &newest, const MessageTable &messages, const QLocale &locale)
{
    // The date is written in the locale's long format.
    return messages.message(message::updateNoDrawsAfter, QStringLiteral("Die Seite hat keine Ziehungen nach %1."))
        .arg(locale.toString(newest, QLocale::LongFormat));
}

} // namespace zahlora::updateoutcome

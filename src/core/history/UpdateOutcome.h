#pragma once

#include "history/DrawUpdate.h"
#include "i18n/MessageTable.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace zahlora::updateoutcome {

// A site whose newest draw lies this many days or fewer behind today is taken as current: the
// draws are at most a few days apart, and a draw of today or yesterday may not be there yet.
inline constexpr int StaleDays = 10;

// The answers of one update, counted step by step.
struct Tally
{
    int answered = 0;   // dates the site answered (any status)
    int notYet = 0;     // of them answered "noch nicht da" (500)

    void add(const UpdateStep &step);
};

// The update asked the site for every date after the newest stored draw and the site had none of
// them ("noch nicht da" each time), while that draw lies more than StaleDays days before today:
// the site has stopped short, and "up to date" would not be true.
bool siteHasNoNewerDraws(const Tally &tally, const UpdateEnd &end, const QDate &today);

// "The site has no draws after Saturday, 27 December 2025."
QString noDrawsAfterText(const QDate &newest, const MessageTable &messages, const QLocale &locale);

} // namespace zahlora::updateoutcome

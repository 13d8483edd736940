#pragma once

#include "sheet/TipSheet.h"

#include "i18n/MessageTable.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace zahlora::printout {

// The tip printout "Tipp.txt" beside the program, rewritten on every printout and opened with
// the desktop's text viewer.
inline QString fileName() { return QStringLiteral("Tipp.txt"); }

// The draw the printout is for: the shown draw's date plus 3 days after a Wednesday and 4 days
// otherwise when both "Samstag" and "Mittwoch" are selected, else plus 7 days ("Montag" plays
// no part).
QDate targetDate(const QDate &shownDrawDate, bool saturday, bool wednesday);

// The title of the printout and of the printed page: "Tessmars Lotto-Tipp für Samstag 03.01.26",
// the target date as the full weekday name and the date in the short format of `locale`.
QString heading(const QDate &targetDate, const QLocale &locale, const MessageTable &messages = {});

// " 1. Tipp: " .. "12. Tipp: ", ten characters each (row 0..11).
QString rowLabel(int row, const MessageTable &messages = {});

// The lines of the printout: the title with the target date as the full weekday name and the
// date in the short format of `locale` ("Samstag 03.01.26", "Saturday 03/01/26"), 46 tildes, an empty line, then one line per row whose first field is not
// empty: the label and the six numbers, each right-aligned in two places, joined by three
// blanks. A printed row with a field that is not a number gives nullopt and *error.
// The words come from `messages`; without a table they are German.
std::optional<QStringList> lines(const TipSheet &sheet, const QDate &targetDate, const QLocale &locale,
                                 QString *error = nullptr, const MessageTable &messages = {});

// Writes the lines as UTF-8 text to home/"Tipp.txt", replacing the file atomically.
bool write(const QString &home, const QStringList &lines, QString *writtenPath = nullptr, QString *error = nullptr,
           const MessageTable &messages = {});

} // namespace zahlora::printout

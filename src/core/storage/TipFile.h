#pragma once

#include "i18n/MessageIndex.h"
#include "i18n/MessageTable.h"
#include "sheet/TipSheet.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace zahlora::tipfile {

// Tip files (".tlt"): one tip row per line, the six field texts joined by "," with no blanks,
// lines ending in CR LF, single-byte characters. An empty field is an empty item, so an empty
// row is ",,,,,".
inline QString extension() { return QStringLiteral("tlt"); }
// The filter of the file dialogs in the language of `messages`, German without a table.
inline QString dialogFilter(const MessageTable &messages = {})
{
    return messages.message(message::filterTipFile, QStringLiteral("Tippdatei (*.tlt)"));
}

// The content the save button writes: all twelve rows, empty ones included.
QByteArray format(const TipSheet &sheet);

// The content of the hand-over file: only the rows whose first field is not empty, in row order.
QByteArray formatFilledRows(const TipSheet &sheet);

// Writes the twelve lines. The file is replaced atomically: on failure it is left as it was
// (or not created) and *error says why.
bool save(const QString &path, const TipSheet &sheet, QString *error = nullptr, const MessageTable &messages = {});

// Splits one line by the loader's rules into the six raw field texts: five times the text before
// the next "," (empty, with the text kept whole, when no "," is left), then the rest up to the
// first ":".
TipSheet::Row splitLine(QStringView line);

// Fills the sheet from file content as the loader does after clearing: every row, locked ones
// included, takes the next line (a missing line reads as empty) and each field keeps only a
// number 1..45. Lines end in CR LF, LF or CR; bytes are single-byte characters. No check of
// the content: see parse() for the loader's.
void fill(TipSheet &sheet, const QByteArray &content);

// The twelve rows a tip file gives, each field already through the field check (a number 1..45
// or empty). Row r is line r + 1; rows past the end of a short file are empty.
using Rows = std::array<TipSheet::Row, TipSheet::Rows>;

// Checks and splits tip-file content. Content that is not a tip file is refused with a message
// naming the line: binary data (a NUL byte anywhere, a control character in the twelve lines
// read) or a line holding anything but digits, commas and blanks before an optional ":"
// comment. Only the first twelve lines are rows; lines after them are not looked at.
std::optional<Rows> parse(const QByteArray &content, QString *error = nullptr);

// Reads and checks a tip file without touching any sheet: a file that cannot be opened or
// read, that is not a regular file, that is larger than inputfile::MaxSize or that parse()
// refuses gives nullopt and *error (naming the file and, for bad content, the line).
std::optional<Rows> read(const QString &path, QString *error = nullptr, const MessageTable &messages = {});

// Puts rows that read() gave into the sheet as `Textladen` does: the unlocked rows are cleared,
// then every row, locked ones included, takes its row of the file. Locks are not touched.
void apply(TipSheet &sheet, const Rows &rows);

// `Textladen`: read() first, then apply() on success. A file that cannot be read or is not a
// tip file changes nothing and gives false and *error. Of each line only its first
// MaxLineLength characters are split into fields.
inline constexpr qint64 MaxLineLength = 1 << 20;
bool load(const QString &path, TipSheet &sheet, QString *error = nullptr);

// The name the save dialog proposes, "yyyymmdd.tlt": after a Sunday or Wednesday evaluation date
// the date 3 days later, after a Saturday 4 days later (the next draw), otherwise today.
QString proposedName(const QDate &today, const QDate &evaluationDate);

// The hand-over file: folder "Tipps" in home (created when missing), named after the date of
// the evaluation picker plus 7 days as "yyyymmdd.tlt", overwritten when it exists.
QString handoverFolderName();
QString handoverFileName(const QDate &evaluationDate);
bool writeHandover(const QString &home, const TipSheet &sheet, const QDate &evaluationDate,
                   QString *writtenPath = nullptr, QString *error = nullptr);

} // namespace zahlora::tipfile

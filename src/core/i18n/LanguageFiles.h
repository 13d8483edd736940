#pragma once

#include "i18n/MessageTable.h"

#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace zahlora::language {

// The six languages of the language menu; the index is the stored language number.
struct Language
{
    int index;
    const char *code;        // suffix of the translation, messages and lottery-choice files
    const char *menuItem;    // object name of the menu item
};
inline constexpr Language languages[] = {
    {0, "de", "Deutsch1"},  {1, "en", "Englisch1"}, {2, "fr", "Franzsisch1"},
    {3, "sp", "Spanisch1"}, {4, "id", "Trkisch1"},  {5, "ru", "Russisch1"},
};
inline constexpr int languageCount = 6;

// No line of a language file is used beyond this many characters.
inline constexpr int maxLineLength = 4096;

// The Windows code page a language file without a byte-order mark is written in when it is not
// UTF-8: Cyrillic (1251) for Russian, Western (1252) for every other language and for the base
// file.
enum class CodePage { Windows1252, Windows1251 };
CodePage codePageFor(QStringView languageCode);
// The code page of a language file by its name: the language code is the last suffix
// ("meldungen.txt.ru", "Zahlora.txt.ru", "Radio3.txt.ru" are Cyrillic); the base file
// "Zahlora.txt" is Western.
CodePage codePageForFile(const QString &path);

// Single-byte text in a Windows code page, byte for byte (bytes the code page leaves unassigned
// become the control character of the same number, as Windows reads them).
QString decodeCodePage(QByteArrayView bytes, CodePage page);

// Splits the content of a language file into lines. A byte-order mark selects UTF-8 or UTF-16;
// without one the text is UTF-8 when it is valid UTF-8, otherwise single-byte text in `page`.
// Lines end in CR LF or LF; each is cut to maxLineLength characters. Nothing else is changed:
// non-breaking spaces (U+00A0) and other blanks inside and at the ends of a line stay.
QStringList decodeLines(const QByteArray &bytes, CodePage page = CodePage::Windows1252);

// Reads a language file as lines (see decodeLines). Only a regular file of at most
// inputfile::MaxSize bytes is read; nullopt when the file cannot be read, *error then says why.
std::optional<QStringList> readLines(const QString &path, CodePage page, QString *error = nullptr);
// The same with the code page of the file's name (codePageForFile).
std::optional<QStringList> readLines(const QString &path, QString *error = nullptr);

// The messages file of a language as a message table, in the code page of its name. A missing
// file gives an empty table; a file that exists but cannot be read gives nullopt and *error.
std::optional<MessageTable> loadMessages(const QString &path, QString *error = nullptr);

// Trims blanks and control characters at both ends, as names in the base file are compared.
QString trimmed(const QString &text);

// The locale of a language: the dates and numbers the program writes in it follow it (English
// for Australian players). An unknown index or code gives English.
QLocale locale(int index);
QLocale locale(const QString &code);

// What a base-file entry assigns to a control.
struct Assignment
{
    QString caption;
    QString hint;
    std::optional<int> charset;   // only from the base file, and only when its line is a number
};

// The look-up of controls in the language base file: entries of five lines (owner, control,
// caption, hint, character set), searched from the entry that matched last and at most ten
// entries ahead, so the file must list the controls in the order the program enumerates them.
// With a translation file (two lines an entry: caption, hint) caption and hint come from there.
class Lookup
{
public:
    static constexpr int baseLinesPerEntry = 5;
    static constexpr int window = 11;

    explicit Lookup(QStringList base, std::optional<QStringList> translation = std::nullopt);

    std::optional<Assignment> find(const QString &owner, const QString &name);
    bool translating() const { return m_translation.has_value(); }
    int entryCount() const { return static_cast<int>(m_base.size() / baseLinesPerEntry); }

private:
    QString baseLine(qsizetype n) const { return n < m_base.size() ? m_base[n] : QString(); }

    QStringList m_base;
    std::optional<QStringList> m_translation;
    int m_start = 0;
};

} // namespace zahlora::language

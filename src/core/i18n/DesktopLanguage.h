#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace zahlora::language {

// The locale the desktop asks programs to speak, as the C library reads it for messages:
// LC_ALL, then LC_MESSAGES, then LANG; when that is empty, "C" or "POSIX", the first entry of
// LANGUAGE. Empty when none is set.
QString desktopLocaleName(const QProcessEnvironment &environment);

// The language index (0 German .. 5 Russian) of a locale name such as "de_AT.UTF-8",
// "fr_CA@euro" or "ru": German, French, Spanish, Indonesian and Russian by the language part,
// English for every other or an empty name.
int languageIndexForLocale(const QString &localeName);

// The language a start uses: the stored choice when there is one (an index outside 0..5 is
// kept as it is: it applies no language), else the desktop's.
int startLanguage(std::optional<int> storedIndex, const QString &desktopLocale);

// The language code ("de", "en", "fr", "sp", "id", "ru") of an index; English for any other.
QString languageCode(int index);

} // namespace zahlora::language

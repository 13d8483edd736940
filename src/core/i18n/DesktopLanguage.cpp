/*
 * Picks the starting language: the desktop locale is read from the environment and reduced to its
 * language part, which is mapped to a language index unless a stored choice overrides it.
 */
#include "i18n/DesktopLanguage.h"

#include "i18n/LanguageFiles.h"

#include <QStringList>

namespace zahlora::language {

QString desktopLocaleName(const QProcessEnvironment &environment)
{
    QString name;
    // The first variable that is set wins, so LC_ALL=de_DE hides LANG=fr_FR.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = environment.value(QLatin1String(variable));
        if (!name.isEmpty())
            break;
    }
    if (name.isEmpty() || name == QLatin1String("C") || name.startsWith(QLatin1String("C."))
        || name == QLatin1String("POSIX")) {
        // Example: LANG=C.UTF-8 with LANGUAGE=fr:en gives "fr".
        const QString languages = environment.value(QStringLiteral("LANGUAGE"));
        if (!languages.isEmpty())
            return languages.section(QLatin1Char(':'), 0, 0);
    }
    return name;
}

int languageIndexForLocale(const QString &localeName)
{
    // "de_DE.UTF-8@euro" -> "de"
    QString language = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // Both "_" and "-" end the language part, so "pt-BR" gives "pt", which is not in the table and
    // falls to English (1).
    language = language.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    static const std::pair<const char *, int> table[] = {{"de", 0}, {"fr", 2}, {"es", 3}, {"id", 4}, {"ru", 5}};
    for (const auto &[code, index] : table)
        if (language == QLatin1String(code))
            return index;
    return 1;
}

int startLanguage(std::optional<int> storedIndex, const QString &desktopLocale)
{
    return storedIndex ? *storedIndex : languageIndexForLocale(desktopLocale);
}

QString languageCode(int index)
{
    for (const Language &l : languages)
        if (l.index == index)
            return QLatin1String(l.code);
    return QStringLiteral("en");
}

} // namespace zahlora::language

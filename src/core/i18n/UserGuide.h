#pragma once

#include <QString>

namespace zahlora::language {

// The user guide that "Hilfe → Dokumentation anzeigen" opens from the program folder, by the
// language index of the language menu: German reads Kugelwerk.pdf, every other language the
// English guide.
inline QString userGuideFileName(int languageIndex)
{
    return languageIndex == 0 ? QStringLiteral("Kugelwerk.pdf") : QStringLiteral("Kugelwerk.en.pdf");
}

} // namespace zahlora::language

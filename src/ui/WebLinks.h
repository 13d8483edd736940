#pragma once

class QLabel;
class QString;

// The addresses the main window opens in the system's browser or viewer: the product's home
// page (the side banners), the link labels of the "Internet-Optionen" page and the
// documentation beside the program.
namespace WebLinks {

void openHomePage();
// Opens the label's caption as an address; a link to the shop opens its partner address.
void openLinkLabel(const QLabel *label);
// The user guide of the language (German, or English for every other language) in the folder
// `home`; false when no program opened it.
bool openDocumentation(const QString &home, int languageIndex);
QString documentationPath(const QString &home, int languageIndex);

} // namespace WebLinks

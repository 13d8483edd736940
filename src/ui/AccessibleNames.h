#pragma once

#include <QString>

class QWidget;

// Names for screen readers. Buttons, check boxes and labels are named by their own text; a
// control without text of its own (a number or date field, a spin box, a chart, a list) is
// named after what the user reads beside it, in the language shown:
//
//   - a spin box in the gap of a sentence: the words around its gap ("Quersummen von … bis");
//   - otherwise the text of the nearest control before it in its layout row (its caption);
//   - otherwise its hint, the title of its group box or of its page, or the window's title.
//
// Names given elsewhere (the sheet's fields) are kept; names given here are given anew after
// a language change.
namespace AccessibleNames {

void nameControls(QWidget *window);

// The name a screen reader says for a control (QAccessible's name of its interface).
QString spokenName(QWidget *control);

} // namespace AccessibleNames

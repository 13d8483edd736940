#pragma once

#include <QString>
#include <QStringView>

namespace zahlora::shown {

// Text that came from outside - a web site's answer, its reason phrase - made safe to show on
// one line of a terminal, a status bar or a message box: control characters (C0, DEL, C1),
// line and paragraph separators, and invisible format characters such as the bidirectional
// overrides become visible escapes ("\x1B", "\u202E"), so no escape sequence reaches a terminal
// and nothing can hide or reorder what is shown. A text longer than maxChars is cut and ends in
// " ...".
QString line(QStringView text, qsizetype maxChars = 300);

} // namespace zahlora::shown

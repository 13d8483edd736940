#pragma once

// Inputs that hit a fault which is known and being mended elsewhere, passed over so that the
// harnesses keep looking for new ones. Each entry names its fault; remove it with the fix.

#include <QByteArray>
#include <QStringList>

namespace zahlora::fuzz::knownfaults {

// A key line whose path is only backslashes ("[\]") opens the key with the empty path, which
// is written back as "[]", a damaged key line: its values are lost on the next load.
inline bool skipSettingsInput(const QByteArray &text)
{
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() >= 3 && line.startsWith('[') && line.endsWith(']')
            && line.count('\\') == line.size() - 2)
            return true;
    }
    return false;
}

// language::decodeLines strips the byte-order mark and then lets Qt's decoder strip another: a
// file that begins with two marks (a U+FEFF at the start of its text) loses the second. Lines
// that begin so are not written back and compared.
inline bool skipLanguageRoundTrip(const QStringList &lines)
{
    return !lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF));
}

} // namespace zahlora::fuzz::knownfaults

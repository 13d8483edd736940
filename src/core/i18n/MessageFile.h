#pragma once

#include "i18n/MessageTable.h"

#include <QByteArray>
#include <QString>

namespace zahlora {

// Reads a messages file ("land/meldungen.txt.<code>"): message n is line n, counted from 0.
// UTF-8 (with or without byte-order mark) and UTF-16 with byte-order mark are understood; line
// ends are LF or CR LF. A missing or unreadable file gives an empty table.
MessageTable loadMessages(const QString &path);
MessageTable parseMessages(const QByteArray &bytes);

} // namespace zahlora

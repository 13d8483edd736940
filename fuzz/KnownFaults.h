#pragma once

// Inputs that hit a fault which is known and being mended elsewhere, passed over so that the
// harnesses keep looking for new ones. Each entry names its fault; remove it with the fix.

#include <QByteArray>

namespace zahlora::fuzz::knownfaults {

inline bool skipSettingsInput(const QByteArray &)
{
    return false;
}

} // namespace zahlora::fuzz::knownfaults

#include "generation/Random.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace zahlora {

quint32 Random::clockSeed()
{
    // Milliseconds of the wall clock mixed with the monotonic nanoseconds, so two seeds taken in
    // the same millisecond still differ.
    QElapsedTimer timer;
    timer.start();
    const quint64 ms = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    const quint64 ns = static_cast<quint64>(timer.nsecsElapsed()) ^ static_cast<quint64>(timer.msecsSinceReference());
    const quint64 mixed = ms * 0x9E3779B97F4A7C15ull ^ ns;
    return static_cast<quint32>(mixed ^ (mixed >> 32));
}

} // namespace zahlora

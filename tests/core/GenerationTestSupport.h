#pragma once

// Shared by the tests of the tip generation.

#include "generation/AcceptanceChecks.h"
#include "generation/GenerationParameters.h"
#include "generation/Random.h"
#include "history/DrawCsv.h"
#include "history/DrawFile.h"
#include "history/DrawRecord.h"

#include <QFile>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zahlora::test {

// Six different numbers 1..45 from the generator, in the order drawn.
inline Tip randomTip(Random &random)
{
    Tip tip{};
    int fill = 0;
    while (fill < 6) {
        const int n = static_cast<int>(random.below(45)) + 1;
        if (std::find(tip.begin(), tip.begin() + fill, n) == tip.begin() + fill)
            tip[static_cast<size_t>(fill++)] = n;
    }
    return tip;
}

// The bundled history (2053 Saturday draws, 1986..2025).
inline QVector<DrawRecord> bundledHistory()
{
    QFile file(QStringLiteral(ZAHLORA_HISTORY_CSV));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return drawcsv::parse(file.readAll()).records;
}

// A parameter set with every optional rule and preference off: only the sum bounds, which are
// always tested, remain, and they accept every tip.
inline GenerationParameters allRulesOff()
{
    GenerationParameters p;
    p.rareNumbers = p.overdueNumbers = false;
    p.limitCommonWithTips = p.requireCommonWithTips = p.noHitInWindow = p.noHitInRecent = false;
    p.limitLastDraw = p.limitSecondLastDraw = p.limitThirdLastDraw = false;
    p.noRunOfThree = false;
    p.sumMin = 21;
    p.sumMax = 279;
    return p;
}

} // namespace zahlora::test

#pragma once

// Shared by the tests of the tip generation.

#include "generation/GenerationParameters.h"
#include "history/DrawCsv.h"
#include "history/DrawFile.h"
#include "history/DrawRecord.h"

#include <QFile>
#include <QVector>

#include <gtest/gtest.h>

#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zahlora::test {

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

#pragma once

// What every harness shares: a scratch folder, whole-file reads and writes, and the check that
// turns a broken property into a finding.

#include "history/DrawRecord.h"
#include "sheet/TipSheet.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zahlora::fuzz {

// A folder of this process for the files a harness writes, removed at exit.
const QString &scratchFolder();
QString scratchPath(const QString &name);

bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);   // empty when it cannot be read

// A property that does not hold: prints what and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char *file, int line, const std::string &what);

std::string show(const QString &text);
std::string show(const QByteArray &bytes);
std::string show(const DrawRecord &record);
std::string show(const TipSheet &sheet);

// The records of draw-file bytes, as the draw file splits them.
QVector<DrawRecord> recordsOf(const QByteArray &bytes);
// The bytes a record is written as.
QByteArray bytesOf(const QVector<DrawRecord> &records);

} // namespace zahlora::fuzz

#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::zahlora::fuzz::fail(__FILE__, __LINE__, std::string(#condition) + ": " + (what));    \
    } while (false)

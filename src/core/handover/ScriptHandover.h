#pragma once

#include "handover/ClickRunner.h"
#include "handover/ClickScript.h"
#include "sheet/TipSheet.h"

#include <QDate>
#include <QString>

namespace zahlora::handover::scripthandover {

// The click-script hand-over after the script dialog's OK, up to the start of the runner:
// the runner's command is built and checked first, then the chosen script is filled and written
// as "Tipps/yyyymmdd.tks". Nothing is written when the command is refused, and the runner must
// not be started when the result is not ok.
struct Input
{
    QString home;
    QString scriptPath;
    TipSheet sheet;
    script::Lottery lottery = script::Lottery::Saturday;
    runner::Parameters parameters;
    QString runnerProgram;   // runner::programPath(folder)
    QDate today;
};

struct Result
{
    bool ok = false;
    QString filledScript;
    runner::Command command;
    QString error;
};

Result prepare(const Input &input);

} // namespace zahlora::handover::scripthandover

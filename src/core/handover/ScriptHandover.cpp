/*
 * Builds the runner's command before writing, so a refused command leaves no filled script.
 * filledScript is set even on failure, while command and ok are set only after both steps succeed.
 */
#include "handover/ScriptHandover.h"

namespace zahlora::handover::scripthandover {

Result prepare(const Input &input)
{
    Result result;
    result.filledScript = script::filledScriptPath(input.home, input.today);
    const std::optional<runner::Command> command =
        runner::command(input.runnerProgram, result.filledScript, input.parameters, &result.error);
    if (!command)
        return result;
    if (!script::writeFilled(input.scriptPath, result.filledScript, input.sheet, input.lottery, &result.error))
        return result;
    result.command = *command;
    result.ok = true;
    return result;
}

} // namespace zahlora::handover::scripthandover

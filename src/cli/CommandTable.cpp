// The list of zahlora-cli's commands: what main() dispatches to and what the help, the man page
// and the bash completion list.

#include "CliArguments.h"
#include "CliContext.h"

// Built on the first call as a function-local static and returned by reference, so every caller
// sees the same entries in the same order.
const std::vector<CliCommandEntry> &cliCommands()
{
    static const std::vector<CliCommandEntry> commands{
        {infoSpec, runInfo},
        {importCsvSpec, runImportCsv},
        {exportCsvSpec, runExportCsv},
        {statsSpec, runStats},
        {settingsSpec, runSettings},
        {evaluateSpec, runEvaluate},
        {zahlora::cli::generateSpec, runGenerate},
        {parametersSpec, runParameters},
        {basketSpec, runBasket},
        {fillScriptSpec, runFillScript},
        {backtestSpec, runBacktestCommand},
        {replaySpec, runReplayCommand},
        {filterCostSpec, runFilterCostCommand},
        {updateSpec, runUpdate},
        {rebuildSpec, runRebuild},
        {enterSpec, runEnter},
        {deleteSpec, runDelete},
        {verifySpec, runVerify},
        {homeSpec, runHome},
    };
    return commands;
}

const zahlora::cli::CommandSpec &cliGlobalOptions()
{
    // The options that come before the command's name, kept as a nameless command: at least one
    // plain argument (the command itself) and any number after it (-1). Its summary is empty.
    static const zahlora::cli::CommandSpec global{
        "", "COMMAND [ARGUMENTS]", 1, -1, "",
        "Draw history, statistics and tips of the 6 aus 45 tip generator.",
        {{"home", "DIR",
          "The program's Home, the folder that holds ZahlenAU.dat (default: the folder of this program when it is "
          "writable and holds ZahlenAU.dat, else the per-user data folder)."},
         {"today", "DATE", "Take this date (yyyy-mm-dd) as today's date in every command."}}};
    return global;
}

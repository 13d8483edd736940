#pragma once

#include "CommandLine.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

// What every command of zahlora-cli gets: the program folder and the two output streams.
struct CliContext
{
    QString home;          // the program's Home: the folder that holds ZahlenAU.dat
    QTextStream &out;
    QTextStream &err;
    QDate today;           // the clock: today's date, or the date of "--today"
    // Where read-only data ("land/meldungen.txt.de") is looked up after Home (programhome::Home).
    QStringList dataFolders = {};
    QString homeMode = {};   // "given", "portable" or "per-user"
    // The language of what the commands print from the message table when no --lang is given:
    // the stored choice, else the desktop's ("de", "en", "fr", "sp", "id", "ru").
    QString languageCode = QStringLiteral("de");

    QString drawFilePath() const;
    // The first of Home and dataFolders that holds `relative`; the path in Home when none does.
    QString dataFile(const QString &relative) const;
};

// A command reads its own arguments (the words after its name) and returns the exit code.
using CliCommand = int (*)(CliContext &context, const QStringList &arguments);

// The commands in the order the help lists them: each one's table of arguments and options
// (defined beside its code) and its code.
struct CliCommandEntry
{
    const zahlora::cli::CommandSpec &spec;
    CliCommand run;
};
const std::vector<CliCommandEntry> &cliCommands();

// The options before the command (--home, --today), for the help, the man page and the completion.
const zahlora::cli::CommandSpec &cliGlobalOptions();

extern const zahlora::cli::CommandSpec infoSpec, importCsvSpec, exportCsvSpec, statsSpec, settingsSpec, evaluateSpec,
    parametersSpec, basketSpec, fillScriptSpec, backtestSpec, replaySpec, filterCostSpec, updateSpec,
    rebuildSpec, enterSpec, deleteSpec, verifySpec, homeSpec;

int runInfo(CliContext &context, const QStringList &arguments);
int runImportCsv(CliContext &context, const QStringList &arguments);
int runExportCsv(CliContext &context, const QStringList &arguments);
int runStats(CliContext &context, const QStringList &arguments);
// Settings store and tip sheet (StorageCommands.cpp).
int runSettings(CliContext &context, const QStringList &arguments);
int runEvaluate(CliContext &context, const QStringList &arguments);
int runGenerate(CliContext &context, const QStringList &arguments);
int runParameters(CliContext &context, const QStringList &arguments);
// The hand-overs (HandoverCommands.cpp).
int runBasket(CliContext &context, const QStringList &arguments);
int runFillScript(CliContext &context, const QStringList &arguments);
// The historical analyses (AnalysisCommands.cpp).
int runBacktestCommand(CliContext &context, const QStringList &arguments);
int runReplayCommand(CliContext &context, const QStringList &arguments);
int runFilterCostCommand(CliContext &context, const QStringList &arguments);
// Changing and checking the draw history (UpdateCommands.cpp).
int runUpdate(CliContext &context, const QStringList &arguments);
int runRebuild(CliContext &context, const QStringList &arguments);
int runEnter(CliContext &context, const QStringList &arguments);
int runDelete(CliContext &context, const QStringList &arguments);
int runVerify(CliContext &context, const QStringList &arguments);
// Where the program keeps its files (HistoryCommands.cpp).
int runHome(CliContext &context, const QStringList &arguments);

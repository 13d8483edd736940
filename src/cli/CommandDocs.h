#pragma once

// The man page and the bash completion of zahlora-cli, written from the commands' tables of
// arguments and options (CommandLine.h), so that they say what the parser takes.

#include <QString>

namespace zahlora::cli {

// zahlora-cli(1) as man(7) source.
QString manPage(const QString &version);

// A bash completion script: the commands, each command's options, and for a value or a plain
// argument the words it takes or file names.
QString bashCompletion();

// Each writes its text to `path` (atomically); false with *error when the file cannot be written.
bool writeManPage(const QString &path, const QString &version, QString *error);
bool writeBashCompletion(const QString &path, QString *error);

} // namespace zahlora::cli

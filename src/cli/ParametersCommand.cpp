// zahlora-cli parameters: the generation parameters that generate --set takes.

#include "CliContext.h"

#include "generation/GenerationParameters.h"

#include <algorithm>

using namespace zahlora;

const cli::CommandSpec parametersSpec{
    "parameters", "", 0, 0, "list the parameters of the computation that generate --set takes",
    "One line per parameter of the computation: KEY CONTROL DESIGN MIN MAX description. generate --set takes "
    "the key or the control name (--set no-hit-in-window=0 is --set CheckBox9=0); a check box takes 0 or 1, a "
    "spin button a position MIN..MAX.",
    {}};

// Two passes over the parameters. The first finds the widest key and control name, and the second
// pads every row to those widths. With keys of 3 and 16 characters, every key is padded to 16. The
// numbers are right-justified to 3, 2 and 5 characters; QString::rightJustified does not cut a
// wider number by default, so it only shifts its row.
int runParameters(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, parametersSpec, arguments, parsed))
        return *code;
    qsizetype keyWidth = 0;
    qsizetype controlWidth = 0;
    for (const parameters::Parameter &p : parameters::all()) {
        keyWidth = std::max(keyWidth, p.keyName().size());
        controlWidth = std::max(controlWidth, p.controlName().size());
    }
    for (const parameters::Parameter &p : parameters::all()) {
        context.out << p.keyName().leftJustified(keyWidth) << ' ' << p.controlName().leftJustified(controlWidth)
                    << ' ' << QString::number(p.design).rightJustified(3) << ' '
                    << QString::number(p.minimum).rightJustified(2) << ' '
                    << QString::number(p.maximum).rightJustified(5) << ' ' << QLatin1String(p.description) << '\n';
    }
    return 0;
}

// zahlora-cli parameters: the generation parameters that generate --set takes.

#include "CliContext.h"

#include "generation/GenerationParameters.h"

#include <algorithm>

using namespace zahlora;

namespace {

const char *const usage =
    "usage: zahlora-cli parameters\n"
    "  One line per parameter of the computation: KEY CONTROL DESIGN MIN MAX description.\n"
    "  generate --set takes the key or the control name (--set no-hit-in-window=0 is\n"
    "  --set CheckBox9=0); a check box takes 0 or 1, a spin button a position MIN..MAX.\n";

} // namespace

int runParameters(CliContext &context, const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--help"))) {
        context.out << usage;
        return 0;
    }
    if (!arguments.isEmpty()) {
        context.err << "parameters takes no arguments.\n" << usage;
        return 2;
    }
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

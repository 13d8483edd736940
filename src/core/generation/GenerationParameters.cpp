#include "generation/GenerationParameters.h"

#include <array>

namespace zahlora::parameters {

namespace {

using P = GenerationParameters;

constexpr Descriptor box(const char *name, bool P::*field)
{
    return {name, true, 0, 1, field, nullptr};
}

constexpr Descriptor spin(const char *name, int P::*field, int minimum, int maximum)
{
    return {name, false, minimum, maximum, nullptr, field};
}

const std::array descriptors = {
    // "Statistisch"
    box("CheckBox2", &P::checkBox2),
    spin("UpDown12", &P::upDown12, 5, 75),
    box("CheckBox14", &P::checkBox14),
    spin("UpDown14", &P::upDown14, 5, 75),
    box("CheckBox10", &P::checkBox10),
    spin("UpDown13", &P::upDown13, 5, 75),
    box("CheckBox1", &P::checkBox1),
    box("CheckBox11", &P::checkBox11),
    box("CheckBox6", &P::checkBox6),
    box("CheckBox12", &P::checkBox12),
    box("CheckBox7", &P::checkBox7),
    box("CheckBox13", &P::checkBox13),
    box("CheckBox19", &P::checkBox19),
    // "Schein Optimierung"
    box("CheckBox3", &P::checkBox3),
    spin("UpDown3", &P::upDown3, 0, 5),
    box("CheckBox24", &P::checkBox24),
    spin("UpDown9", &P::upDown9, 0, 5),
    box("CheckBox27", &P::checkBox27),
    box("CheckBox9", &P::checkBox9),
    spin("UpDown6", &P::upDown6, 3, 6),
    box("CheckBox28", &P::checkBox28),
    spin("UpDown17", &P::upDown17, 2, 6),
    spin("UpDown18", &P::upDown18, 4, 128),
    box("CheckBox4", &P::checkBox4),
    spin("UpDown4", &P::upDown4, 0, 5),
    box("CheckBox5", &P::checkBox5),
    spin("UpDown5", &P::upDown5, 0, 5),
    box("CheckBox23", &P::checkBox23),
    spin("UpDown11", &P::upDown11, 0, 5),
    box("CheckBox29", &P::checkBox29),
    box("CheckBox30", &P::checkBox30),
    // "Mathematisch"
    spin("UpDown1", &P::upDown1, 21, 279),
    spin("UpDown2", &P::upDown2, 21, 279),
    box("CheckBox22", &P::checkBox22),
    spin("UpDown10", &P::upDown10, 0, 6),
    box("CheckBox25", &P::checkBox25),
    spin("UpDown15", &P::upDown15, 0, 6),
    box("CheckBox26", &P::checkBox26),
    spin("UpDown16", &P::upDown16, 0, 6),
    box("CheckBox8", &P::checkBox8),
    box("CheckBox18", &P::checkBox18),
    // "Allgemein"
    box("CheckBox15", &P::checkBox15),
    box("CheckBox20", &P::checkBox20),
    spin("UpDown7", &P::upDown7, 1, 30000),
    // tip sheet page
    spin("UpDown8", &P::upDown8, 1, 12),
};

} // namespace

std::span<const Descriptor> all()
{
    return descriptors;
}

const Descriptor *find(const QString &name)
{
    for (const Descriptor &d : descriptors)
        if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

std::optional<int> value(const GenerationParameters &p, const QString &name)
{
    const Descriptor *d = find(name);
    if (!d)
        return std::nullopt;
    return d->isCheckBox ? (p.*(d->checkBox) ? 1 : 0) : p.*(d->upDown);
}

std::optional<QString> set(GenerationParameters &p, const QString &name, int value)
{
    const Descriptor *d = find(name);
    if (!d)
        return QStringLiteral("Unknown parameter '%1': the parameters are the check boxes and spin buttons "
                              "of the computation (CheckBox1 .. CheckBox30, UpDown1 .. UpDown18).")
            .arg(name);
    if (value < d->minimum || value > d->maximum) {
        if (d->isCheckBox)
            return QStringLiteral("%1 is a check box and takes 0 or 1, not %2.").arg(QLatin1String(d->name)).arg(value);
        return QStringLiteral("%1 takes a position from %2 to %3, not %4.")
            .arg(QLatin1String(d->name))
            .arg(d->minimum)
            .arg(d->maximum)
            .arg(value);
    }
    if (d->isCheckBox)
        p.*(d->checkBox) = value != 0;
    else
        p.*(d->upDown) = value;
    return std::nullopt;
}

std::optional<QString> setFromText(GenerationParameters &p, const QString &assignment)
{
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return QStringLiteral("'%1' is not of the form NAME=VALUE.").arg(assignment);
    const QString name = assignment.left(eq).trimmed();
    const QString text = assignment.mid(eq + 1).trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok) {
        if (!find(name))
            return set(p, name, 0);
        return QStringLiteral("The value of %1 must be a whole number, not '%2'.").arg(name, text);
    }
    return set(p, name, v);
}

} // namespace zahlora::parameters

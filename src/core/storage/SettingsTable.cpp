#include "storage/SettingsTable.h"

#include "generation/GenerationParameters.h"
#include "sheet/TipSheet.h"

namespace zahlora::settings {

namespace {

QString num(const char *prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// The design state of CheckBox1..CheckBox33: the generation parameter's design value, or for
// the boxes that are no generation parameter (the weekdays, the backtest switch, "Samstags") the
// state listed here. 21 is stored as "Browser".
bool checkDesign(int n)
{
    if (const parameters::Parameter *p = parameters::findControl(num("CheckBox", n)))
        return p->design != 0;
    return n == 16 || n == 17 || n == 33;
}

// UpDown1..UpDown18 are all generation parameters.
const parameters::Parameter &spinParameter(int n)
{
    const parameters::Parameter *p = parameters::findControl(num("UpDown", n));
    Q_ASSERT(p);
    return *p;
}

QVector<ValueEntry> buildTable()
{
    QVector<ValueEntry> t;
    auto field = [&](const QString &name, Kind kind, Group group, const QString &target, const QVariant &absent) {
        t.append({name, kind, group, target, Mirror::Field, absent, true});
    };
    auto checkBox = [&](int n) {
        t.append({num("Chekcbox", n), Kind::Bool, Group::B, num("CheckBox", n), Mirror::Checked,
                  QVariant(checkDesign(n)), false});
    };

    // Group A: the ticket number and its companion field.
    field(QStringLiteral("Losnummer"), Kind::String, Group::A, QStringLiteral("LosNr"), QString());
    field(QStringLiteral("NeuerSchein"), Kind::Integer, Group::A, QStringLiteral("neuerSchein"), 0);

    // Group B: check boxes, the stored-only fields and the window size.
    for (int n = 1; n <= 20; ++n)
        checkBox(n);
    for (int n = 22; n <= 33; ++n)
        checkBox(n);
    field(QStringLiteral("Spiel77Ja"), Kind::Integer, Group::B, QStringLiteral("SPiel77Ja"), 0);
    field(QStringLiteral("Super6Ja"), Kind::Integer, Group::B, QStringLiteral("Super6Ja"), 0);
    field(QStringLiteral("GlueckJa"), Kind::Integer, Group::B, QStringLiteral("GlueckJa"), 0);
    field(QStringLiteral("Land"), Kind::Integer, Group::B, QStringLiteral("Land"), 1);
    t.append({QStringLiteral("height"), Kind::Integer, Group::B, QStringLiteral("Form1"), Mirror::WindowHeight,
              QVariant(), false});
    t.append({QStringLiteral("width"), Kind::Integer, Group::B, QStringLiteral("Form1"), Mirror::WindowWidth,
              QVariant(), false});
    field(QStringLiteral("TippTop"), Kind::Integer, Group::B, QStringLiteral("TippTop"), 39);
    field(QStringLiteral("TippLeft"), Kind::Integer, Group::B, QStringLiteral("TippLeft"), 47);

    // Group C: language, spin buttons, the tip sheet.
    field(QStringLiteral("Sprache"), Kind::Integer, Group::C, QStringLiteral("Sprache"), 1);
    for (int n = 1; n <= 18; ++n) {
        const parameters::Parameter &s = spinParameter(n);
        t.append({num("UpDown", n), Kind::Integer, Group::C, s.controlName(), Mirror::SpinPosition,
                  QVariant(s.design), false, s.minimum, s.maximum});
    }
    for (int r = 0; r < TipSheet::Rows; ++r) {
        for (int f = 0; f < TipSheet::Fields; ++f) {
            const QString name = sheet::fieldName(r, f);
            t.append({name, Kind::String, Group::C, name, Mirror::Text, QVariant(QString()), false});
        }
    }

    // Group D: the slip-positioning record (no control; the position dialog is not part of
    // this program, its values are only carried along).
    for (int n = 1; n <= 23; ++n) {
        const QString name = num("Edit", n) + QStringLiteral("F8");
        field(name, Kind::String, Group::D, name, slipDesignTexts()[n - 1]);
    }
    field(QStringLiteral("RadioF8"), Kind::Integer, Group::D, QStringLiteral("RadioF8"), 0);

    // Group E: the fee texts. The names are crossed with respect to the captions on purpose;
    // both directions use the same pairing.
    t.append({QStringLiteral("ZWEIPREIS"), Kind::String, Group::E, QStringLiteral("Edit81"), Mirror::Text,
              QVariant(QStringLiteral("0,50")), false});
    t.append({QStringLiteral("EINPREIS"), Kind::String, Group::E, QStringLiteral("Edit82"), Mirror::Text,
              QVariant(QStringLiteral("1,00")), false});

    // Group F: the hidden link-page switch, stored under its own name instead of "Chekcbox21".
    t.append({QStringLiteral("Browser"), Kind::Bool, Group::F, QStringLiteral("CheckBox21"), Mirror::Checked,
              QVariant(false), false});

    // Group G: the address and the proxy.
    t.append({QStringLiteral("URLEdit"), Kind::String, Group::G, QStringLiteral("URLEdit"), Mirror::Text,
              QVariant(makerSiteAddress()), true});
    t.append({QStringLiteral("ProxyHostEdit"), Kind::String, Group::G, QStringLiteral("ProxyHostEdit"),
              Mirror::Text, QVariant(QString()), false});
    t.append({QStringLiteral("ProxyPortEdit"), Kind::String, Group::G, QStringLiteral("ProxyPortEdit"),
              Mirror::Text, QVariant(QStringLiteral("80")), false});
    // The deadline of a request to the web site, in seconds (HttpClient::setDeadline).
    t.append({QStringLiteral("DeadlineSpin"), Kind::Integer, Group::G, QStringLiteral("DeadlineSpin"),
              Mirror::SpinPosition, QVariant(siteDeadlineDesign()), false, 1, 600});

    // Group H: the start of the statistics window.
    t.append({QStringLiteral("DateTimePicker2"), Kind::Date, Group::H, QStringLiteral("DateTimePicker2"),
              Mirror::Date, QVariant(startDateDesign()), false});
    return t;
}

QStringList buildSaveOrder()
{
    QStringList o;
    o << QStringLiteral("NeuerSchein") << QStringLiteral("Losnummer");
    for (int n = 1; n <= 20; ++n)
        o << num("Chekcbox", n);
    for (int n = 22; n <= 33; ++n)
        o << num("Chekcbox", n);
    o << QStringLiteral("height") << QStringLiteral("width");
    o << QStringLiteral("Sprache") << QStringLiteral("TippTop") << QStringLiteral("TippLeft");
    for (int n = 1; n <= 18; ++n)
        o << num("UpDown", n);
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            o << sheet::fieldName(r, f);
    o << QStringLiteral("ZWEIPREIS") << QStringLiteral("EINPREIS");
    o << QStringLiteral("Browser");
    o << QStringLiteral("URLEdit") << QStringLiteral("ProxyHostEdit") << QStringLiteral("ProxyPortEdit") << QStringLiteral("DeadlineSpin");
    o << QStringLiteral("DateTimePicker2");
    o << QStringLiteral("Land") << QStringLiteral("Spiel77Ja") << QStringLiteral("Super6Ja") << QStringLiteral("GlueckJa");
    for (int n = 1; n <= 23; ++n)
        o << num("Edit", n) + QStringLiteral("F8");
    o << QStringLiteral("RadioF8");
    return o;
}

} // namespace

const QStringList &slipDesignTexts()
{
    static const QStringList texts = {
        QStringLiteral("14"),  QStringLiteral("14"),  QStringLiteral("3"),   QStringLiteral("0"),
        QStringLiteral("258"), QStringLiteral("162"), QStringLiteral("258"), QStringLiteral("204"),
        QStringLiteral("258"), QStringLiteral("285"), QStringLiteral("325"), QStringLiteral("258"),
        QStringLiteral("216"), QStringLiteral("schein.jpg"), QStringLiteral("545"), QStringLiteral("258"),
        QStringLiteral("216"), QStringLiteral("285"), QStringLiteral("449"), QStringLiteral("325"),
        QString(),             QStringLiteral("258"), QString(),
    };
    return texts;
}

const QVector<ValueEntry> &valueTable()
{
    static const QVector<ValueEntry> table = buildTable();
    return table;
}

const QStringList &saveOrder()
{
    static const QStringList order = buildSaveOrder();
    return order;
}

const ValueEntry *findValue(QStringView name)
{
    for (const ValueEntry &s : valueTable())
        if (QStringView(s.name).compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QVector<const ValueEntry *> groupValues(Group group)
{
    QVector<const ValueEntry *> list;
    for (const ValueEntry &s : valueTable())
        if (s.group == group)
            list << &s;
    return list;
}

} // namespace zahlora::settings

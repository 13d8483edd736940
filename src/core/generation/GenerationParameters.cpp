/*
 * Holds the one table of every generation parameter (key, control name, range, design value,
 * description and member pointer) and the lookups built on it. find matches a name against a key
 * or a control name without regard to case; value, set and setFromText all go through find, and
 * set checks the range before it writes through the member pointer. The default constructor of
 * GenerationParameters walks the same table, so an entry added to the table brings its default
 * value and its command-line name together.
 */
#include "generation/GenerationParameters.h"

#include <array>

namespace zahlora::parameters {

namespace {

using P = GenerationParameters;

// A check-box entry: the range is fixed at 0..1, the design value becomes 0 or 1, and only the
// bool member pointer is set, so isCheck() tells which of the two pointers is valid.
constexpr Parameter check(const char *key, const char *control, bool P::*field, bool design, const char *description)
{
    return {key, control, Kind::Check, 0, 1, design ? 1 : 0, description, field, nullptr};
}

// A spin-button entry: only the int member pointer is set and the bool one is left null; minimum,
// maximum and design are stored as given.
constexpr Parameter spin(const char *key, const char *control, int P::*field, int minimum, int maximum, int design,
                         const char *description)
{
    return {key, control, Kind::Spin, minimum, maximum, design, description, nullptr, field};
}

// Every parameter once, in the order of the tabs.
constexpr std::array table = {
    // "Statistisch": numbers the candidate pool prefers.
    check("frequent-numbers", "CheckBox2", &P::frequentNumbers, false,
          "prefer the most often drawn numbers"),
    spin("frequent-top-percent", "UpDown12", &P::frequentTopPercent, 5, 75, 30,
         "the top percentage of the drawing frequency that counts as often drawn"),
    check("rare-numbers", "CheckBox14", &P::rareNumbers, true,
          "prefer the most seldom drawn numbers"),
    spin("rare-bottom-percent", "UpDown14", &P::rareBottomPercent, 5, 75, 20,
         "the bottom percentage of the drawing frequency that counts as seldom drawn"),
    check("overdue-numbers", "CheckBox10", &P::overdueNumbers, true,
          "prefer the longest overdue numbers"),
    spin("overdue-top-percent", "UpDown13", &P::overdueTopPercent, 5, 75, 30,
         "the top percentage of the overdue statistic that counts as overdue"),
    check("frequent-pairs", "CheckBox1", &P::frequentPairs, false,
          "prefer the numbers of frequent pairs of consecutive numbers"),
    check("rarest-pairs", "CheckBox11", &P::rarestPairs, false,
          "prefer the numbers of the rarest pairs"),
    check("frequent-triples", "CheckBox6", &P::frequentTriples, false,
          "prefer the numbers of frequent runs of three"),
    check("rarest-triples", "CheckBox12", &P::rarestTriples, false,
          "prefer the numbers of the rarest runs of three"),
    check("frequent-quads", "CheckBox7", &P::frequentQuads, false,
          "prefer the numbers of frequent runs of four"),
    check("rarest-quads", "CheckBox13", &P::rarestQuads, false,
          "prefer the numbers of the rarest runs of four"),
    check("neighbours-of-last-draw", "CheckBox19", &P::neighboursOfLastDraw, false,
          "prefer the neighbours (n-1, n+1) of the numbers of the last draw"),

    // "Schein Optimierung": the tips among each other and against the past draws.
    check("limit-common-with-tips", "CheckBox3", &P::limitCommonWithTips, true,
          "limit the numbers a tip shares with the earlier tips of the sheet"),
    spin("common-with-tips-max", "UpDown3", &P::commonWithTipsMax, 0, 5, 2,
         "the most numbers a tip may share with the earlier tips"),
    check("require-common-with-tips", "CheckBox24", &P::requireCommonWithTips, true,
          "require numbers shared with the earlier tips of the sheet"),
    spin("common-with-tips-min", "UpDown9", &P::commonWithTipsMin, 0, 5, 0,
         "the least numbers a tip must share with the earlier tips"),
    check("common-bounds-per-tip", "CheckBox27", &P::commonBoundsPerTip, false,
          "apply both bounds of shared numbers to every earlier tip one by one"),
    check("no-hit-in-window", "CheckBox9", &P::noHitInWindow, true,
          "reject a tip with hits-in-window or more hits in a draw of the statistics window"),
    spin("hits-in-window", "UpDown6", &P::hitsInWindow, 3, 6, 5,
         "the hits in one draw of the statistics window that reject a tip"),
    check("no-hit-in-recent", "CheckBox28", &P::noHitInRecent, true,
          "reject a tip with hits-in-recent or more hits in one of the recent-draws last draws"),
    spin("hits-in-recent", "UpDown17", &P::hitsInRecent, 2, 6, 3,
         "the hits in one of the last draws that reject a tip"),
    spin("recent-draws", "UpDown18", &P::recentDraws, 4, 128, 20,
         "how many of the last draws are looked at"),
    check("limit-last-draw", "CheckBox4", &P::limitLastDraw, true,
          "limit the numbers a tip shares with the last draw"),
    spin("last-draw-max", "UpDown4", &P::lastDrawMax, 0, 5, 0,
         "the most numbers a tip may share with the last draw"),
    check("limit-second-last-draw", "CheckBox5", &P::limitSecondLastDraw, true,
          "limit the numbers a tip shares with the second-last draw"),
    spin("second-last-draw-max", "UpDown5", &P::secondLastDrawMax, 0, 5, 1,
         "the most numbers a tip may share with the second-last draw"),
    check("limit-third-last-draw", "CheckBox23", &P::limitThirdLastDraw, true,
          "limit the numbers a tip shares with the third-last draw"),
    spin("third-last-draw-max", "UpDown11", &P::thirdLastDrawMax, 0, 5, 2,
         "the most numbers a tip may share with the third-last draw"),
    check("avoid-month-numbers", "CheckBox29", &P::avoidMonthNumbers, false,
          "remove the numbers 1..12 from the candidate pool"),
    check("fewer-day-numbers", "CheckBox30", &P::fewerDayNumbers, false,
          "remove one pool entry of each number 1..31"),

    // "Mathematisch": conditions of every tip.
    spin("sum-min", "UpDown1", &P::sumMin, 21, 279, 50,
         "the least sum of the six numbers of a tip"),
    spin("sum-max", "UpDown2", &P::sumMax, 21, 279, 250,
         "the greatest sum of the six numbers of a tip"),
    check("require-primes", "CheckBox22", &P::requirePrimes, false,
          "require a least number of primes in a tip"),
    spin("primes-min", "UpDown10", &P::primesMin, 0, 6, 2,
         "the least number of primes in a tip"),
    check("require-even", "CheckBox25", &P::requireEven, false,
          "require a least number of even numbers in a tip"),
    spin("even-min", "UpDown15", &P::evenMin, 0, 6, 2,
         "the least number of even numbers in a tip"),
    check("require-odd", "CheckBox26", &P::requireOdd, false,
          "require a least number of odd numbers in a tip"),
    spin("odd-min", "UpDown16", &P::oddMin, 0, 6, 2,
         "the least number of odd numbers in a tip"),
    check("force-pair", "CheckBox8", &P::forcePair, false,
          "a tip must hold two consecutive numbers"),
    check("no-run-of-three", "CheckBox18", &P::noRunOfThree, true,
          "a tip must not hold three consecutive numbers"),

    // "Allgemein".
    check("only-preferred-numbers", "CheckBox15", &P::onlyPreferredNumbers, false,
          "the pool holds only the preferred numbers, not every number once more"),
    check("show-pool", "CheckBox20", &P::showPool, false,
          "show the candidate pool in the number-pool dialog before the tips are drawn"),
    spin("run-limit-thousands", "UpDown7", &P::runLimitThousands, 1, 30000, 50,
         "the run limit in thousands of candidate tips"),

    // Tip sheet page.
    spin("tips", "UpDown8", &P::tips, 1, 12, 5,
         "the number of tips to compute"),
};

// The returned name is the table's spelling, not the caller's: set(p, "checkbox9", 7) reports
// "CheckBox9", and set(p, "No-Hit-In-Window", 7) reports "no-hit-in-window".
QString nameOf(const Parameter &p, const QString &given)
{
    // An error names the parameter the way it was asked for.
    return given.compare(p.keyName(), Qt::CaseInsensitive) == 0 ? p.keyName() : p.controlName();
}

} // namespace

// The span views the constexpr table itself, so the pointers handed out by find and findControl
// stay valid for the whole program.
std::span<const Parameter> all()
{
    return table;
}

// A linear scan in table order, where a name may match either a key or a control name; the first
// entry that matches is returned.
const Parameter *find(const QString &name)
{
    for (const Parameter &p : table)
        if (name.compare(QLatin1String(p.key), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String(p.control), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Matches control names only, so a key such as "no-hit-in-window" gives nullptr here although find
// accepts it.
const Parameter *findControl(const QString &control)
{
    for (const Parameter &p : table)
        if (control.compare(QLatin1String(p.control), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

std::optional<int> value(const GenerationParameters &p, const QString &name)
{
    const Parameter *d = find(name);
    // An unknown name is the only case that gives nullopt; a known check box reads 0 or 1 through
    // Parameter::value.
    if (!d)
        return std::nullopt;
    return d->value(p);
}

// The checks run in order (name, then range) before anything is written, so on every error return
// the set is left unchanged.
std::optional<QString> set(GenerationParameters &p, const QString &name, int value)
{
    const Parameter *d = find(name);
    if (!d)
        return QStringLiteral("Unknown parameter '%1': the parameters are the check boxes and spin buttons "
                              "of the computation (CheckBox1 .. CheckBox30, UpDown1 .. UpDown18), or their "
                              "keys such as no-hit-in-window.")
            .arg(name);
    // The range comes from the table entry: "CheckBox9" with 2 gives the check-box text, and
    // "UpDown6" with 7 gives "UpDown6 takes a position from 3 to 6, not 7."
    if (value < d->minimum || value > d->maximum) {
        if (d->isCheck())
            return QStringLiteral("%1 is a check box and takes 0 or 1, not %2.").arg(nameOf(*d, name)).arg(value);
        return QStringLiteral("%1 takes a position from %2 to %3, not %4.")
            .arg(nameOf(*d, name))
            .arg(d->minimum)
            .arg(d->maximum)
            .arg(value);
    }
    // A check box only gets here with 0 or 1, so value != 0 turns 1 into true.
    if (d->isCheck())
        p.*(d->check) = value != 0;
    else
        p.*(d->spin) = value;
    return std::nullopt;
}

// Splits the text at its first '=' and trims both sides, so "UpDown6 = 4 " sets UpDown6 to 4
// through set.
std::optional<QString> setFromText(GenerationParameters &p, const QString &assignment)
{
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    // indexOf returns -1 when there is no '=' and 0 when the name is empty (as in "=5"); both are
    // rejected here.
    if (eq <= 0)
        return QStringLiteral("'%1' is not of the form NAME=VALUE.").arg(assignment);
    const QString name = assignment.left(eq).trimmed();
    const QString text = assignment.mid(eq + 1).trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    // When the value is not a number and the name is unknown, the call to set with 0 returns the
    // unknown-parameter text, so "foo=bar" reports the name rather than the value. A known name
    // gets the whole-number text, quoting the name as it was typed.
    if (!ok) {
        if (!find(name))
            return set(p, name, 0);
        return QStringLiteral("The value of %1 must be a whole number, not '%2'.").arg(name, text);
    }
    return set(p, name, v);
}

} // namespace zahlora::parameters

namespace zahlora {

// Every member of GenerationParameters has exactly one entry in the table, so after this loop each
// holds its design value; for example runLimitThousands 50 gives runLimit() 50000.
GenerationParameters::GenerationParameters()
{
    for (const parameters::Parameter &p : parameters::all()) {
        // The kind picks the member pointer that is set for this entry; the other pointer is null.
        if (p.isCheck())
            this->*(p.check) = p.design != 0;
        else
            this->*(p.spin) = p.design;
    }
}

} // namespace zahlora

#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace zahlora {

// The settings of the tip computation: the check boxes and spin buttons of the "Berechnung"
// tabs and the number of tips of the tip sheet page. A check box is a bool, a spin button its
// position. A fresh value holds the design values of the window; the table below
// (parameters::all()) is where each parameter's key, control, range, design value and meaning
// are written down, once.
//
// The GUI copies its controls into this value when a computation starts. The computation reads
// every value from its own copy at the moment of use (the acceptance checks read theirs anew for
// every candidate), and it changes four of them while it runs, the relaxation steps:
//   forcePair          switched off when half of the run limit is used up,
//   hitsInWindow       raised to 6 at run limit - 20000,
//   secondLastDrawMax  raised to 2 at run limit - 10000 and to 3 at run limit - 5000 (row 8: 2 only),
//   lastDrawMax        raised to 1 at run limit - 10000 and to 2 at run limit - 5000 (row 8: 2 at - 5000).
// The three limits are only ever raised: one the player set higher stays.
// These four are put back to their values from before the start when the computation ends; the
// result hands the restored set back, so the controls end as they began.
struct GenerationParameters
{
    GenerationParameters();   // the design values

    // "Statistisch": numbers preferred through the statistics.
    bool frequentNumbers{};
    int frequentTopPercent{};
    bool rareNumbers{};
    int rareBottomPercent{};
    bool overdueNumbers{};
    int overdueTopPercent{};
    bool frequentPairs{};
    bool rarestPairs{};
    bool frequentTriples{};
    bool rarestTriples{};
    bool frequentQuads{};
    bool rarestQuads{};
    bool neighboursOfLastDraw{};

    // "Schein Optimierung": the tips among each other and against the past draws.
    bool limitCommonWithTips{};
    int commonWithTipsMax{};
    bool requireCommonWithTips{};
    int commonWithTipsMin{};
    bool commonBoundsPerTip{};
    bool noHitInWindow{};
    int hitsInWindow{};
    bool noHitInRecent{};
    int hitsInRecent{};
    int recentDraws{};
    bool limitLastDraw{};
    int lastDrawMax{};
    bool limitSecondLastDraw{};
    int secondLastDrawMax{};
    bool limitThirdLastDraw{};
    int thirdLastDrawMax{};
    bool avoidMonthNumbers{};
    bool fewerDayNumbers{};

    // "Mathematisch": conditions of every tip.
    int sumMin{};
    int sumMax{};
    bool requirePrimes{};
    int primesMin{};
    bool requireEven{};
    int evenMin{};
    bool requireOdd{};
    int oddMin{};
    bool forcePair{};
    bool noRunOfThree{};

    // "Allgemein".
    bool onlyPreferredNumbers{};
    bool showPool{};
    int runLimitThousands{};

    // Tip sheet page.
    int tips{};

    // The run limit the computation works with (LaufMax).
    int runLimit() const { return runLimitThousands * 1000; }

    friend bool operator==(const GenerationParameters &, const GenerationParameters &) = default;
};

namespace parameters {

enum class Kind { Check, Spin };

// One parameter: how the command line and the tests name it, the control of the main window
// that holds it (and the settings store keeps it under), its range and design value, what it
// means, and where it lives in GenerationParameters.
struct Parameter
{
    const char *key;          // "no-hit-in-window"
    const char *control;      // "CheckBox9"
    Kind kind;
    int minimum;              // 0 for a check box
    int maximum;              // 1 for a check box
    int design;               // a check box: 0 or 1
    const char *description;  // a short English line
    bool GenerationParameters::*check;  // Kind::Check
    int GenerationParameters::*spin;    // Kind::Spin

    bool isCheck() const { return kind == Kind::Check; }
    QString keyName() const { return QLatin1String(key); }
    QString controlName() const { return QLatin1String(control); }
    // The value in a parameter set; a check box reads 0 or 1.
    int value(const GenerationParameters &p) const { return isCheck() ? int(p.*check) : p.*spin; }
};

// Every parameter, in the order of the tabs.
std::span<const Parameter> all();

// The parameter of a key or a control name, compared without regard to case; nullptr when
// there is none.
const Parameter *find(const QString &name);

// The parameter held by a control; nullptr when the control is no parameter.
const Parameter *findControl(const QString &control);

// The value of a parameter (a check box reads 0 or 1); nullopt for an unknown name.
std::optional<int> value(const GenerationParameters &p, const QString &name);

// Sets a parameter by key or control name: a check box takes 0 or 1, a spin button a position
// within its range. Returns an error text and leaves the set unchanged when the name is unknown
// or the value out of range.
std::optional<QString> set(GenerationParameters &p, const QString &name, int value);

// The same from "NAME=VALUE" text, as the command line gives it.
std::optional<QString> setFromText(GenerationParameters &p, const QString &assignment);

} // namespace parameters
} // namespace zahlora

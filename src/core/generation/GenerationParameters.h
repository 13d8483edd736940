#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace zahlora {

// The controls of the main window that steer the tip computation, one field per control and
// named after it (CheckBox2 -> checkBox2, UpDown12 -> upDown12). A check box is a bool, a spin
// button is its position. The defaults are the design values of the window.
//
// The GUI copies its controls into this value when a computation starts. The computation reads
// every value from its own copy at the moment of use (the acceptance checks read theirs anew for
// every candidate), and it changes four of them while it runs, the relaxation steps:
//   checkBox8  switched off when half of the run limit is used up,
//   upDown6    set to 6 at run limit - 20000,
//   upDown5    set to 2 at run limit - 10000 and to 3 at run limit - 5000 (row 8: 2 only),
//   upDown4    set to 1 at run limit - 10000 and to 2 at run limit - 5000 (row 8: 2 at - 5000).
// These four are put back to their values from before the start when the computation ends; the
// result hands the restored set back, so the controls end as they began.
struct GenerationParameters
{
    // "Statistisch": numbers preferred through the statistics.
    bool checkBox2 = false;   // often drawn numbers
    int upDown12 = 30;        //   top percentage, 5..75
    bool checkBox14 = true;   // seldom drawn numbers
    int upDown14 = 20;        //   bottom percentage, 5..75
    bool checkBox10 = true;   // longest overdue numbers
    int upDown13 = 30;        //   top percentage, 5..75
    bool checkBox1 = false;   // frequent pairs
    bool checkBox11 = false;  // rarest pairs
    bool checkBox6 = false;   // frequent runs of three
    bool checkBox12 = false;  // rarest runs of three
    bool checkBox7 = false;   // frequent runs of four
    bool checkBox13 = false;  // rarest runs of four
    bool checkBox19 = false;  // neighbours of the last draw

    // "Schein Optimierung": the tips among each other and against the past draws.
    bool checkBox3 = true;    // most numbers shared with other tips
    int upDown3 = 2;          //   0..5
    bool checkBox24 = true;   // least numbers shared with other tips
    int upDown9 = 0;          //   0..5
    bool checkBox27 = false;  // apply both bounds to every earlier tip
    bool checkBox9 = true;    // no X-hit in the statistics window
    int upDown6 = 5;          //   X, 3..6
    bool checkBox28 = true;   // no X-hit in the last N draws
    int upDown17 = 3;         //   X, 2..6
    int upDown18 = 20;        //   N, 4..128
    bool checkBox4 = true;    // most numbers of the last draw
    int upDown4 = 0;          //   0..5
    bool checkBox5 = true;    // most numbers of the second-last draw
    int upDown5 = 1;          //   0..5
    bool checkBox23 = true;   // most numbers of the third-last draw
    int upDown11 = 2;         //   0..5
    bool checkBox29 = false;  // avoid 1..12
    bool checkBox30 = false;  // lower the weight of 1..31

    // "Mathematisch": conditions of every tip.
    int upDown1 = 50;         // least sum, 21..279
    int upDown2 = 250;        // greatest sum, 21..279
    bool checkBox22 = false;  // least number of primes
    int upDown10 = 2;         //   0..6
    bool checkBox25 = false;  // least number of even numbers
    int upDown15 = 2;         //   0..6
    bool checkBox26 = false;  // least number of odd numbers
    int upDown16 = 2;         //   0..6
    bool checkBox8 = false;   // force a pair of consecutive numbers
    bool checkBox18 = true;   // no run of three consecutive numbers

    // "Allgemein".
    bool checkBox15 = false;  // only the preferred numbers in the pool
    bool checkBox20 = false;  // show the pool in the number-pool dialog
    int upDown7 = 50;         // run limit in thousands, 1..30000

    // Tip sheet page.
    int upDown8 = 5;          // number of tips, 1..12

    // The run limit the computation works with.
    int laufMax() const { return upDown7 * 1000; }

    friend bool operator==(const GenerationParameters &, const GenerationParameters &) = default;
};

namespace parameters {

// One control of the parameter set: its object name, its kind and, for a spin button, the range
// of its positions.
struct Descriptor
{
    const char *name;         // "CheckBox2", "UpDown12"
    bool isCheckBox;
    int minimum;              // 0 for a check box
    int maximum;              // 1 for a check box
    bool GenerationParameters::*checkBox;
    int GenerationParameters::*upDown;
};

// Every control of the set, in the order of the tabs.
std::span<const Descriptor> all();

// The descriptor of a control, the name compared without regard to case.
const Descriptor *find(const QString &name);

// The value of a control (a check box reads 0 or 1); nullopt for an unknown name.
std::optional<int> value(const GenerationParameters &p, const QString &name);

// Sets a control: a check box takes 0 or 1, a spin button a position within its range. Returns
// an error text and leaves the set unchanged when the name is unknown or the value out of range.
std::optional<QString> set(GenerationParameters &p, const QString &name, int value);

// The same from "NAME=VALUE" text, as the command line gives it.
std::optional<QString> setFromText(GenerationParameters &p, const QString &assignment);

} // namespace parameters
} // namespace zahlora

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace zahlora::settings {

// The load groups. Each of B..H is read as a whole: the first value that cannot be read ends
// its group. Group A is not guarded: a wrong type there stops the start-up sequence.
enum class Group { A, B, C, D, E, F, G, H };

// How a value is kept in the store and carried in a snapshot:
//   Bool    - 32-bit integer 1/0 (any non-zero reads as true); snapshot: bool
//   Integer - 32-bit integer; snapshot: int
//   String  - text; snapshot: QString
//   Date    - 8-byte binary, an IEEE double of days since 30.12.1899; snapshot: QDate
enum class Kind { Bool, Integer, String, Date };

// What a value mirrors.
enum class Mirror {
    Field,         // a field of the main window (or the slip-positioning record), no control
    Checked,       // check state of a check box
    SpinPosition,  // position of a spin button
    Text,          // text of an edit field
    Date,          // date of a date picker
    WindowHeight,  // outer height of the main window
    WindowWidth,   // outer width of the main window
};

struct ValueEntry
{
    QString name;          // the value name in the store, spelled as stored ("Chekcbox5")
    Kind kind;
    Group group;
    QString target;        // objectName of the control, or the field's name ("LosNr", "Land")
    Mirror mirror;
    QVariant defaultValue; // the design state, or the value used when absent; invalid: the
                           // control keeps whatever it was designed with (the window size)
    bool appliedWhenAbsent;// the load writes defaultValue when the value is absent (fields and
                           // the hidden address field); otherwise an absent value leaves the
                           // control at its design state
    int minimum = 0;       // spin range (SpinPosition only); positions are kept inside it
    int maximum = 0;
};

// Every stored value, once, in load order.
const QVector<ValueEntry> &valueTable();

// The value names in the order the shut-down writes them.
const QStringList &saveOrder();

// nullptr for a name the table does not hold (compared without regard to case, like the store).
const ValueEntry *findValue(QStringView name);

// The entries of one group, in load order.
QVector<const ValueEntry *> groupValues(Group group);

// The design values that are not in the table's rows themselves.
inline QDate pickerMinimumDate() { return QDate(1986, 11, 8); }  // both date pickers
inline QDate startDateDesign() { return QDate(2005, 4, 2); }     // DateTimePicker2
// The local zahlora-site (scripts/run.sh starts it); a household or a club may run its own.
inline QString makerSiteAddress() { return QStringLiteral("http://127.0.0.1:8045/"); }
// Seconds a request to the web site may take at most, redirects included ("DeadlineSpin").
inline int siteDeadlineDesign() { return 30; }

// The value that keeps the main window's geometry beside the table's "height" and "width" (a
// binary block the window system's side writes and reads; no control mirrors it).
inline QString windowGeometryName() { return QStringLiteral("WindowGeometry"); }

// The 23 texts of the slip-positioning record as a fresh record holds them (index 0 = text 1).
const QStringList &slipDesignTexts();

} // namespace zahlora::settings

#pragma once

#include "storage/Settings.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace zahlora {

// Moves the stored settings between the windows' controls and a settings snapshot. The table
// (storage/SettingsTable.h) names each value's control; the binding finds it by objectName in
// the main window and the dialogs and moves the value by the control's type:
//
//   check state  - QAbstractButton (QCheckBox), checked
//   spin position- QSpinBox, value
//   text         - QLineEdit, text
//   date         - QDateEdit / QDateTimeEdit, date
//   window size  - the main window's outer height and width, and its geometry (saveGeometry),
//                  which replaces the two sizes when the store holds it
//   field        - a Qt property of the main window with the field's name ("LosNr", "Sprache",
//                  "Land", "Edit1F8", ...); a declared Q_PROPERTY or, when there is none, a
//                  dynamic property set by apply() and read back by read()
//
// A control that does not exist (or is not of the expected type) is skipped silently, so a
// window that does not hold every control yet still loads and saves the rest; values the
// snapshot does not hold are not written to the store and keep what it held.
class SettingsBinding
{
public:
    explicit SettingsBinding(QWidget *mainWindow, QList<QWidget *> dialogs = {});

    // Every mirrored control that exists, the main window's fields that are set, the window
    // size and whether the window is in its normal state (neither maximised nor minimised).
    settings::SettingsSnapshot read() const;

    // Applies the snapshot's values of the groups first..last in table order. The start-up
    // applies A..C, then the language, then D..H.
    void apply(const settings::SettingsSnapshot &snapshot, settings::Group first = settings::Group::A,
               settings::Group last = settings::Group::H) const;

    // The control names of the table that are not found with the expected widget type.
    QStringList missingControls() const;

    // The widget with that objectName in the main window or a dialog (the windows themselves
    // included); nullptr when there is none.
    QWidget *findControl(const QString &name) const;

private:
    QPointer<QWidget> m_main;
    QList<QPointer<QWidget>> m_roots;
};

} // namespace zahlora

#pragma once

#include <QLineEdit>
#include <QSpinBox>

// A spin button and the edit field that shows its position are one QSpinBox here. Its own line
// edit takes the edit field's name, so that language files and hints find it, and shows the
// spin box's hint.
inline void nameSpinEdit(QSpinBox *spin, const QString &editName)
{
    if (!spin)
        return;
    if (QLineEdit *edit = spin->findChild<QLineEdit *>()) {
        edit->setObjectName(editName);
        edit->setToolTip(spin->toolTip());
    }
}

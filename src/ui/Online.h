#pragma once

#include "handover/ClickScript.h"

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class TAbgabeForm;
}

// The hand-over dialog: which lottery the tips are for. The choice is kept while the program
// runs and is not stored; "Saturday Lotto" is chosen at the start.
class Online : public QDialog
{
    Q_OBJECT
public:
    // The result of the abort button (anything but Accepted stops the hand-over).
    static constexpr int Abort = 3;

    explicit Online(QWidget *parent = nullptr);
    ~Online() override;

    zahlora::handover::script::Lottery lottery() const;

private:
    QScopedPointer<Ui::TAbgabeForm> m_ui;
};

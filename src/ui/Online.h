#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class TAbgabeForm;
}

// Choice of how the tips are handed over online.
class Online : public QDialog
{
    Q_OBJECT
public:
    explicit Online(QWidget *parent = nullptr);
    ~Online() override;

private:
    QScopedPointer<Ui::TAbgabeForm> m_ui;
};

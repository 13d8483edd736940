#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class TForm3;
}

// Manual entry of a draw (date, numbers, Super 66 digits).
class LoEingab : public QDialog
{
    Q_OBJECT
public:
    explicit LoEingab(QWidget *parent = nullptr);
    ~LoEingab() override;

private:
    QScopedPointer<Ui::TForm3> m_ui;
};

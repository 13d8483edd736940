#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class TForm6;
}

// The number pool of a computation and the single-tip editor.
class Zahlenwahl : public QDialog
{
    Q_OBJECT
public:
    explicit Zahlenwahl(QWidget *parent = nullptr);
    ~Zahlenwahl() override;

private:
    QScopedPointer<Ui::TForm6> m_ui;
};

#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class TTKSForm;
}

// Choice of the click script that hands the tips to the shop's web form.
class Scriptwahl : public QDialog
{
    Q_OBJECT
public:
    explicit Scriptwahl(QWidget *parent = nullptr);
    ~Scriptwahl() override;

private:
    QScopedPointer<Ui::TTKSForm> m_ui;
};

#include "Zahlenwahl.h"

#include "ui_Zahlenwahl.h"

Zahlenwahl::Zahlenwahl(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TForm6)
{
    m_ui->setupUi(this);
}

Zahlenwahl::~Zahlenwahl() = default;

#include "LoEingab.h"

#include "ui_LoEingab.h"

LoEingab::LoEingab(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TForm3)
{
    m_ui->setupUi(this);
}

LoEingab::~LoEingab() = default;

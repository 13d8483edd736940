#include "Scriptwahl.h"

#include "ui_Scriptwahl.h"

Scriptwahl::Scriptwahl(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TTKSForm)
{
    m_ui->setupUi(this);
}

Scriptwahl::~Scriptwahl() = default;

#include "Online.h"

#include "ui_Online.h"

Online::Online(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TAbgabeForm)
{
    m_ui->setupUi(this);
}

Online::~Online() = default;

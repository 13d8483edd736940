#include "LoEingab.h"

#include "SpinEdit.h"
#include "ui_LoEingab.h"

LoEingab::LoEingab(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TForm3)
{
    m_ui->setupUi(this);
    // Edit1..Edit8 show the positions of UpDown1..UpDown8.
    for (int i = 1; i <= 8; ++i)
        nameSpinEdit(findChild<QSpinBox *>(QStringLiteral("UpDown%1").arg(i)), QStringLiteral("Edit%1").arg(i));
}

LoEingab::~LoEingab() = default;

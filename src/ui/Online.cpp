/*
 * Builds the hand-over dialog with its first choice checked. SpeedButton14 accepts, BitBtn1 ends
 * the dialog with Abort, and lottery() reads the first choice as Saturday and any other as
 * Wednesday.
 */
#include "Online.h"

#include "ui_Online.h"

Online::Online(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TAbgabeForm)
{
    m_ui->setupUi(this);
    m_ui->RadioGroup2Item0->setChecked(true);
    connect(m_ui->SpeedButton14, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] { done(Abort); });
}

Online::~Online() = default;

zahlora::handover::script::Lottery Online::lottery() const
{
    using zahlora::handover::script::Lottery;
    return m_ui->RadioGroup2Item0->isChecked() ? Lottery::Saturday : Lottery::Wednesday;
}

#include "LoEingab.h"

#include "Dialogs.h"
#include "SpinEdit.h"
#include "ui_LoEingab.h"

#include "history/DrawDate.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace zahlora;

namespace {

QSpinBox *numberBox(const QDialog *dialog, int i)
{
    return dialog->findChild<QSpinBox *>(QStringLiteral("UpDown%1").arg(i + 1));
}

QLineEdit *digitField(const QDialog *dialog, int i)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("SS_%1").arg(i + 1));
}

} // namespace

LoEingab::LoEingab(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TForm3)
{
    m_ui->setupUi(this);
    // Only dates every reader of the draw file takes.
    m_ui->DateTimePicker1->setDateRange(drawdate::firstDrawDate(), drawdate::lastDrawDate());
    // Edit1..Edit8 show the positions of UpDown1..UpDown8.
    for (int i = 1; i <= 8; ++i)
        nameSpinEdit(findChild<QSpinBox *>(QStringLiteral("UpDown%1").arg(i)), QStringLiteral("Edit%1").arg(i));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

LoEingab::~LoEingab() = default;

void LoEingab::fill(const drawentry::Prefill &prefill)
{
    m_ui->DateTimePicker1->setDate(prefill.date);
    for (int i = 0; i < 8; ++i) {
        QSpinBox *box = numberBox(this, i);
        box->setMaximum(45);
        // On an empty history the fields open empty: a blank below 1 that the entry refuses.
        // The second supplementary number keeps 0 as a number of its own.
        if (i < 7) {
            const bool empty = prefill.numbers[i] == 0;
            box->setMinimum(empty ? 0 : 1);
            box->setSpecialValueText(empty ? QStringLiteral(" ") : QString());
        }
        box->setValue(prefill.numbers[i]);
    }
    for (int i = 0; i < 6; ++i)
        digitField(this, i)->setText(prefill.digits[i]);
}

drawentry::Entry LoEingab::entry() const
{
    drawentry::Entry e;
    e.date = m_ui->DateTimePicker1->date();
    for (int i = 0; i < 8; ++i)
        e.numbers[i] = numberBox(this, i)->value();
    for (int i = 0; i < 6; ++i)
        e.digits[i] = digitField(this, i)->text().trimmed();
    return e;
}

std::optional<drawentry::Entry> LoEingab::ask(const drawentry::Prefill &prefill,
                                              std::function<QString(const drawentry::Entry &)> check)
{
    fill(prefill);
    m_check = std::move(check);
    const bool ok = Dialogs::runDialog(this);
    m_check = nullptr;
    if (!ok)
        return std::nullopt;
    return entry();
}

void LoEingab::accept()
{
    // A refused entry keeps the dialog open with every field as typed.
    if (m_check) {
        const QString fault = m_check(entry());
        if (!fault.isEmpty()) {
            Dialogs::error(this, fault);
            return;
        }
    }
    QDialog::accept();
}

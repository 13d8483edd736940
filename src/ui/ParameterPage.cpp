#include "ParameterPage.h"

#include "MainContext.h"
#include "ui_LottoZahlen.h"

#include <QCheckBox>
#include <QEvent>
#include <QSpinBox>

using namespace zahlora;

ParameterPage::ParameterPage(MainContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    Ui::TForm1 &form = context.form();
    connect(form.UpDown7, &QSpinBox::valueChanged, this, [this](int position) { m_runLimit = position * 1000; });
    // The linked spin buttons react to the mouse on their arrows only; typed values are not
    // compared.
    for (QSpinBox *spin : {form.UpDown3, form.UpDown9, form.UpDown15, form.UpDown16})
        spin->installEventFilter(this);
}

GenerationParameters ParameterPage::parameters() const
{
    GenerationParameters p;
    QWidget *window = m_context.window();
    for (const parameters::Parameter &d : parameters::all()) {
        if (d.isCheck()) {
            if (auto *box = window->findChild<QCheckBox *>(d.controlName()))
                p.*d.check = box->isChecked();
        } else if (auto *spin = window->findChild<QSpinBox *>(d.controlName())) {
            p.*d.spin = spin->value();
        }
    }
    return p;
}

bool ParameterPage::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (press || event->type() == QEvent::MouseButtonRelease) {
        Ui::TForm1 &form = m_context.form();
        if (watched == form.UpDown3 && press)
            keepCommonMinBelowMax();
        else if (watched == form.UpDown9 && !press)
            raiseCommonMaxToMin();
        else if (watched == form.UpDown15)
            keepEvenAndOddWithinSix(true);
        else if (watched == form.UpDown16)
            keepEvenAndOddWithinSix(false);
    }
    return QObject::eventFilter(watched, event);
}

void ParameterPage::keepCommonMinBelowMax()
{
    Ui::TForm1 &form = m_context.form();
    form.UpDown9->setMaximum(form.UpDown3->value());
    form.UpDown3->setMinimum(form.UpDown9->value());
}

void ParameterPage::raiseCommonMaxToMin()
{
    Ui::TForm1 &form = m_context.form();
    form.UpDown3->setMinimum(form.UpDown9->value());
}

void ParameterPage::keepEvenAndOddWithinSix(bool even)
{
    // The least even count plus the least odd count stays at or below 6.
    Ui::TForm1 &form = m_context.form();
    QSpinBox *own = even ? form.UpDown15 : form.UpDown16;
    const QSpinBox *other = even ? form.UpDown16 : form.UpDown15;
    own->setMaximum(6 - other->value());
}

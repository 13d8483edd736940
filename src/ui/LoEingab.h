#pragma once

#include "history/DrawEntry.h"

#include <QDialog>
#include <QScopedPointer>

#include <functional>
#include <optional>

namespace Ui {
class TForm3;
}

// Manual entry of a draw (date, numbers, Super 66 digits).
class LoEingab : public QDialog
{
    Q_OBJECT
public:
    explicit LoEingab(QWidget *parent = nullptr);
    ~LoEingab() override;

    // Fills the dialog: the date, the eight numbers (0 leaves a field at its lowest value) and
    // the digit fields. The upper bound 45 of the eight numbers is set here.
    void fill(const zahlora::drawentry::Prefill &prefill);
    // What the dialog holds now.
    zahlora::drawentry::Entry entry() const;

    // Opens the dialog with the prefill; the entry when it ends with OK, nullopt on Abort. OK is
    // refused while `check` finds fault with the entry: its words are shown and the dialog stays
    // open with everything typed.
    std::optional<zahlora::drawentry::Entry> ask(const zahlora::drawentry::Prefill &prefill,
                                                 std::function<QString(const zahlora::drawentry::Entry &)> check = {});

    void accept() override;

private:
    QScopedPointer<Ui::TForm3> m_ui;
    std::function<QString(const zahlora::drawentry::Entry &)> m_check;
};

#pragma once

#include "generation/CandidatePool.h"
#include "generation/NumberList.h"
#include "generation/Random.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QScopedPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QTimer;

namespace Ui {
class TForm6;
}

// The number pool of a computation and the single-tip editor (form TForm6).
//
// Each of the 45 boxes CheckBox1..CheckBox45 carries a weight, a decimal text. It is held in
// the box's "weight" property and shown as the box's tool tip; only clicks on a box change it.
class Zahlenwahl : public QDialog
{
    Q_OBJECT
public:
    // How the dialog was closed. OK is QDialog::Accepted; any other closing (Escape, the
    // window's close button) is QDialog::Rejected.
    enum Result { Abort = 3, Retry = 4 };

    explicit Zahlenwahl(QWidget *parent = nullptr);
    ~Zahlenwahl() override;

    // The program's generator; the random animation draws from it. Without one the dialog
    // draws from a generator of its own, seeded from the clock.
    void setRandom(zahlora::Random *random);
    // Today's date, for the proposed name of a number list.
    void setClock(std::function<QDate()> today);
    // The folder the file dialogs propose the number list in (empty: the current folder).
    void setFolder(const QString &folder);
    // Where the file dialogs start; empty: the program folder of setFolder().
    void setDialogFolder(const QString &folder) { m_dialogFolder = folder; }
    // The message table of the language chosen: the dialog's own texts come from it.
    void setMessages(std::function<zahlora::MessageTable()> messages);

    // Pool use: shows the pool in a fresh state (box n checked exactly when shown.isChecked(n),
    // weight = its text), runs the dialog modally and returns the choice and the boxes at closing.
    zahlora::PoolDialogAnswer showPool(const zahlora::NumberList &shown);

    // Single-tip editor for row 0..11 with the row's six field texts: marks the row's numbers (an
    // empty field ends the marking) and runs modally. On OK returns every checked number in
    // ascending order (the caller writes the first six into the row), otherwise nullopt.
    std::optional<QList<int>> TippEdit(int row, const std::array<QString, 6> &fields);

    zahlora::NumberList numberList() const;
    void setNumberList(const zahlora::NumberList &list);

    QCheckBox *box(int number) const; // CheckBox1..CheckBox45, nullptr outside 1..45
    QString weight(int number) const;
    // The picks of the random animation, Tippreihe[1 .. MaxTipp].
    QList<int> tippreihe() const;
    int losgeht() const { return m_losgeht; }

    void done(int result) override; // FormClose: every closing ends the animation
    // In the single-tip editor OK is refused while more than six numbers are checked.
    void accept() override;

public slots:
    void BitBtn4Click();
    void Timer1Timer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CheckBox1Click(QCheckBox *box);
    void CheckBox17MouseDown(QCheckBox *box, Qt::MouseButton button);
    void CheckBox1MouseMove(QCheckBox *box);
    void SpeedButton1Click();
    void SpeedButton2Click();

    int numberOf(const QCheckBox *box) const;
    void setWeight(QCheckBox *box, const QString &weight);
    QString weightOf(const QCheckBox *box) const;
    void showWeight(const QCheckBox *box);
    void mark(QCheckBox *box, bool marked);
    void clearMarks();
    void stopAnimation();
    QString proposedFileName() const;
    zahlora::Random &random();

    QScopedPointer<Ui::TForm6> m_ui;
    std::array<QCheckBox *, zahlora::NumberList::Numbers> m_boxes{};
    QTimer *m_timer = nullptr; // Timer1
    zahlora::Random *m_random = nullptr;
    zahlora::Random m_ownRandom;
    std::function<QDate()> m_today;
    QString m_folder;
    QString m_dialogFolder;
    std::function<zahlora::MessageTable()> m_messages;
    QString text(int index, const QString &german) const;

    std::array<int, 27> m_tippreihe{}; // Tippreihe[1..26]
    int m_losgeht = 1;                 // Losgeht
    bool m_minus = false;              // Minus
    int m_maxTipp = 0;                 // MaxTipp
    bool m_editing = false;            // the dialog is the single-tip editor
    int checkedCount() const;
    void refuseSeventh();
};

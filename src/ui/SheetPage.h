#pragma once

#include "generation/AcceptanceChecks.h"
#include "sheet/Evaluation.h"
#include "sheet/TipSheet.h"

#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>

#include <array>
#include <optional>

class DrawNavigator;
class MainContext;
class QLabel;
class QLineEdit;
class SheetUndo;
class WinSound;

// The tip sheet of the "Lottotipp" page and its evaluation: twelve rows of six number fields
// with the input rule, the row labels that lock a row (a locked row's label is red), the hits
// and sum labels, the clearing of the unlocked rows, the ticket number and the evaluation of
// the sheet against the current draw with its colours and the win sound.
class SheetPage : public QObject
{
    Q_OBJECT

public:
    SheetPage(MainContext &context, const DrawNavigator &draws, QObject *parent = nullptr);

    zahlora::TipSheet tipSheet() const;
    // The undo history of the sheet: every action that changes it begins and ends a step there.
    SheetUndo &undo() const { return *m_undo; }
    // Puts a sheet (fields and locks) on the window and evaluates it, as Undo and Redo do.
    void showSheet(const zahlora::TipSheet &sheet);
    void setTipSheet(const zahlora::TipSheet &sheet);   // fields and locks
    void setFieldTexts(const zahlora::TipSheet &sheet); // fields only
    std::array<QString, zahlora::TipSheet::Fields> rowTexts(int row) const;
    void writeRow(int row, const zahlora::Tip &numbers); // 0 leaves a field empty
    // Numbers fill the row from its first field; fields beyond them keep their text.
    void fillRow(int row, const QList<int> &numbers);
    void setRowSum(int row, int sum);
    QString rowCaption(int row) const;

    bool rowLocked(int row) const;
    void toggleLock(int row);

    // The mark a field shows: 0 none, 1 a main number of the draw, 2 a supplementary number, 3 the
    // number its row holds twice.
    int fieldHit(int row, int field) const { return m_fieldHits[size_t(row)][size_t(field)]; }
    // Gives the 72 fields their names for screen readers in the language shown ("Tipp 3, Zahl 4").
    void nameFields();

    // Evaluates the sheet against the current draw (Komplettcheck): sorts complete rows,
    // colours the hits, shows hits and sums, plays the sound on a win. Returns the highest
    // class won. While evaluation is off only the hit counts are taken.
    int evaluate();
    // The evaluation on leaving a field is off while the settings load and a computation runs.
    bool evaluating() const { return m_evaluating; }
    void setEvaluating(bool on) { m_evaluating = on; }
    const zahlora::HitStatistics &hitStatistics() const { return m_statistik; }
    const zahlora::Comparison &lastComparison() const { return m_lastComparison; }

    // Shows a row's comparison with a found draw (the tip search) without touching the fields.
    void showRowComparison(int row, const zahlora::Comparison &comparison);
    // Shows the hits labels again in the language now chosen (their texts and hints).
    void showHitsInLanguage();
    // Shows every row against one found draw: hits labels and field colours; rows that hold no
    // number show neither.
    void showSearchComparisons(const std::array<zahlora::Comparison, zahlora::TipSheet::Rows> &comparisons);

    // Asks, then clears the unlocked rows (one step of the undo history).
    void askAndClear();
    // The sheet without its rows that hold a number twice, as it is printed and handed over;
    // the status bar names the rows left out.
    zahlora::TipSheet usableTipSheet();
    // The words that tell why a row that holds a number twice is left out.
    QString repeatedRowText(int row, int number) const;
    void clearUnlockedRows();

    // The ticket number (`LosNr`), shown in the label `Losnummer`.
    void askTicketNumber();
    const QString &ticketNumber() const { return m_ticketNumber; }
    void setTicketNumber(const QString &number) { m_ticketNumber = number; }
    // Shows the ticket number in `Losnummer` in the language now chosen ("Scheinnummer?" without one).
    void showTicketNumber();
    // The headings over the hits and sum columns, in the language now chosen.
    void showColumnHeadings();

    void setSoundFile(const QString &path);
    int winSoundCount() const;

    // The labels that show the program's output: a language changes their hints, not their texts.
    QList<QLabel *> outputLabels() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setLocked(int row, bool locked);
    void setFieldHit(int row, int field, int hit);
    // Colours the hits, wins and locks again from the palette in use.
    void showColours();
    QPalette sheetPalette() const;
    void addColumnHeadings();
    void applyInputRule(QLineEdit *field);
    void clearHits(int row);

    MainContext &m_context;
    const DrawNavigator &m_draws;
    WinSound *m_sound;
    SheetUndo *m_undo = nullptr;
    std::array<std::array<QLineEdit *, zahlora::TipSheet::Fields>, zahlora::TipSheet::Rows> m_fields{};
    std::array<QLabel *, zahlora::TipSheet::Rows> m_rowLabels{};
    std::array<QLabel *, zahlora::TipSheet::Rows> m_hitsLabels{};
    std::array<QLabel *, zahlora::TipSheet::Rows> m_sumLabels{};
    QLabel *m_hitsHeading = nullptr;
    QLabel *m_sumHeading = nullptr;

    std::array<std::array<int, zahlora::TipSheet::Fields>, zahlora::TipSheet::Rows> m_fieldHits{};
    std::array<bool, zahlora::TipSheet::Rows> m_locked{};

    QString m_ticketNumber;
    bool m_evaluating = false;   // sortieren
    zahlora::HitStatistics m_statistik{};
    zahlora::Comparison m_lastComparison;
    // What each hits label shows, to show it again in another language.
    std::array<std::optional<zahlora::Comparison>, zahlora::TipSheet::Rows> m_shownComparisons{};
};

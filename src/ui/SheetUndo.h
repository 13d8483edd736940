#pragma once

#include "sheet/TipSheet.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class MainContext;
class QAction;
class QUndoStack;

// The undo history of the tip sheet. Every action that changes the sheet is one step that holds
// the sheet (the numbers of the twelve rows and their locks) before and after it: "Tipps
// berechnen" (the number-pool dialog included), the backtest, the replay, loading a tip file,
// clearing, the row editor and a lock. What the player types into the fields becomes a step of
// its own when it is taken up: on leaving a field, before the next action, and before Undo or
// Redo is offered, so that undoing an action never drops what was typed after it. After Undo
// or Redo the sheet is evaluated against the current draw again, which gives it its colours.
//
//   undo.begin(SheetUndo::Action::Load);
//   ... change the sheet ...
//   undo.end();          // one step, when the sheet changed
class SheetUndo : public QObject
{
    Q_OBJECT

public:
    enum class Action { Compute, Backtest, Replay, Load, Clear, EditRow, Lock, Typing };

    // `read` gives the sheet as it is now, `write` puts a sheet on the window and evaluates it.
    SheetUndo(MainContext &context, std::function<zahlora::TipSheet()> read,
              std::function<void(const zahlora::TipSheet &)> write, QObject *parent = nullptr);
    ~SheetUndo() override;

    QUndoStack *stack() const { return m_stack; }
    // "Rückgängig" (Ctrl+Z) and "Wiederherstellen" (Ctrl+Shift+Z), made by the stack.
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }

    // An action begins: the sheet as it is now is its "before" (typing not yet taken up becomes a
    // step first). `row` 0..11 names the row of the row editor and of a lock.
    void begin(Action action, int row = -1);
    // The action has ended: one step when it changed the sheet, none otherwise.
    void end();
    // The action ended without a result: the sheet is put back as it was when it began.
    void restore();
    bool inAction() const { return m_begun.has_value(); }

    // Takes up what was typed into the fields since the last step as a step of its own.
    void takeUpTyping();
    // Forgets every step: the sheet as it is now is where the history starts (after the start-up
    // has restored the sheet).
    void reset();

    // While a computation or an analysis runs, Undo and Redo are not offered.
    void setBusy(bool busy);

    // The texts of the actions and of the steps in the language now chosen.
    void retranslate();
    // The name of a step, as the Undo and Redo entries show it.
    QString actionText(Action action, int row) const;

private:
    class Step;
    void apply(const zahlora::TipSheet &sheet);
    void push(const zahlora::TipSheet &before, const zahlora::TipSheet &after, Action action, int row);
    void showActionTexts();
    void showEnabled();

    MainContext &m_context;
    std::function<zahlora::TipSheet()> m_read;
    std::function<void(const zahlora::TipSheet &)> m_write;
    QUndoStack *m_stack;
    QAction *m_undo;
    QAction *m_redo;
    zahlora::TipSheet m_known;              // the sheet as the last step (or the start) left it
    struct Begun
    {
        zahlora::TipSheet sheet;
        Action action;
        int row;
    };
    std::optional<Begun> m_begun;
    bool m_busy = false;
    bool m_applying = false;
};

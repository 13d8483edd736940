/*
 * Records every action that changes the tip sheet as an undo step holding the sheet before and
 * after it, on top of a QUndoStack. begin() reads the sheet, and end() reads it again and pushes a
 * step only when the two differ. Typing done between actions is pushed as a Typing step by
 * takeUpTyping(), which compares the sheet with m_known, the sheet the last step left. apply()
 * writes a sheet through the write callback and sets m_applying meanwhile, so takeUpTyping()
 * records nothing during that write. The Undo and Redo actions take their texts from the message
 * table and stay disabled while busy.
 */
#include "SheetUndo.h"

#include "MainContext.h"

#include "i18n/MessageIndex.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoStack>

using namespace zahlora;

// One step: the sheet before and after an action. The action itself put the "after" on the
// window, so the first redo (QUndoStack::push calls it) leaves the sheet alone.
class SheetUndo::Step : public QUndoCommand
{
public:
    Step(SheetUndo &owner, TipSheet before, TipSheet after, Action action, int row)
        : m_owner(owner)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_action(action)
        , m_row(row)
    {
        setText(owner.actionText(action, row));
    }

    void undo() override { m_owner.apply(m_before); }
    void redo() override
    {
        // Every redo after the first one follows an undo, so it puts the "after" sheet back on the
        // window.
        if (m_pushed)
            m_owner.apply(m_after);
        m_pushed = true;
    }
    Action action() const { return m_action; }
    int row() const { return m_row; }

private:
    SheetUndo &m_owner;
    TipSheet m_before;
    TipSheet m_after;
    Action m_action;
    int m_row;
    bool m_pushed = false;
};

SheetUndo::SheetUndo(MainContext &context, std::function<TipSheet()> read, std::function<void(const TipSheet &)> write,
                     QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_read(std::move(read))
    , m_write(std::move(write))
    , m_stack(new QUndoStack(this))
{
    m_undo = m_stack->createUndoAction(this);
    m_redo = m_stack->createRedoAction(this);
    // No object names: their texts come from the message table, not from the language files.
    m_undo->setShortcut(QKeySequence::Undo);
    // Ctrl+Shift+Z on every platform, and the platform's own key where it has another one.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    // The platform's list may already hold Ctrl+Shift+Z, so contains() keeps that key from being
    // set twice.
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(key))
            redoKeys << key;
    m_redo->setShortcuts(redoKeys);
    // The stack's own actions set their texts and states first; these connections run after
    // them and give the texts of the language and the busy state the last word.
    connect(m_stack, &QUndoStack::undoTextChanged, this, &SheetUndo::showActionTexts);
    connect(m_stack, &QUndoStack::redoTextChanged, this, &SheetUndo::showActionTexts);
    connect(m_stack, &QUndoStack::canUndoChanged, this, &SheetUndo::showEnabled);
    connect(m_stack, &QUndoStack::canRedoChanged, this, &SheetUndo::showEnabled);
    // The history starts from the sheet as it is at construction, so typing done before the first
    // action becomes a step against it.
    m_known = m_read();
    showActionTexts();
}

SheetUndo::~SheetUndo() = default;

QString SheetUndo::actionText(Action action, int row) const
{
    const MessageTable m = m_context.messages();
    switch (action) {
    case Action::Compute:
        return m.message(message::undoCompute, QStringLiteral("Tipps berechnen"));
    case Action::Backtest:
        return m.message(message::undoBacktest, QStringLiteral("Analyse der Parameter"));
    case Action::Replay:
        return m.message(message::undoReplay, QStringLiteral("Historische Analyse"));
    case Action::Load:
        return m.message(message::undoLoad, QStringLiteral("Tipps laden"));
    case Action::Clear:
        return m.message(message::undoClear, QStringLiteral("Tipps löschen"));
    case Action::EditRow:
        return m.message(message::undoEditRow, QStringLiteral("Tipp %1 bearbeiten")).arg(row + 1);
    case Action::Lock:
        return m.message(message::undoLock, QStringLiteral("Sperre von Tipp %1")).arg(row + 1);
    case Action::Typing:
        return m.message(message::undoTyping, QStringLiteral("Eingabe in die Tipps"));
    }
    return QString();
}

void SheetUndo::begin(Action action, int row)
{
    // A begin inside an action already begun replaces its record without taking up typing.
    if (!m_begun)
        takeUpTyping();
    m_begun = Begun{m_read(), action, row};
}

void SheetUndo::end()
{
    if (!m_begun)
        return;
    // m_begun is cleared before the push, so inAction() is already false while the stack's signals
    // run.
    const Begun begun = *std::exchange(m_begun, std::nullopt);
    const TipSheet now = m_read();
    if (!(now == begun.sheet))
        push(begun.sheet, now, begun.action, begun.row);
    // Even without a step, m_known moves to the sheet now, so later typing is compared with it.
    m_known = now;
}

void SheetUndo::restore()
{
    if (!m_begun)
        return;
    const Begun begun = *std::exchange(m_begun, std::nullopt);
    // No step is pushed; apply() also sets m_known to the restored sheet.
    apply(begun.sheet);
}

void SheetUndo::takeUpTyping()
{
    if (m_begun || m_applying)
        return;
    const TipSheet now = m_read();
    // Example: the player types 7 into an empty field and leaves it; the sheet now differs from
    // m_known, so one Typing step with row -1 and m_known as its "before" is pushed.
    if (!(now == m_known))
        push(m_known, now, Action::Typing, -1);
    m_known = now;
}

void SheetUndo::reset()
{
    // An action in progress is dropped too, so a later end() pushes nothing.
    m_begun.reset();
    m_stack->clear();
    m_known = m_read();
}

void SheetUndo::push(const TipSheet &before, const TipSheet &after, Action action, int row)
{
    m_stack->push(new Step(*this, before, after, action, row));
}

void SheetUndo::apply(const TipSheet &sheet)
{
    m_applying = true;
    m_write(sheet);
    m_applying = false;
    // m_known is read back rather than copied from `sheet`, so it matches the sheet as the window
    // holds it after the write.
    m_known = m_read();
}

void SheetUndo::setBusy(bool busy)
{
    m_busy = busy;
    showEnabled();
}

void SheetUndo::showEnabled()
{
    m_undo->setEnabled(!m_busy && m_stack->canUndo());
    m_redo->setEnabled(!m_busy && m_stack->canRedo());
}

void SheetUndo::retranslate()
{
    // Each step is named again in the new language.
    for (int i = 0; i < m_stack->count(); ++i)
        if (const auto *step = dynamic_cast<const Step *>(m_stack->command(i)))
            const_cast<Step *>(step)->setText(actionText(step->action(), step->row()));
    showActionTexts();
}

void SheetUndo::showActionTexts()
{
    const MessageTable m = m_context.messages();
    const QString undo = m_stack->undoText();
    const QString redo = m_stack->redoText();
    // The stack's text is empty when there is nothing to undo, and then the plain entry without a
    // step name is shown.
    m_undo->setText(undo.isEmpty() ? m.message(message::undoPlain, QStringLiteral("&Rückgängig"))
                                   : m.message(message::undoNamed, QStringLiteral("&Rückgängig: %1")).arg(undo));
    m_redo->setText(redo.isEmpty() ? m.message(message::redoPlain, QStringLiteral("&Wiederherstellen"))
                                   : m.message(message::redoNamed, QStringLiteral("&Wiederherstellen: %1")).arg(redo));
    showEnabled();
}

/*
 * Makes a QLabel act as a button through an event filter object parented to the label: it calls a
 * handler on a left-button release or on Space, Return or Enter, and draws the style's focus frame
 * over the label while it has the focus. connectClick only creates the filter; the label owns it
 * and frees it with itself.
 */
#include "LabelClick.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

class ClickFilter : public QObject
{
public:
    // The label is the parent, so the filter lives exactly as long as the label.
    ClickFilter(QLabel *label, std::function<void()> handler)
        : QObject(label)
        , m_label(label)
        , m_handler(std::move(handler))
    {
        // A label that does something is a control: Tab reaches it, Space or Enter clicks it.
        label->setFocusPolicy(Qt::StrongFocus);
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_handler();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The keypad modifier is allowed so that the keypad's Enter counts; Shift, Ctrl or Alt
            // with these keys pass on.
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
                if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    m_handler();
                    return true;
                }
            }
            break;
        }
        case QEvent::Paint:
            if (m_label->hasFocus()) {
                // The label paints itself first, then the style's focus frame goes round it.
                m_label->removeEventFilter(this);
                QCoreApplication::sendEvent(m_label, event);
                m_label->installEventFilter(this);
                QPainter painter(m_label);
                QStyleOptionFocusRect option;
                option.initFrom(m_label);
                option.backgroundColor = m_label->palette().color(QPalette::Window);
                m_label->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, m_label);
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel *m_label;
    std::function<void()> m_handler;
};

} // namespace

void connectClick(QLabel *label, std::function<void()> handler)
{
    new ClickFilter(label, std::move(handler));
}

#include "LabelClick.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

class ClickFilter : public QObject
{
public:
    ClickFilter(QLabel *label, std::function<void()> handler)
        : QObject(label)
        , m_handler(std::move(handler))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_handler();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void connectClick(QLabel *label, std::function<void()> handler)
{
    new ClickFilter(label, std::move(handler));
}

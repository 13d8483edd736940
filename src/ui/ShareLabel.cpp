/*
 * A label that keeps the full sentence as its text but paints the brief form when its contents
 * rect is narrower than the sentence. setShare stores both, and updateGeometry makes the layout
 * ask for minimumSizeHint again, which lets the label shrink to the brief width. paintEvent checks
 * shown() and, only when that differs from the text, draws the brief form itself with the frame,
 * margins, alignment and palette.
 */
#include "ShareLabel.h"

#include <QPainter>
#include <QStyle>

void ShareLabel::setShare(const QString &sentence, const QString &brief)
{
    m_brief = brief;
    setText(sentence);
    updateGeometry();
}

int ShareLabel::textWidth(const QString &text) const
{
    // Includes the margin on both sides: text 120 pixels wide with margin 2 gives 124.
    return fontMetrics().horizontalAdvance(text) + 2 * margin();
}

QString ShareLabel::shown() const
{
    // Without a brief form the sentence is always shown, even when it is cut.
    if (m_brief.isEmpty() || contentsRect().width() >= textWidth(text()))
        return text();
    return m_brief;
}

QSize ShareLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    if (m_brief.isEmpty() || text().isEmpty())
        return whole;
    const QMargins frame = contentsMargins();
    // The smaller of QLabel's own hint and the brief text plus contents margins; the height is
    // unchanged.
    return {qMin(whole.width(), textWidth(m_brief) + frame.left() + frame.right()), whole.height()};
}

void ShareLabel::paintEvent(QPaintEvent *event)
{
    const QString now = shown();
    if (now == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(), now,
                          foregroundRole());
}

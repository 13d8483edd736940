/*
 * Splits the caption of a check box or label at runs of blanks and lays the pieces out as
 * plain-text labels between given spin boxes in the host's horizontal row. The constructor finds
 * that row, narrows a check box to its indicator or hides any other host, filters the host's
 * events and does the first layout through refresh(). refresh() lays out again only when the
 * caption differs from the one last split. The event filter paints the narrowed check box, passes
 * enabled state and tool tip on to the labels, and forwards pointer entry and left clicks on
 * labels to the host.
 */
#include "GapSentence.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// The horizontal layout under `layout` that holds `widget` directly.
QBoxLayout *rowOf(QLayout *layout, QWidget *widget)
{
    // Ends the recursion: an item that is not a sub-layout gives null.
    if (!layout)
        return nullptr;
    // Only a direct item counts, since indexOf searches this box's own items only; a grid or form
    // layout is not matched itself, but its nested layouts are searched.
    if (auto *box = qobject_cast<QBoxLayout *>(layout); box && box->indexOf(widget) >= 0)
        return box;
    // Depth first, so the first box in item order that holds the widget wins.
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *found = rowOf(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

// Builds the option for drawing only the indicator, with sunken and on, off or no-change state
// taken from the box; the constructor sizes with it and the event filter paints with it, so both
// agree.
QStyleOptionButton indicatorOption(const QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    if (box->isDown())
        option.state |= QStyle::State_Sunken;
    switch (box->checkState()) {
    case Qt::Checked: option.state |= QStyle::State_On; break;
    case Qt::PartiallyChecked: option.state |= QStyle::State_NoChange; break;
    case Qt::Unchecked: option.state |= QStyle::State_Off; break;
    }
    return option;
}

} // namespace

QStringList GapSentence::fragments(const QString &caption)
{
    // The pattern is built once from minimumGap, 3: three or more plain or no-break spaces. "von
    // bis" gives "von" and "bis", while "von  bis" with two blanks stays whole; a caption ending
    // in a gap gives an empty last part.
    static const QRegularExpression gap(QStringLiteral("[ \\x{00A0}]{%1,}").arg(minimumGap));
    QStringList parts = caption.split(gap);
    for (QString &part : parts)
        part = part.trimmed();
    return parts;
}

GapSentence::GapSentence(QWidget *host, QList<QWidget *> spins)
    : QObject(host)
    , m_host(host)
    , m_spins(std::move(spins))
{
    // Without a parent widget, or without a row in the parent's layout, m_row stays null and
    // refresh() does nothing, though the host is still narrowed or hidden.
    m_row = host->parentWidget() ? rowOf(host->parentWidget()->layout(), host) : nullptr;
    Q_ASSERT(m_row);
    if (auto *box = qobject_cast<QCheckBox *>(host)) {
        // The check box keeps its caption but shows only its indicator; the fragments are its text.
        QStyleOptionButton option = indicatorOption(box);
        // The text stays in the check box for caption(), but the box is only as wide as its
        // indicator, and the paint filter draws nothing else.
        box->setFixedWidth(box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box));
    } else {
        host->hide();
    }
    // Words and spin boxes keep the distance of a check box's text from its indicator.
    if (m_row) {
        const int spacing = host->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, host);
        // The spacing holds for every item of the row; 6 pixels when the style reports none.
        m_row->setSpacing(spacing > 0 ? spacing : 6);
    }
    host->installEventFilter(this);
    // The first refresh() always lays out, because m_split starts false.
    refresh();
}

GapSentence *GapSentence::of(const QWidget *host)
{
    // Only direct children are searched; the constructor makes the host the QObject parent. A null
    // host gives null.
    return host ? host->findChild<GapSentence *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void GapSentence::refreshAll(const QWidget *root)
{
    // Searches every descendant of root, not only direct children; root must not be null.
    for (GapSentence *sentence : root->findChildren<GapSentence *>())
        sentence->refresh();
}

QString GapSentence::caption() const
{
    // A host that is neither button nor label gives an empty caption, a single empty part, so only
    // the spin boxes are laid out.
    if (auto *button = qobject_cast<QAbstractButton *>(m_host))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(m_host))
        return label->text();
    return QString();
}

void GapSentence::refresh()
{
    // An unchanged caption, for instance after a language change that left this text alone, keeps
    // the existing labels.
    if (!m_row || (m_split && caption() == m_splitCaption))
        return;
    m_splitCaption = caption();
    m_split = true;
    layOut();
}

void GapSentence::layOut()
{
    // The spins are taken out so they can be inserted again between the new labels; the row only
    // lets go of them.
    for (QWidget *spin : m_spins)
        m_row->removeWidget(spin);
    for (QLabel *label : std::as_const(m_labels)) {
        m_row->removeWidget(label);
        // Only labels this object made are deleted; they belong to the host's parent widget.
        delete label;
    }
    m_labels.clear();

    QStringList parts = fragments(m_splitCaption);
    // A caption with more gaps than spin boxes keeps the surplus gaps as single blanks.
    const qsizetype kept = m_spins.size() + 1;
    if (parts.size() > kept) {
        const QString tail = parts.mid(kept - 1).join(QLatin1Char(' ')).simplified();
        parts = parts.mid(0, kept - 1) << tail;
    }

    // Insertion starts right after the host, giving host, fragment, spin, fragment and so on.
    int at = m_row->indexOf(m_host) + 1;
    // Runs to the larger count: "a   b" with three spins gives a, spin 1, b, spin 2, spin 3.
    for (qsizetype i = 0; i < std::max(parts.size(), m_spins.size()); ++i) {
        // An empty fragment, such as the first one of a caption that starts with a gap, gets no
        // label, so a spin follows directly.
        if (i < parts.size() && !parts[i].isEmpty()) {
            auto *label = new QLabel(parts[i], m_host->parentWidget());
            // Plain text, so markup characters in a caption are shown as they are.
            label->setTextFormat(Qt::PlainText);
            label->setToolTip(m_host->toolTip());
            // Only a font set on the host itself is copied; otherwise the label takes its parent's
            // font.
            if (m_host->testAttribute(Qt::WA_SetFont))
                label->setFont(m_host->font());
            label->setEnabled(m_host->isEnabled());
            label->setMouseTracking(true);
            // The filter on each label lets eventFilter pass its pointer entry and clicks on to
            // the host.
            label->installEventFilter(this);
            m_row->insertWidget(at++, label);
            m_labels.append(label);
        }
        // Captions with fewer gaps than spin boxes get the rest after their last fragment.
        if (i < m_spins.size()) {
            m_row->insertWidget(at++, m_spins[i]);
            m_spins[i]->show();
        }
    }
}

bool GapSentence::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        switch (event->type()) {
        // Replaces the check box's own painting entirely, so only the indicator shows.
        case QEvent::Paint:
            if (auto *box = qobject_cast<QCheckBox *>(m_host)) {
                QStylePainter painter(box);
                painter.drawControl(QStyle::CE_CheckBox, indicatorOption(box));
                return true;
            }
            break;
        case QEvent::EnabledChange:
            for (QLabel *label : std::as_const(m_labels))
                label->setEnabled(m_host->isEnabled());
            break;
        case QEvent::ToolTipChange:
            for (QLabel *label : std::as_const(m_labels))
                label->setToolTip(m_host->toolTip());
            break;
        default:
            break;
        }
        // Host events go on to the host; only the check box's paint event is taken.
        return QObject::eventFilter(watched, event);
    }

    // A fragment stands for its host's text: the pointer over it counts as over the host (hints
    // in the status bar), and a click on it is a click on a check box.
    auto *label = qobject_cast<QLabel *>(watched);
    // Events of anything but this sentence's own labels pass unchanged.
    if (!label || !m_labels.contains(label))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Enter) {
        const QPointF global = QCursor::pos();
        const QPointF local = m_host->mapFromGlobal(global);
        // The enter event carries the cursor position mapped into host coordinates, so the host
        // reacts as if the pointer were over it; the label still gets its own event.
        QEnterEvent forwarded(local, local, global);
        QCoreApplication::sendEvent(m_host, &forwarded);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *button = qobject_cast<QAbstractButton *>(m_host);
        // Needs the left button, released inside the label; a label host gives no button, so its
        // release passes on.
        if (button && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && label->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            if (button->isEnabled())
                button->click();
            // The release is taken even when the button is disabled, so nothing else sees it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

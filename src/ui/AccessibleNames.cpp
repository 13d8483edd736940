#include "AccessibleNames.h"

#include "GapSentence.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocumentFragment>

namespace AccessibleNames {

namespace {

// The name this unit gave a control, to tell it from a name given elsewhere.
constexpr const char *givenHere = "zahloraAccessibleName";

QString plain(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    // "&" marks the Alt key; "&&" is a plain "&".
    text.replace(QStringLiteral("&&"), QChar(0x1));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text.simplified();
}

// The text of a control that names what stands after it: a label, a check box, a radio button.
QString captionText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return plain(label->text());
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return plain(static_cast<const QAbstractButton *>(w)->text());
    return QString();
}

QLayout *layoutHolding(QLayout *layout, QWidget *w)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(w) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout *inner = layout->itemAt(i)->layout())
            if (QLayout *found = layoutHolding(inner, w))
                return found;
    return nullptr;
}

// The caption before the control in its layout row.
QString captionBefore(QWidget *w)
{
    QWidget *parent = w->parentWidget();
    QLayout *layout = parent ? layoutHolding(parent->layout(), w) : nullptr;
    if (!layout)
        return QString();
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c)
            if (QLayoutItem *item = grid->itemAtPosition(row, c); item && item->widget() && !item->widget()->isHidden())
                if (const QString text = captionText(item->widget()); !text.isEmpty())
                    return text;
        return QString();
    }
    for (int i = layout->indexOf(w) - 1; i >= 0; --i)
        if (QWidget *before = layout->itemAt(i)->widget(); before && !before->isHidden())
            if (const QString text = captionText(before); !text.isEmpty())
                return text;
    return QString();
}

// A spin box in the gap of a sentence: the words on both sides of its gap.
QString sentenceAround(QWidget *window, QWidget *w)
{
    for (GapSentence *sentence : window->findChildren<GapSentence *>()) {
        const qsizetype gap = sentence->spins().indexOf(w);
        if (gap < 0)
            continue;
        QString caption;
        if (auto *button = qobject_cast<QAbstractButton *>(sentence->host()))
            caption = button->text();
        else if (auto *label = qobject_cast<QLabel *>(sentence->host()))
            caption = label->text();
        const QStringList parts = GapSentence::fragments(caption);
        const QString before = plain(parts.value(gap));
        const QString after = plain(parts.value(gap + 1));
        return (before + QStringLiteral(" … ") + after).simplified();
    }
    return QString();
}

// The title of the group box or the tab page the control sits on.
QString placeTitle(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (auto *group = qobject_cast<const QGroupBox *>(p); group && !plain(group->title()).isEmpty())
            return plain(group->title());
        const QWidget *stack = p->parentWidget();
        auto *tabs = stack && qobject_cast<const QStackedWidget *>(stack) ? qobject_cast<const QTabWidget *>(stack->parentWidget())
                                                                            : nullptr;
        if (tabs && tabs->indexOf(const_cast<QWidget *>(p)) >= 0)
            return plain(tabs->tabText(tabs->indexOf(const_cast<QWidget *>(p))));
    }
    return QString();
}

} // namespace

QString spokenName(QWidget *control)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    return iface ? iface->text(QAccessible::Name).simplified() : QString();
}

void nameControls(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        // A name given here before is given anew (the language may have changed); a name given
        // elsewhere stays.
        const QVariant given = w->property(givenHere);
        if (given.isValid() && w->accessibleName() == given.toString())
            w->setAccessibleName(QString());
        else if (!w->accessibleName().isEmpty())
            continue;
        if (!spokenName(w).isEmpty())
            continue;
        QString name = sentenceAround(window, w);
        if (name.isEmpty())
            name = captionBefore(w);
        if (name.isEmpty())
            name = plain(w->toolTip());
        if (name.isEmpty())
            name = placeTitle(w);
        if (name.isEmpty())
            name = plain(window->windowTitle());
        w->setAccessibleName(name);
        w->setProperty(givenHere, name);
        // The edit inside a spin box speaks for it too.
        if (qobject_cast<QAbstractSpinBox *>(w))
            for (QLineEdit *edit : w->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
                edit->setAccessibleName(name);
    }
}

} // namespace AccessibleNames

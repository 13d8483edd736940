#pragma once

#include "GapSentence.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTest>

#include <functional>

// What the window tests check about the pages: every visible control lies inside its page, and a
// control that shows text is at least as large as its text needs.
namespace zahlora::test {

// The tab controls on the way from `w` up to `window` show the pages that hold it.
inline void bringToFront(QWidget *window, QWidget *w)
{
    for (QWidget *p = w; p && p != window; p = p->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(p) >= 0)
            tabs->setCurrentWidget(p);
    }
}

// Calls `visit` with the path of every combination of visible pages of the visible tab controls.
inline void everyPage(QWidget *window, const std::function<void(const QString &)> &visit,
                      QList<QTabWidget *> walked = {}, const QString &path = QString())
{
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (walked.contains(tabs) || !tabs->isVisibleTo(window))
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            everyPage(window, visit, walked + QList<QTabWidget *>{tabs},
                      path + QStringLiteral(" / ") + tabs->widget(i)->objectName());
        }
        return;
    }
    // The page is checked as the user sees it: once the layouts it set off have settled. A text
    // that arrived in the last round (the filter costs are counted on a worker) has its layout
    // request still waiting: it is carried out before the check.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    visit(path);
}

// A control shows text that must fit: labels, buttons, edit fields, spin boxes, lists.
inline bool showsText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().isEmpty() && label->pixmap().isNull();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return !button->text().isEmpty() && !GapSentence::of(w);   // a sentence's box shows its indicator only
    // The edit inside a spin box is sized by its box, which is checked itself.
    if (qobject_cast<const QLineEdit *>(w))
        return !qobject_cast<const QAbstractSpinBox *>(w->parentWidget()) && !qobject_cast<const QComboBox *>(w->parentWidget());
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w);
}

// What is wrong with the visible controls of the page shown now: controls outside their page
// (cut, or out of reach) and controls smaller than their text.
inline QStringList layoutFaults(QWidget *window)
{
    QStringList faults;
    auto *pages = window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->isWindow() || w->width() <= 0 || (pages && !pages->isAncestorOf(w)))
            continue;
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                        : w->objectName();
        // Inside the visible page of every tab control above it, and inside the window.
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(inWindow))
            faults << name + QStringLiteral(" outside the window");
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (!qobject_cast<QStackedWidget *>(p->parentWidget()))
                continue;
            const QRect inPage(w->mapTo(p, QPoint(0, 0)), w->size());
            if (!p->rect().contains(inPage))
                faults << name + QStringLiteral(" outside its page ") + p->objectName();
        }
        if (!showsText(w))
            continue;
        QSize need = w->minimumSizeHint();
        // A push button's hint is at least the style's button width; its text needs only its
        // own width and the frame.
        if (auto *button = qobject_cast<QPushButton *>(w)) {
            const QString text = QString(button->text()).remove(QLatin1Char('&'));
            need.setWidth(button->fontMetrics().horizontalAdvance(text)
                          + 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) + 2);
        }
        auto *label = qobject_cast<QLabel *>(w);
        if (label && label->wordWrap()) {
            if (w->height() < label->heightForWidth(w->width()))
                faults << name + QStringLiteral(" cuts its wrapped text");
        } else if (w->width() < need.width() || w->height() < need.height()) {
            faults << QStringLiteral("%1 is %2x%3, its text needs %4x%5")
                          .arg(name)
                          .arg(w->width())
                          .arg(w->height())
                          .arg(need.width())
                          .arg(need.height());
        }
    }
    return faults;
}

} // namespace zahlora::test

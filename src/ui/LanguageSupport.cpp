/*
 * Walks a window's object tree to collect the named controls a language file can address, reads
 * and writes each control's caption and hint by its kind, and applies lookups or writes the base
 * file from that one enumeration. components() fixes the order: the window, its menu bar's
 * entries, then widgets depth first. apply() and baseFileLines() both go through it window by
 * window, keyed by the window's object name and the control's object name. caption() and
 * setCaption() test the kinds in the same order, so a tab page is read and written through its tab
 * text first.
 */
#include "LanguageSupport.h"

#include "i18n/LanguageFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>

namespace LanguageSupport {

namespace {

// The character set written into the base file for the design language (Western).
constexpr int designCharset = 0;

bool isNamed(const QObject *o)
{
    const QString name = o->objectName();
    // Qt's own internal children are named "qt_..."; these and unnamed objects are never
    // addressable.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The tab control whose page this widget is, if it is one.
QTabWidget *tabOwner(const QObject *o)
{
    const auto *w = qobject_cast<const QWidget *>(o);
    // A tab page's parent is the tab widget's internal stack, whose parent is the tab widget; both
    // steps are checked, and the page must be one of the widget's tabs.
    if (!w || !qobject_cast<QStackedWidget *>(w->parentWidget()))
        return nullptr;
    auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget());
    return tabs && tabs->indexOf(const_cast<QWidget *>(w)) >= 0 ? tabs : nullptr;
}

bool addressable(const QObject *o)
{
    if (!isNamed(o))
        return false;
    if (qobject_cast<const QAction *>(o) || qobject_cast<const QMenu *>(o) || qobject_cast<const QLabel *>(o)
        || qobject_cast<const QAbstractButton *>(o) || qobject_cast<const QGroupBox *>(o)
        || qobject_cast<const QLineEdit *>(o))
        return true;
    if (tabOwner(o))
        return true;
    // Panels are plain frames; scroll areas, views and editors are frames too but not panels.
    return QByteArrayView(o->metaObject()->className()) == QByteArrayView("QFrame");
}

void addMenu(QList<QObject *> &out, const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        // Separators are skipped; the items of an unnamed submenu are still walked.
        if (action->isSeparator())
            continue;
        if (QMenu *menu = action->menu()) {
            if (isNamed(menu))
                out.append(menu);
            addMenu(out, menu->actions());
        } else if (isNamed(action)) {
            out.append(action);
        }
    }
}

void addWidgets(QList<QObject *> &out, QWidget *widget)
{
    // Menus come from the menu bar in components(), so they are not collected again here.
    if (qobject_cast<QMenuBar *>(widget) || qobject_cast<QMenu *>(widget))
        return;
    if (addressable(widget))
        out.append(widget);
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            addWidgets(out, tabs->widget(i));
        // A tab widget's children are reached only through its pages, in tab order, which leaves
        // out its tab bar and stack.
        return;
    }
    for (QObject *child : widget->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            addWidgets(out, w);
}

void setCaption(QObject *o, const QString &text)
{
    // The tab test comes first because a tab page is also an ordinary widget; the window test
    // comes before label and button so a top-level widget gets its window title.
    if (auto *tabs = tabOwner(o)) {
        tabs->setTabText(tabs->indexOf(static_cast<QWidget *>(o)), text);
    } else if (auto *a = qobject_cast<QAction *>(o)) {
        a->setText(text);
    } else if (auto *m = qobject_cast<QMenu *>(o)) {
        m->setTitle(text);
    } else if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow()) {
        w->setWindowTitle(text);
    } else if (auto *l = qobject_cast<QLabel *>(o)) {
        l->setText(text);
    } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
        b->setText(text);
    } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
        g->setTitle(text);
    }
    // Edit fields keep their text; panels have no caption of their own here.
}

void setHint(QObject *o, const QString &text)
{
    if (auto *a = qobject_cast<QAction *>(o))
        a->setToolTip(text);
    else if (auto *w = qobject_cast<QWidget *>(o))
        w->setToolTip(text);
}

} // namespace

QList<QObject *> components(QWidget *window)
{
    QList<QObject *> out;
    out.append(window);
    if (auto *main = qobject_cast<QMainWindow *>(window); main && main->menuWidget())
        if (auto *bar = qobject_cast<QMenuBar *>(main->menuWidget()))
            addMenu(out, bar->actions());
    for (QObject *child : window->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            addWidgets(out, w);
    return out;
}

QString caption(const QObject *o)
{
    if (auto *tabs = tabOwner(o))
        return tabs->tabText(tabs->indexOf(const_cast<QWidget *>(static_cast<const QWidget *>(o))));
    if (auto *a = qobject_cast<const QAction *>(o))
        return a->text();
    if (auto *m = qobject_cast<const QMenu *>(o))
        return m->title();
    if (auto *w = qobject_cast<const QWidget *>(o); w && w->isWindow())
        return w->windowTitle();
    if (auto *l = qobject_cast<const QLabel *>(o))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(o))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(o))
        return g->title();
    return QString();
}

QString hint(const QObject *o)
{
    if (auto *a = qobject_cast<const QAction *>(o)) {
        // Without a hint of its own an action reports its text as its tool tip.
        const QString plain = QString(a->text()).remove(QLatin1Char('&'));
        // For "&Öffnen" with the tool tip "Öffnen" this gives an empty hint, so the base file
        // shows no hint the action never had.
        return a->toolTip() == plain ? QString() : a->toolTip();
    }
    if (auto *w = qobject_cast<const QWidget *>(o))
        return w->toolTip();
    return QString();
}

int apply(const QList<QWidget *> &windows, zahlora::language::Lookup &lookup)
{
    int applied = 0;
    for (QWidget *window : windows) {
        const QString owner = window->objectName();
        for (QObject *component : components(window)) {
            // A control with no entry for its window and name keeps its texts.
            const auto found = lookup.find(owner, component->objectName());
            if (!found)
                continue;
            setCaption(component, found->caption);
            // An empty hint in an entry clears the control's tool tip.
            setHint(component, found->hint);
            // Qt text is Unicode throughout; the character set needs no font change.
            ++applied;
        }
    }
    return applied;
}

QStringList baseFileLines(const QList<QWidget *> &windows)
{
    QStringList lines;
    // Line breaks become spaces, so each field stays one line and every control takes exactly five
    // lines.
    auto oneLine = [](QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    for (QWidget *window : windows) {
        for (QObject *component : components(window)) {
            // The lines follow components(), so the base file's order is the enumeration order.
            lines << window->objectName() << component->objectName() << oneLine(caption(component))
                  << oneLine(hint(component)) << QString::number(designCharset);
        }
    }
    return lines;
}

} // namespace LanguageSupport

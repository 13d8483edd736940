/*
 * Moves settings between a SettingsSnapshot and widgets found by objectName across a list of root
 * windows, row by row through settings::valueTable(). read() and apply() switch on each entry's
 * Mirror kind: a property of the main window, its outer height and width, or a control cast to the
 * expected widget type. A control that is missing or of another type is skipped. The roots are
 * held as QPointer, so a window already destroyed is passed over. missingControls() uses the same
 * lookup to list the table's controls that would be skipped.
 */
#include "SettingsBinding.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSpinBox>

namespace zahlora {

using settings::Mirror;
using settings::ValueEntry;

SettingsBinding::SettingsBinding(QWidget *mainWindow, QList<QWidget *> dialogs)
    : m_main(mainWindow)
{
    // The main window comes first in m_roots, so a name it holds wins over the same name in a
    // dialog.
    if (mainWindow)
        m_roots << QPointer<QWidget>(mainWindow);
    // Null dialogs are left out of the roots.
    for (QWidget *d : dialogs)
        if (d)
            m_roots << QPointer<QWidget>(d);
}

QWidget *SettingsBinding::findControl(const QString &name) const
{
    // Roots are searched in order and the first match is returned; a root whose own objectName
    // matches is returned before its children are searched.
    for (const QPointer<QWidget> &root : m_roots) {
        if (!root)
            continue;
        if (root->objectName() == name)
            return root;
        // findChild searches all descendants, not only direct children.
        if (QWidget *w = root->findChild<QWidget *>(name))
            return w;
    }
    return nullptr;
}

namespace {

// The frame the window manager adds around the client area (zero before the window is shown).
QSize frameExtra(const QWidget *window)
{
    // Example: outer frame 1024×800 and client geometry 1008×761 give 16×39.
    return window->frameGeometry().size() - window->geometry().size();
}

QVariant asKind(const ValueEntry &entry, const QVariant &value)
{
    // Converts to the entry's declared kind, so an Integer entry read from a string property "7"
    // is stored as the int 7; a kind not listed passes the value unchanged.
    switch (entry.kind) {
    case settings::Kind::Bool:
        return QVariant(value.toBool());
    case settings::Kind::Integer:
        return QVariant(value.toInt());
    case settings::Kind::String:
        return QVariant(value.toString());
    case settings::Kind::Date:
        return QVariant(value.toDate());
    }
    return value;
}

bool controlMatches(const ValueEntry &entry, QWidget *w)
{
    // Field and the window-size kinds fall to false; missingControls() sorts them out before
    // calling this.
    switch (entry.mirror) {
    case Mirror::Checked:
        return qobject_cast<QAbstractButton *>(w) != nullptr;
    case Mirror::SpinPosition:
        return qobject_cast<QSpinBox *>(w) != nullptr;
    case Mirror::Text:
        return qobject_cast<QLineEdit *>(w) != nullptr;
    case Mirror::Date:
        return qobject_cast<QDateTimeEdit *>(w) != nullptr;
    default:
        return false;
    }
}

} // namespace

settings::SettingsSnapshot SettingsBinding::read() const
{
    settings::SettingsSnapshot snap;
    for (const ValueEntry &entry : settings::valueTable()) {
        switch (entry.mirror) {
        case Mirror::Field:
            if (m_main) {
                // toLatin1 turns the table's name into the char* key QObject::property needs. An
                // invalid result (a property neither declared nor set) is not stored, so the store
                // keeps its old value.
                const QVariant v = m_main->property(entry.target.toLatin1().constData());
                if (v.isValid())
                    snap.set(entry.name, asKind(entry, v));
            }
            break;
        case Mirror::WindowHeight:
            // The outer height, frame included; apply() subtracts the frame again to get the
            // client height.
            if (m_main)
                snap.set(entry.name, m_main->frameGeometry().height());
            break;
        case Mirror::WindowWidth:
            if (m_main)
                snap.set(entry.name, m_main->frameGeometry().width());
            break;
        case Mirror::Checked:
            if (auto *b = qobject_cast<QAbstractButton *>(findControl(entry.target)))
                snap.set(entry.name, b->isChecked());
            break;
        case Mirror::SpinPosition:
            if (auto *s = qobject_cast<QSpinBox *>(findControl(entry.target)))
                snap.set(entry.name, s->value());
            break;
        case Mirror::Text:
            if (auto *e = qobject_cast<QLineEdit *>(findControl(entry.target)))
                snap.set(entry.name, e->text());
            break;
        case Mirror::Date:
            if (auto *d = qobject_cast<QDateTimeEdit *>(findControl(entry.target)))
                snap.set(entry.name, d->date());
            break;
        }
    }
    if (m_main) {
        // False for a maximised, minimised or full-screen window.
        snap.windowNormal = !(m_main->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
        snap.windowGeometry = m_main->saveGeometry();
    }
    return snap;
}

void SettingsBinding::apply(const settings::SettingsSnapshot &snapshot, settings::Group first, settings::Group last) const
{
    for (const ValueEntry &entry : settings::valueTable()) {
        // The group range is inclusive at both ends. Names the snapshot lacks leave their controls
        // as they are.
        if (entry.group < first || entry.group > last || !snapshot.contains(entry.name))
            continue;
        const QVariant v = snapshot.value(entry.name);
        switch (entry.mirror) {
        case Mirror::Field:
            if (m_main)
                m_main->setProperty(entry.target.toLatin1().constData(), v);
            break;
        case Mirror::WindowHeight:
            // A stored geometry replaces the two sizes of an older store (below).
            if (m_main && snapshot.windowGeometry.isEmpty())
                m_main->resize(m_main->width(), qMax(1, v.toInt() - frameExtra(m_main).height()));
            break;
        case Mirror::WindowWidth:
            if (m_main && snapshot.windowGeometry.isEmpty())
                m_main->resize(qMax(1, v.toInt() - frameExtra(m_main).width()), m_main->height());
            break;
        case Mirror::Checked:
            if (auto *b = qobject_cast<QAbstractButton *>(findControl(entry.target)))
                b->setChecked(v.toBool());
            break;
        case Mirror::SpinPosition:
            if (auto *s = qobject_cast<QSpinBox *>(findControl(entry.target)))
                s->setValue(v.toInt());
            break;
        case Mirror::Text:
            if (auto *e = qobject_cast<QLineEdit *>(findControl(entry.target)))
                e->setText(v.toString());
            break;
        case Mirror::Date:
            if (auto *d = qobject_cast<QDateTimeEdit *>(findControl(entry.target))) {
                // A stored start before the picker's first date stays: the history may begin
                // before it, and the picker would otherwise move the date up silently.
                if (v.toDate().isValid() && v.toDate() < d->minimumDate())
                    d->setMinimumDate(v.toDate());
                d->setDate(v.toDate());
            }
            break;
        }
    }
    // The geometry comes with the window size of group B; the window system keeps the window
    // on a screen that exists now.
    if (m_main && !snapshot.windowGeometry.isEmpty() && first <= settings::Group::B && settings::Group::B <= last)
        m_main->restoreGeometry(snapshot.windowGeometry);
}

QStringList SettingsBinding::missingControls() const
{
    QStringList missing;
    for (const ValueEntry &entry : settings::valueTable()) {
        switch (entry.mirror) {
        case Mirror::Field:
        case Mirror::WindowHeight:
        case Mirror::WindowWidth:
            break;
        default:
            // Each control entry whose control is absent, or whose widget type does not fit, is
            // listed by its target name.
            if (!controlMatches(entry, findControl(entry.target)))
                missing << entry.target;
        }
    }
    return missing;
}

} // namespace zahlora

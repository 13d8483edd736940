#pragma once

#include <QList>
#include <QStringList>

class QObject;
class QWidget;

namespace zahlora::language {
class Lookup;
}

// How the windows meet the language files: which controls take a caption and a hint, in which
// order they are enumerated (the order of the entries in the base file), and how the texts are
// read from and applied to each kind of control.
namespace LanguageSupport {

// The controls of one window that a language file can address, in enumeration order: the
// window itself, its menu (menus and items in menu order), then its widgets depth first with the
// pages of a tab control in tab order.
QList<QObject *> components(QWidget *window);

QString caption(const QObject *component);
QString hint(const QObject *component);

// Applies a language to the windows and returns how many controls it found an entry for.
// Controls without an entry keep their texts.
int apply(const QList<QWidget *> &windows, zahlora::language::Lookup &lookup);

// The base file that describes the windows as they are now: five lines per control
// (owner, control, caption, hint, character set).
QStringList baseFileLines(const QList<QWidget *> &windows);

} // namespace LanguageSupport

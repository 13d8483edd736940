// No two controls that are visible together share an Alt letter, in any language: the main
// window with its menu bar on every page of its tab controls, its menus, and every dialog.

#include "UiTestSupport.h"

#include "history/DrawFile.h"
#include "i18n/LanguageFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMultiMap>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// The Alt key a text claims ("&Datenbank" claims Alt+D), empty without one.
QString altKey(const QString &text)
{
    return QKeySequence::mnemonic(text).toString(QKeySequence::PortableText);
}

// Who claims which Alt key among the controls of `window` that are visible now: the menu bar's
// items, buttons and check boxes, labels with a buddy, group boxes and the tabs of visible tab
// controls.
QMultiMap<QString, QString> claims(QWidget *window)
{
    QMultiMap<QString, QString> keys;
    auto claim = [&keys](const QString &text, const QString &who) {
        if (const QString key = altKey(text); !key.isEmpty())
            keys.insert(key, who + QStringLiteral(" \"") + text + QLatin1Char('"'));
    };
    if (auto *main = qobject_cast<QMainWindow *>(window); main && main->menuWidget())
        for (QAction *a : main->menuBar()->actions())
            if (a->isVisible())
                claim(a->text(), a->menu() ? a->menu()->objectName() : a->objectName());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            claim(b->text(), b->objectName());
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy())
            claim(l->text(), l->objectName());
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            claim(g->title(), g->objectName());
        else if (auto *t = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                claim(t->tabText(i), t->parentWidget()->objectName() + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'));
    }
    return keys;
}

// The Alt keys claimed twice, one line each.
QStringList clashes(const QMultiMap<QString, QString> &keys)
{
    QStringList found;
    for (const QString &key : keys.uniqueKeys())
        if (keys.count(key) > 1)
            found << key + QStringLiteral(": ") + QStringList(keys.values(key)).join(QStringLiteral(", "));
    return found;
}

// Calls `visit` once for every combination of pages of the visible tab controls of `window`.
void everyPage(QWidget *window, const std::function<void(const QString &)> &visit, QList<QTabWidget *> walked = {},
               const QString &path = QString())
{
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (walked.contains(tabs) || !tabs->isVisibleTo(window))
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            everyPage(window, visit, walked + QList<QTabWidget *>{tabs},
                      path + QStringLiteral(" / ") + QString(tabs->tabText(i)).remove(QLatin1Char('&')));
        }
        return;
    }
    visit(path);
}

} // namespace

class AcceleratorsUiTest : public test::WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        test::copyLanguageFiles(*m_home);
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat")))
                    .rewrite({draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40})}));
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home));
        m_window->startUp();
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_home.reset();
    }

    void noTwoVisibleControlsShareAnAltKey_data()
    {
        QTest::addColumn<int>("language");
        for (const language::Language &l : language::languages)
            QTest::newRow(l.code) << l.index;
    }

    void noTwoVisibleControlsShareAnAltKey()
    {
        QFETCH(int, language);
        m_window->languages().select(language);
        QCOMPARE(m_window->languages().index(), language);
        QStringList found;
        int states = 0;
        int mostKeys = 0;
        for (QWidget *window : m_window->windows()) {
            everyPage(window, [&](const QString &page) {
                ++states;
                const QMultiMap<QString, QString> keys = claims(window);
                mostKeys = std::max(mostKeys, int(keys.size()));
                for (const QString &clash : clashes(keys))
                    found << window->objectName() + page + QStringLiteral(": ") + clash;
            });
            // The items of a menu are visible together while it is open.
            for (QMenu *menu : window->findChildren<QMenu *>()) {
                QMultiMap<QString, QString> keys;
                for (QAction *a : menu->actions())
                    if (const QString key = altKey(a->text()); !key.isEmpty() && a->isVisible())
                        keys.insert(key, a->objectName());
                for (const QString &clash : clashes(keys))
                    found << menu->objectName() + QStringLiteral(": ") + clash;
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // Every page of the main window and of its nested tab controls was looked at, and the
        // tip page shows the menu bar's keys and its own buttons' keys.
        QVERIFY2(states >= 10, qPrintable(QString::number(states)));
        QVERIFY2(mostKeys >= 6, qPrintable(QString::number(mostKeys)));
    }
};

QTEST_MAIN(AcceleratorsUiTest)
#include "accelerators_ui_test.moc"

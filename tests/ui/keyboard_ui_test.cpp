// The window by keyboard and for screen readers: Tab reaches every enabled control of every
// page in reading order, Ctrl+Tab moves between the visible tabs only, the desktop's standard
// keys work and the menus show them, clickable labels answer Space, and every control has a
// name a screen reader says in the language shown ("Tipp 3, Zahl 4").

#include "UiLayoutChecks.h"
#include "UiTestSupport.h"

#include "AccessibleNames.h"
#include "DrawUpdatePage.h"

#include "history/DrawFile.h"
#include "i18n/LanguageFiles.h"
#include "i18n/MessageIndex.h"
#include "i18n/UserGuide.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// A control the user works: what Tab must reach.
bool isControl(const QWidget *w)
{
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    // A label that does something takes the focus (LabelClick).
    return qobject_cast<const QLabel *>(w) && w->focusPolicy() != Qt::NoFocus;
}

} // namespace

class KeyboardUiTest : public test::WindowTest
{
    Q_OBJECT

private:
    QTabWidget *pages() const { return child<QTabWidget>("PageControl1"); }

    void start(int language = 0)
    {
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->languages().select(language);
    }

    // The widgets the focus visits, pressing Tab from `from` until it comes back (at most
    // `limit` presses).
    QList<QWidget *> tabChain(QWidget *from, int limit = 400)
    {
        from->setFocus(Qt::TabFocusReason);
        QList<QWidget *> visited;
        for (int i = 0; i < limit; ++i) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                break;
            if (focus->focusProxy())
                focus = focus->focusProxy();
            // A date field takes Tab to its next part (day, month, year) before it lets go.
            if (!visited.isEmpty() && focus == visited.last()) {
                QTest::keyClick(focus, Qt::Key_Tab);
                continue;
            }
            if (!visited.isEmpty() && focus == visited.first())
                break;
            visited << focus;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return visited;
    }

private slots:
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        test::copyLanguageFiles(*m_home);
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat")))
                    .rewrite({draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40})}));
    }

    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    // On every page Tab reaches every enabled control; on the tip page the sheet's fields come
    // row by row, each row's label before its six fields.
    void tabReachesEveryEnabledControlOfEveryPage()
    {
        start();
        QStringList missing;
        int pagesSeen = 0;
        test::everyPage(m_window.get(), [&](const QString &page) {
            ++pagesSeen;
            const QList<QWidget *> chain = tabChain(pages()->tabBar());
            for (QWidget *w : m_window->findChildren<QWidget *>()) {
                if (isControl(w) && w->isVisible() && w->isEnabled() && pages()->isAncestorOf(w) && !w->focusProxy()
                    && !chain.contains(w))
                    missing << page + QStringLiteral(": ") + w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className());
            }
        });
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        QVERIFY(pagesSeen >= 8);

        pages()->setCurrentWidget(child<QWidget>("TabSheet1"));
        const QList<QWidget *> chain = tabChain(pages()->tabBar());
        int previous = -1;
        for (int r = 0; r < TipSheet::Rows; ++r) {
            const int label = chain.indexOf(child<QWidget>(sheet::rowLabelName(r).toLatin1().constData()));
            QVERIFY2(label > previous, qPrintable(sheet::rowLabelName(r)));
            previous = label;
            for (int f = 0; f < TipSheet::Fields; ++f) {
                const int at = chain.indexOf(child<QWidget>(sheet::fieldName(r, f).toLatin1().constData()));
                QVERIFY2(at == previous + 1, qPrintable(sheet::fieldName(r, f)));
                previous = at;
            }
        }
    }

    // The dialogs too: Tab reaches each of their enabled controls.
    void tabReachesEveryEnabledControlOfTheDialogs()
    {
        start();
        QStringList missing;
        // Each dialog alone on the screen, so that it holds the focus.
        m_window->hide();
        for (QWidget *dialog : m_window->windows().mid(1)) {
            dialog->show();
            QApplication::setActiveWindow(dialog);
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QCOMPARE(QApplication::activeWindow(), dialog);
            QWidget *first = nullptr;
            for (QWidget *w : dialog->findChildren<QWidget *>())
                if (!first && isControl(w) && w->isVisible() && w->isEnabled() && !w->focusProxy())
                    first = w;
            QVERIFY(first);
            const QList<QWidget *> chain = tabChain(first);
            // Of a group of radio buttons Tab stops at one; the arrow keys choose among them.
            auto reached = [&chain](QWidget *w) {
                auto *radio = qobject_cast<QRadioButton *>(w);
                if (!radio || !radio->autoExclusive())
                    return chain.contains(w);
                for (QRadioButton *other : radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
                    if (other->autoExclusive() && chain.contains(other))
                        return true;
                return false;
            };
            for (QWidget *w : dialog->findChildren<QWidget *>())
                if (isControl(w) && w->isVisible() && w->isEnabled() && !w->focusProxy() && !reached(w))
                    missing << dialog->objectName() + QStringLiteral(": ") + w->objectName();
            dialog->hide();
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    // Ctrl+Tab and Ctrl+Shift+Tab go round the visible tabs; the two hidden pages never show.
    void ctrlTabMovesBetweenTheVisibleTabsOnly_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Ctrl+Tab") << false;
        QTest::newRow("Ctrl+Shift+Tab") << true;
    }

    void ctrlTabMovesBetweenTheVisibleTabsOnly()
    {
        QFETCH(bool, backwards);
        start();
        QTabWidget *tabs = pages();
        tabs->setCurrentWidget(child<QWidget>("TabSheet1"));
        child<QLineEdit>("Edit1")->setFocus();
        QStringList seen;
        for (int i = 0; i < 2 * tabs->count(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            backwards ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            const QString page = tabs->currentWidget()->objectName();
            QVERIFY2(page != QLatin1String("TabSheet2") && page != QLatin1String("TabSheet11"), qPrintable(page));
            QVERIFY(tabs->currentWidget()->isVisible());
            if (!seen.contains(page))
                seen << page;
        }
        QCOMPARE(seen.size(), 5);
    }

    // The desktop's standard keys are the menu's; the menus show them beside their entries.
    void standardKeysDoWhatTheirEntriesDo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence::StandardKey>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("save") << QStringLiteral("TippsSpeichern1") << QKeySequence::Save << QStringLiteral("save:");
        QTest::newRow("open") << QStringLiteral("TippsLaden1") << QKeySequence::Open << QStringLiteral("open:");
        QTest::newRow("print") << QStringLiteral("Drucken1") << QKeySequence::Print << QStringLiteral("print preview:");
        QTest::newRow("help") << QStringLiteral("Dokumentationanzeigen1") << QKeySequence::HelpContents
                              << QStringLiteral("open url:");
    }

    void standardKeysDoWhatTheirEntriesDo()
    {
        QFETCH(QString, action);
        QFETCH(QKeySequence::StandardKey, key);
        QFETCH(QString, shown);
        start();
        auto *entry = child<QAction>(action.toLatin1().constData());
        QCOMPARE(entry->shortcut(), LottoZahlen::standardKey(key));
        QVERIFY(!entry->shortcut().isEmpty());
        // An entry of a drop-down menu, where Qt writes the key beside the caption.
        bool inMenu = false;
        for (QMenu *menu : m_window->menuBar()->findChildren<QMenu *>())
            inMenu = inMenu || menu->actions().contains(entry);
        QVERIFY(inMenu);

        // The guide the help entry opens lies beside the program, as it does in a program folder.
        QFile guide(m_home->filePath(language::userGuideFileName(0)));
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.close();
        Dialogs::clearShown();
        child<QLineEdit>("Edit1")->setFocus();
        QTest::keySequence(m_window.get(), entry->shortcut());
        QVERIFY2(!Dialogs::shown().isEmpty() && Dialogs::shown().first().startsWith(shown),
                 qPrintable(Dialogs::shown().join(QLatin1Char('\n'))));
    }

    void quitKeyClosesTheWindowAndF5Updates()
    {
        start();
        auto *update = child<QAction>("Aktualisieren1");
        QVERIFY(update->shortcuts().contains(QKeySequence(Qt::Key_F5)));
        QVERIFY(update->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_A)));
        // The update goes to a site that is not there; only the key is looked at here.
        child<QLineEdit>("URLEdit")->setText(QStringLiteral("http://127.0.0.1:1/"));
        QSignalSpy triggered(update, &QAction::triggered);
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        QCOMPARE(triggered.count(), 1);
        QTRY_VERIFY(!m_window->drawUpdates().isUpdating());

        // The desktop's Quit, or Ctrl+Q where the desktop names none.
        const QKeySequence quit = LottoZahlen::standardKey(QKeySequence::Quit);
        QVERIFY(!quit.isEmpty());
        QCOMPARE(child<QAction>("Beenden1")->shortcut(), quit);
        QTest::keySequence(m_window.get(), quit);
        QTRY_VERIFY(!m_window->isVisible());
    }

    // A row's label locks the row by Space as by a click; the ticket number's label asks by Enter.
    void clickableLabelsAnswerTheKeyboard()
    {
        start();
        auto *rowLabel = child<QLabel>("Label31");   // row 3
        rowLabel->setFocus(Qt::TabFocusReason);
        QVERIFY(rowLabel->hasFocus());
        QTest::keyClick(rowLabel, Qt::Key_Space);
        QVERIFY(m_window->sheetPage().rowLocked(2));
        QTest::keyClick(rowLabel, Qt::Key_Space);
        QVERIFY(!m_window->sheetPage().rowLocked(2));

        Dialogs::clearShown();
        auto *ticket = child<QLabel>("Losnummer");
        ticket->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ticket, Qt::Key_Return);
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown().first().startsWith(QStringLiteral("input:")));
    }

    // The 72 fields as a screen reader says them, in the language shown.
    void sheetFieldsHaveTheirNamesInTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("row3field4");
        QTest::newRow("German") << 0 << QStringLiteral("Tipp 3, Zahl 4");
        QTest::newRow("English") << 1 << QStringLiteral("Game 3, number 4");
        QTest::newRow("Russian") << 5 << QStringLiteral("Ряд 3, число 4");
    }

    void sheetFieldsHaveTheirNamesInTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, row3field4);
        start(language);
        QCOMPARE(AccessibleNames::spokenName(child<QLineEdit>(sheet::fieldName(2, 3).toLatin1().constData())), row3field4);
        const QString pattern = m_window->messages().message(message::fieldAccessibleName);
        QSet<QString> names;
        for (int r = 0; r < TipSheet::Rows; ++r)
            for (int f = 0; f < TipSheet::Fields; ++f) {
                const QString name = AccessibleNames::spokenName(child<QLineEdit>(sheet::fieldName(r, f).toLatin1().constData()));
                QCOMPARE(name, pattern.arg(r + 1).arg(f + 1));
                names.insert(name);
            }
        QCOMPARE(names.size(), 72);
    }

    // Every control of every window has a name, after any change of language.
    void everyControlHasAName_data()
    {
        QTest::addColumn<int>("language");
        for (const language::Language &l : language::languages)
            QTest::newRow(l.code) << l.index;
    }

    void everyControlHasAName()
    {
        QFETCH(int, language);
        start(language == 0 ? 1 : 0);
        m_window->languages().select(language);
        QStringList unnamed;
        for (QWidget *window : m_window->windows()) {
            for (QWidget *w : window->findChildren<QWidget *>()) {
                if (w->isWindow() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
                    continue;
                // Shown when its page is: controls of the two hidden pages are left out.
                bool shown = true;
                for (QWidget *p = w; p && p != window; p = p->parentWidget()) {
                    auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget());
                    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
                    if (tabs && tabs->indexOf(p) >= 0)
                        shown = shown && tabs->isTabVisible(tabs->indexOf(p));
                    else if (!p->isVisibleTo(p->parentWidget()))
                        shown = false;
                }
                if (shown && AccessibleNames::spokenName(w).isEmpty())
                    unnamed << window->objectName() + QLatin1Char('.') + w->objectName() + QLatin1Char(' ')
                                   + QString::fromLatin1(w->metaObject()->className());
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }

    // A spin box in a sentence's gap is named by the words round its gap, in the language shown.
    void spinBoxesInASentenceAreNamedByItsWords()
    {
        start(0);
        const QString from = AccessibleNames::spokenName(child<QWidget>("UpDown1"));
        const QString to = AccessibleNames::spokenName(child<QWidget>("UpDown2"));
        QVERIFY2(from.contains(QStringLiteral(" … ")), qPrintable(from));
        QVERIFY2(from != to, qPrintable(from + QStringLiteral(" / ") + to));
        m_window->languages().select(1);
        QVERIFY(AccessibleNames::spokenName(child<QWidget>("UpDown1")) != from);
    }
};

QTEST_MAIN(KeyboardUiTest)
#include "keyboard_ui_test.moc"

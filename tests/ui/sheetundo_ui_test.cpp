// Nothing on the tip sheet is lost without a way back: every action that changes the sheet is one
// step that Undo takes back and Redo brings again, and a cancelled number-pool dialog leaves the
// sheet exactly as it was.

#include "AnalysisPage.h"
#include "Dialogs.h"
#include "LottoZahlen.h"
#include "SheetUndo.h"
#include "UiTestSupport.h"
#include "Zahlenwahl.h"

#include "history/DrawFile.h"
#include "storage/TipFile.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using namespace zahlora;

namespace {

enum class Action { ComputeButton, ComputeMenu, ComputeKey, PoolDialog, Backtest, Replay, Load, Clear, RowEditor, Lock, Typing };

// What each field shows, and its colour.
struct Shown
{
    TipSheet sheet;
    QList<QColor> colours;
    friend bool operator==(const Shown &, const Shown &) = default;
};

} // namespace

Q_DECLARE_METATYPE(Action)

class SheetUndoTest : public test::WindowTest
{
    Q_OBJECT

private:
    SheetUndo &undo() const { return m_window->sheetPage().undo(); }
    TipSheet sheet() const { return m_window->sheetPage().tipSheet(); }

    Shown shown() const
    {
        Shown s{sheet(), {}};
        for (int r = 0; r < TipSheet::Rows; ++r)
            for (int f = 0; f < TipSheet::Fields; ++f)
                s.colours << child<QLineEdit>(sheet::fieldName(r, f))->palette().color(QPalette::Base);
        return s;
    }

    // Row 1 holds a winning row against the newest draw, row 2 is locked, the rest is empty.
    void fillSheet()
    {
        TipSheet s;
        const QStringList first{QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("19"),
                                QStringLiteral("27"), QStringLiteral("35"), QStringLiteral("44")};
        const QStringList second{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"),
                                 QStringLiteral("8"), QStringLiteral("13"), QStringLiteral("21")};
        for (int f = 0; f < TipSheet::Fields; ++f) {
            s.fields[0][f] = first[f];
            s.fields[1][f] = second[f];
        }
        s.locked[1] = true;
        m_window->sheetPage().setTipSheet(s);
        m_window->drawNavigator().showDrawOfChosenDate();
        undo().reset();
    }

    // Answers the number-pool dialog with one of its buttons once it is up: the computation
    // opens it from its thread, so it is looked for until it shows.
    void pressInPoolDialog(const QString &button)
    {
        QTimer::singleShot(20, this, [this, button] {
            auto *dialog = m_window->findChild<QDialog *>(QStringLiteral("Form6"));
            if (dialog && dialog->isVisible())
                dialog->findChild<QPushButton *>(button)->click();
            else
                pressInPoolDialog(button);
        });
    }

    void run(Action action)
    {
        switch (action) {
        case Action::ComputeButton:
            child<QPushButton>("BitBtn4")->click();
            m_window->computation().waitForComputation();
            break;
        case Action::ComputeMenu:
            child<QAction>("Berechnen1")->trigger();
            m_window->computation().waitForComputation();
            break;
        case Action::ComputeKey:
            QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
            m_window->computation().waitForComputation();
            break;
        case Action::PoolDialog:
            child<QCheckBox>("CheckBox20")->setChecked(true);
            pressInPoolDialog(QStringLiteral("BitBtn1"));
            child<QPushButton>("BitBtn4")->click();
            m_window->computation().waitForComputation();
            break;
        case Action::Backtest:
            child<QDateEdit>("DateTimePicker1")->setDate(QDate(2025, 11, 29));
            Dialogs::scriptAnswers({QStringLiteral("77")});
            child<QPushButton>("BitBtn9")->click();
            m_window->analysis().waitForAnalysis();
            break;
        case Action::Replay:
            child<QDateEdit>("DateTimePicker1")->setDate(QDate(2025, 11, 29));
            Dialogs::scriptAnswers({QStringLiteral("6")});
            child<QPushButton>("BitBtn19")->click();
            break;
        case Action::Load: {
            TipSheet file;
            for (int f = 0; f < TipSheet::Fields; ++f)
                file.fields[4][f] = QString::number(f + 30);
            const QString path = m_home->filePath(QStringLiteral("five.tlt"));
            QString error;
            QVERIFY2(tipfile::save(path, file, &error), qPrintable(error));
            Dialogs::scriptAnswers({path});
            child<QPushButton>("SpeedButton16")->click();
            break;
        }
        case Action::Clear:
            Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::Yes)});
            child<QPushButton>("SpeedButton11")->click();
            break;
        case Action::RowEditor:
            QTimer::singleShot(50, this, [this] {
                auto *dialog = m_window->findChild<Zahlenwahl *>();
                QVERIFY(dialog && dialog->isVisible());
                for (int n : {4, 9, 16, 25, 36, 45})
                    dialog->box(n)->click();
                dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
            });
            child<QPushButton>("Tipp3Edit")->click();
            break;
        case Action::Lock:
            QTest::mouseClick(child<QLabel>(sheet::rowLabelName(0)), Qt::LeftButton);
            break;
        case Action::Typing: {
            auto *field = child<QLineEdit>(sheet::fieldName(5, 0));
            field->setText(QStringLiteral("17"));
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(field, &leave);
            break;
        }
        }
    }

private slots:
    void init()
    {
        QVERIFY(makeBundledHome());
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home, QDate(2026, 1, 10)));
        m_window->startUp();
        m_window->languages().select(1);
        // Quick computations: few runs, few rows.
        child<QSpinBox>("UpDown7")->setValue(5);
        child<QSpinBox>("UpDown8")->setValue(4);
        fillSheet();
        Dialogs::clearShown();
    }

    void cleanup()
    {
        if (m_window) {
            m_window->computation().waitForComputation();
            m_window->analysis().stop();
            m_window->analysis().waitForAnalysis();
        }
        m_window.reset();
        m_home.reset();
    }

    void everyActionIsOneStep_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("step");
        QTest::newRow("Calculate games (button)") << Action::ComputeButton << QStringLiteral("Calculate games");
        QTest::newRow("Calculate games (menu item)") << Action::ComputeMenu << QStringLiteral("Calculate games");
        QTest::newRow("Calculate games (Ctrl+R)") << Action::ComputeKey << QStringLiteral("Calculate games");
        QTest::newRow("number-pool dialog") << Action::PoolDialog << QStringLiteral("Calculate games");
        QTest::newRow("backtest") << Action::Backtest << QStringLiteral("Analysis of the parameters");
        QTest::newRow("replay") << Action::Replay << QStringLiteral("Historical analysis");
        QTest::newRow("load") << Action::Load << QStringLiteral("Load games");
        QTest::newRow("clear") << Action::Clear << QStringLiteral("Delete games");
        QTest::newRow("row editor") << Action::RowEditor << QStringLiteral("Edit game 3");
        QTest::newRow("lock") << Action::Lock << QStringLiteral("Lock of game 1");
        QTest::newRow("typing") << Action::Typing << QStringLiteral("Typing in the games");
    }

    void everyActionIsOneStep()
    {
        QFETCH(Action, action);
        QFETCH(QString, step);
        if (action == Action::ComputeKey) {
            m_window->show();
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        }
        const Shown before = shown();
        QVERIFY(!undo().undoAction()->isEnabled());

        run(action);
        const Shown after = shown();
        QVERIFY2(!(after.sheet == before.sheet), "the action changed nothing");
        QCOMPARE(undo().stack()->count(), 1);
        QVERIFY(undo().undoAction()->isEnabled());
        QCOMPARE(undo().undoAction()->text(), QStringLiteral("&Undo: ") + step);

        undo().undoAction()->trigger();
        QVERIFY(shown() == before);
        QVERIFY(undo().redoAction()->isEnabled());
        QCOMPARE(undo().redoAction()->text(), QStringLiteral("&Redo: ") + step);

        // Redo brings the rows and locks back and evaluates them: colours left on emptied fields
        // by clearing are not brought back.
        undo().redoAction()->trigger();
        QVERIFY(sheet() == after.sheet);
        QCOMPARE(undo().stack()->count(), 1);
    }

    // Cancel in the number-pool dialog leaves the sheet exactly as it was, colours and hits
    // included, and adds no step.
    void cancelledPoolDialogLeavesTheSheetAsItWas()
    {
        const Shown before = shown();
        const QString hits = child<QLabel>(sheet::hitsLabelName(0))->text();
        QVERIFY(!hits.isEmpty());
        child<QCheckBox>("CheckBox20")->setChecked(true);
        pressInPoolDialog(QStringLiteral("BitBtn2"));
        child<QPushButton>("BitBtn4")->click();
        m_window->computation().waitForComputation();
        QVERIFY(shown() == before);
        QCOMPARE(child<QLabel>(sheet::hitsLabelName(0))->text(), hits);
        QCOMPARE(undo().stack()->count(), 0);
    }

    // Typing after an action is a step of its own: undoing the action later keeps nothing
    // typed from being lost silently, and Undo takes the two back one at a time.
    void typingAfterAnActionIsAStepOfItsOwn()
    {
        const TipSheet start = sheet();
        run(Action::Clear);
        const TipSheet cleared = sheet();
        auto *field = child<QLineEdit>(sheet::fieldName(7, 0));
        field->setText(QStringLiteral("9"));
        // The Edit menu takes up what was typed before it offers Undo.
        Q_EMIT m_window->editMenu()->aboutToShow();
        QCOMPARE(undo().stack()->count(), 2);
        undo().undoAction()->trigger();
        QVERIFY(sheet() == cleared);
        undo().undoAction()->trigger();
        QVERIFY(sheet() == start);
    }

    // While a computation runs, neither Undo nor Redo is offered.
    void noUndoWhileAComputationRuns()
    {
        run(Action::Lock);
        QVERIFY(undo().undoAction()->isEnabled());
        child<QSpinBox>("UpDown7")->setValue(200);
        child<QPushButton>("BitBtn4")->click();
        QVERIFY(m_window->computation().running());
        QVERIFY(!undo().undoAction()->isEnabled());
        child<QPushButton>("BitBtn4")->click();   // stop
        m_window->computation().waitForComputation();
        QVERIFY(undo().undoAction()->isEnabled());
    }

    // The steps are named in the language chosen, also those made before the change.
    void stepsFollowTheLanguage()
    {
        run(Action::Lock);
        m_window->languages().select(0);
        QCOMPARE(undo().undoAction()->text(), QStringLiteral("&Rückgängig: Sperre von Tipp 1"));
        QCOMPARE(m_window->editMenu()->title(), m_window->messages().message(message::editMenu));
    }
};

QTEST_MAIN(SheetUndoTest)
#include "sheetundo_ui_test.moc"

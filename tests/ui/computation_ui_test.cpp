/*
 * Drives the tip computation through the window and checks the sheet it leaves. Each test starts a
 * window on a fresh copy of the bundled home with a fixed today. A run is started by button or
 * through computation(), waitForComputation blocks until it ends, and the rows are then read back
 * from their line edits. Dialog answers are scripted with Dialogs::scriptAnswers or, for the
 * number dialog, given by a single-shot timer that clicks inside the dialog while it is open.
 * cleanup waits for any run still going before the window is destroyed.
 */
#include "Dialogs.h"
#include "LottoZahlen.h"
#include "UiTestSupport.h"

#include "generation/ComputationRun.h"
#include "history/DrawFile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace zahlora;
using zahlora::test::draw;

class ComputationTest : public test::WindowTest
{
    Q_OBJECT

private:
    // The six fields of row r as the sheet shows them, empty strings included.
    QStringList row(int r) const
    {
        QStringList texts;
        for (int f = 0; f < 6; ++f)
            texts << child<QLineEdit>(sheet::fieldName(r, f))->text();
        return texts;
    }

    // The second status bar field, where the computation reports.
    QString status() const { return m_window->statusText(1); }

private slots:
    void init()
    {
        QVERIFY(makeBundledHome());
        StartOptions options = test::startOptions(*m_home, QDate(2026, 1, 10));
        m_window = std::make_unique<LottoZahlen>(options);
        m_window->startUp();
    }

    void cleanup()
    {
        // A run still going is waited for before the window it fills is destroyed.
        if (m_window)
            m_window->computation().waitForComputation();
        m_window.reset();
        m_home.reset();
    }

    void fillsTheRequestedRowsAsTheCoreDoes()
    {
        // Both sides use seed 4711: the window's own generator here, and a fresh Random in the
        // input below.
        m_window->computation().random().setSeed(4711);
        // The input is gathered from the places the window takes it from: the draw file, both date
        // pickers, the weekdays, the parameter page and the sheet. runComputation on it therefore
        // gives the rows the window has to show.
        ComputationInput input;
        DrawFile file(m_home->filePath(QStringLiteral("ZahlenAU.dat")));
        input.records = file.readAll().value();
        input.endDate = child<QDateEdit>(QStringLiteral("DateTimePicker1"))->date();
        input.startDate = child<QDateEdit>(QStringLiteral("DateTimePicker2"))->date();
        input.days = m_window->context().weekdays();
        input.parameters = m_window->parameterPage().parameters();
        input.sheet = m_window->sheetPage().tipSheet();
        input.random = Random(4711);
        input.messages = m_window->messages();
        const ComputationResult expected = runComputation(input);

        auto *button = child<QPushButton>(QStringLiteral("BitBtn4"));
        const QString idle = button->text();
        button->click();
        // Right after the click the run is going and the button shows message 16; once the run
        // ends, the button text is back to its idle text.
        QVERIFY(m_window->computation().running());
        QCOMPARE(button->text(), m_window->messages().message(16));
        m_window->computation().waitForComputation();

        QCOMPARE(button->text(), idle);
        QCOMPARE(status(), QStringLiteral("Games have been recalculated")); // the first start is English
        QVERIFY(m_window->sheetPage().evaluating());
        for (int r = 0; r < 12; ++r) {
            QCOMPARE(row(r), QStringList(expected.sheet.fields[r].begin(), expected.sheet.fields[r].end()));
            // With this home's settings five rows are filled, so row r's first field is empty
            // exactly from row 5 on.
            QCOMPARE(row(r).first().isEmpty(), r >= 5);
        }
        // The sheet was evaluated against the newest draw: complete rows show their hits.
        QVERIFY(!child<QLabel>(QStringLiteral("Label22"))->text().isEmpty());
        // The window's generator must end in the same state as the direct run, so it drew the same
        // numbers in the same order.
        QCOMPARE(m_window->computation().random(), expected.random);
    }

    void lockedRowsStayAndTheSameLuckyNumberGivesTheSameTips()
    {
        // Row 4 is typed unsorted and locked before the run, and UpDown8 is set to 3.
        const QStringList locked{QStringLiteral("40"), QStringLiteral("3"), QStringLiteral("17"),
                                 QStringLiteral("9"), QStringLiteral("25"), QStringLiteral("1")};
        for (int f = 0; f < 6; ++f)
            child<QLineEdit>(sheet::fieldName(4, f))->setText(locked[f]);
        m_window->sheetPage().toggleLock(4);
        child<QSpinBox>(QStringLiteral("UpDown8"))->setValue(3);

        // The scripted answer is what gets typed into the lucky number dialog; the status then
        // shows message 32 followed by that number.
        Dialogs::scriptAnswers({QStringLiteral("31415")});
        m_window->computation().setLuckyNumber();
        QCOMPARE(status(), m_window->messages().message(32) + QStringLiteral(" 31415"));
        m_window->computation().startOrStopComputation();
        m_window->computation().waitForComputation();
        QStringList first;
        for (int r = 0; r < 12; ++r)
            first << row(r).join(QLatin1Char(','));
        // With UpDown8 at 3, rows 0..2 are filled and row 3 stays empty; the locked row 4 comes
        // back sorted and still locked.
        QVERIFY(!row(2).first().isEmpty());
        QVERIFY(row(3).first().isEmpty());
        QCOMPARE(row(4), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("9"),
                                      QStringLiteral("17"), QStringLiteral("25"), QStringLiteral("40")}));
        QVERIFY(m_window->sheetPage().rowLocked(4));

        // The same lucky number again must yield exactly the same twelve rows.
        Dialogs::scriptAnswers({QStringLiteral("31415")});
        m_window->computation().setLuckyNumber();
        m_window->computation().startOrStopComputation();
        m_window->computation().waitForComputation();
        QStringList second;
        for (int r = 0; r < 12; ++r)
            second << row(r).join(QLatin1Char(','));
        QCOMPARE(second, first);
    }

    void secondClickStops()
    {
        // Nearly every candidate fails the history check, so the run takes a while.
        child<QSpinBox>(QStringLiteral("UpDown6"))->setValue(3);
        child<QSpinBox>(QStringLiteral("UpDown8"))->setValue(12);
        child<QDateEdit>(QStringLiteral("DateTimePicker2"))->setDate(QDate(1986, 11, 8));
        const QString idle = child<QPushButton>(QStringLiteral("BitBtn4"))->text();
        m_window->computation().startOrStopComputation();
        // The second call comes before the run can finish, so it stops the run; the button returns
        // to its idle text at once.
        m_window->computation().startOrStopComputation();
        QCOMPARE(child<QPushButton>(QStringLiteral("BitBtn4"))->text(), idle);
        m_window->computation().waitForComputation();
        QCOMPARE(status(), QStringLiteral("Games have been recalculated")); // the first start is English
        // Row 11 stays empty because the run ended early, and the UpDown6 value set above is left
        // as it was.
        QVERIFY(row(11).first().isEmpty());
        QCOMPARE(child<QSpinBox>(QStringLiteral("UpDown6"))->value(), 3);
    }

    void rejectingEverythingEndsAtTheRunLimit()
    {
        // With these settings every candidate is rejected. UpDown7 at 2 gives a run limit of 2000
        // (1000 per step, as linkedSpinButtons shows), so the run ends with a status asking for
        // other settings and no row filled.
        child<QSpinBox>(QStringLiteral("UpDown1"))->setValue(200);
        child<QSpinBox>(QStringLiteral("UpDown2"))->setValue(100);
        child<QSpinBox>(QStringLiteral("UpDown7"))->setValue(2);
        m_window->computation().startOrStopComputation();
        m_window->computation().waitForComputation();
        QCOMPARE(status(), QStringLiteral("Change the settings to calculate 12 games"));
        for (int r = 0; r < 12; ++r)
            QVERIFY(row(r).first().isEmpty());
    }

    void lockedRowWithAnEmptyFieldIsRefused()
    {
        // Row 1 is locked with only its first field set, so the start is refused before any run.
        child<QLineEdit>(sheet::fieldName(1, 0))->setText(QStringLiteral("5"));
        m_window->sheetPage().toggleLock(1);
        child<QLineEdit>(sheet::fieldName(0, 0))->setText(QStringLiteral("8"));
        const QString idle = child<QPushButton>(QStringLiteral("BitBtn4"))->text();
        m_window->computation().startOrStopComputation();
        m_window->computation().waitForComputation();
        QVERIFY(!m_window->computation().running());
        // One box names the row one-based as "Game 2"; row 0's typed 8 survives and the sheet
        // still evaluates.
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY2(Dialogs::shown().first().contains(QStringLiteral("Game 2 ")), qPrintable(Dialogs::shown().first()));
        QCOMPARE(child<QPushButton>(QStringLiteral("BitBtn4"))->text(), idle);
        QCOMPARE(child<QLineEdit>(sheet::fieldName(0, 0))->text(), QStringLiteral("8")); // nothing was cleared
        QVERIFY(m_window->sheetPage().evaluating());
    }

    void numberPoolDialogDecides_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("computed");
        QTest::newRow("OK keeps the pool") << QStringLiteral("BitBtn1") << true;
        QTest::newRow("Rechnen rebuilds it") << QStringLiteral("BitBtn3") << true;
        QTest::newRow("abort leaves the sheet as it was") << QStringLiteral("BitBtn2") << false;
    }

    void numberPoolDialogDecides()
    {
        QFETCH(QString, button);
        QFETCH(bool, computed);
        // With CheckBox20 on, starting opens Form6; the timer fires while it is open, notes that
        // it is visible and clicks the data row's button.
        child<QCheckBox>(QStringLiteral("CheckBox20"))->setChecked(true);
        child<QLineEdit>(sheet::fieldName(0, 0))->setText(QStringLiteral("8"));
        // This is captured by reference because the lambda runs inside the calls below, before
        // this function returns.
        bool dialogShown = false;
        QTimer::singleShot(100, this, [&] {
            auto *dialog = m_window->findChild<QDialog *>(QStringLiteral("Form6"));
            dialogShown = dialog && dialog->isVisible();
            if (dialog)
                dialog->findChild<QPushButton *>(button)->click();
        });
        m_window->computation().startOrStopComputation();
        m_window->computation().waitForComputation();
        QVERIFY(dialogShown);
        // OK or BitBtn3 go on to fill row 0 completely; abort leaves row 0 as typed, with 8 and
        // five empty fields.
        if (computed)
            QVERIFY(!row(0).contains(QString()));
        else
            QCOMPARE(row(0), (QStringList{QStringLiteral("8"), QString(), QString(), QString(), QString(), QString()}));
        QVERIFY(m_window->sheetPage().evaluating());
        QVERIFY(!m_window->computation().running());
    }

    void editorButtonWritesThePickedNumbers()
    {
        const QStringList numbers{QStringLiteral("4"), QStringLiteral("17"), QStringLiteral("23"),
                                  QStringLiteral("31"), QStringLiteral("38"), QStringLiteral("44")};
        for (int f = 0; f < 6; ++f)
            child<QLineEdit>(sheet::fieldName(2, f))->setText(numbers[f]);
        // Tipp3Edit opens Form6 for row 2 with its six numbers ticked; unticking 44 frees a place
        // for 2, and BitBtn1 writes the six back sorted.
        QTimer::singleShot(100, this, [&] {
            auto *dialog = m_window->findChild<QDialog *>(QStringLiteral("Form6"));
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Numbers for game 3"));
            // A seventh number is refused: 44 is cleared first, then 2 is taken.
            dialog->findChild<QCheckBox *>(QStringLiteral("CheckBox44"))->click();
            dialog->findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        child<QPushButton>(QStringLiteral("Tipp3Edit"))->click();
        QCOMPARE(row(2), (QStringList{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("17"),
                                      QStringLiteral("23"), QStringLiteral("31"), QStringLiteral("38")}));
    }

    void linkedSpinButtons()
    {
        auto *up3 = child<QSpinBox>(QStringLiteral("UpDown3"));
        auto *up9 = child<QSpinBox>(QStringLiteral("UpDown9"));
        // After a press and release on UpDown3 at its corner, UpDown9's maximum is 2.
        QTest::mousePress(up3, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(up3, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(up9->maximum(), 2);
        auto *up15 = child<QSpinBox>(QStringLiteral("UpDown15"));
        auto *up16 = child<QSpinBox>(QStringLiteral("UpDown16"));
        // After UpDown15 is set to 4 and UpDown16 is pressed, UpDown16's maximum is 2.
        up15->setValue(4);
        QTest::mousePress(up16, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(up16->maximum(), 2);
        // The run limit is UpDown7 times 1000, so 51 gives 51000.
        child<QSpinBox>(QStringLiteral("UpDown7"))->setValue(51);
        QCOMPARE(m_window->parameterPage().runLimit(), 51000);
    }
};

QTEST_MAIN(ComputationTest)
#include "computation_ui_test.moc"

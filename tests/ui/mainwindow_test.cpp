/*
 * Tests the main window from start-up through its draw navigation, number entry, row locking,
 * window scaling, links, hints and status panels. Before each test, init scripts the dialogs,
 * makes a fresh temporary home and writes the five draws of history() to its draw file. A test
 * then calls start(), which builds the window for that home with a fixed today and runs startUp().
 * Controls are found by object name through child<>(), and dialogs are recorded by Dialogs instead
 * of blocking. Cleanup releases the window before the temporary directory.
 */
#include "Colours.h"
#include "Dialogs.h"
#include "LottoZahlen.h"
#include "UiTestSupport.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// The window's today for every test; all draws of history() lie before it, so the newest one is
// the last in the list.
const QDate fixedToday(2026, 1, 10);

} // namespace

class MainWindowTest : public test::WindowTest
{
    Q_OBJECT

private:
    // Sat 13.12., Wed 17.12., Sat 20.12., Mon 22.12.2025, Sat 27.12.2025
    QVector<DrawRecord> history() const
    {
        // Positions 0 to 4 in date order, which the navigator tests expect. Each draw holds six
        // numbers followed by two supplementary ones, shown as "Z:" on the label.
        return {draw(QDate(2025, 12, 13), {1, 2, 3, 4, 5, 6, 7, 8}),
                draw(QDate(2025, 12, 17), {10, 11, 12, 13, 14, 15, 16, 17}),
                draw(QDate(2025, 12, 20), {5, 12, 19, 22, 30, 45, 41, 2}),
                draw(QDate(2025, 12, 22), {20, 21, 22, 23, 24, 25, 26, 27}),
                draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40})};
    }

    // The file init writes; several tests remove it or replace it by a directory of the same name.
    QString drawFile() const { return m_home->filePath(QStringLiteral("ZahlenAU.dat")); }

    void start()
    {
        // Only valid after init, since the options point to m_home.
        StartOptions options = test::startOptions(*m_home, fixedToday);
        m_window = std::make_unique<LottoZahlen>(options);
        m_window->startUp();
    }


    // Rows are counted from 0, and so are the six fields f of a row.
    QLineEdit *field(int row, int f) const { return child<QLineEdit>(sheet::fieldName(row, f).toLatin1().constData()); }

    void typeRow(int row, const QStringList &numbers)
    {
        // numbers.value(f) yields an empty string when the list is short, so missing numbers leave
        // their fields empty.
        for (int f = 0; f < 6; ++f) {
            field(row, f)->clear();
            QTest::keyClicks(field(row, f), numbers.value(f));
        }
    }

    // A synthetic focus-out is sent straight to the field, so the window evaluates the row without
    // a real change of focus and without the window being shown.
    void leave(QLineEdit *edit)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }

    QColor base(QLineEdit *edit) const { return edit->palette().color(QPalette::Base); }

private slots:
    // Runs before each test, so every test starts from the same five-draw file and a clean dialog
    // script.
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(DrawFile(drawFile()).rewrite(history()));
    }

    void cleanup()
    {
        // The window goes first, while the directory it was started on still exists.
        m_window.reset();
        m_home.reset();
    }

    void startShowsTheNewestDraw()
    {
        start();
        // 3+11+19+27+35+43 = 138, the sum shown on Label13.
        QCOMPARE(child<QLabel>("Label35")->text(), QStringLiteral("Sa 27.12.25     3  11  19  27  35  43 Z:8 Z:40"));
        QCOMPARE(child<QLabel>("Label29")->text(), child<QLabel>("Label35")->text());
        QCOMPARE(child<QLabel>("Label13")->text(), QStringLiteral("QS: 138"));
        QCOMPARE(child<QDateEdit>("DateTimePicker1")->date(), QDate(2025, 12, 27));
        // Position 4 is the newest of the five draws.
        QCOMPARE(m_window->drawNavigator().current().position, 4);
        QVERIFY(Dialogs::shown().isEmpty());
    }

    void pagesAndControlsExist()
    {
        start();
        auto *pages = child<QTabWidget>("PageControl1");
        QStringList visible;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i))
                visible << pages->tabText(i);
        QCOMPARE(visible, (QStringList{QStringLiteral("Lottotipp"), QStringLiteral("Berechnung"),
                                       QStringLiteral("Diagramm"), QStringLiteral("Datenbank"),
                                       QStringLiteral("Internet-Optionen")}));
        // TabSheet1 is the page that is current after start-up.
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tessmars Kugelwerk  6 aus 45 Australien"));
        auto *tips = child<QSpinBox>("UpDown8");
        QCOMPARE(tips->minimum(), 1);
        QCOMPARE(tips->maximum(), 12);
        QCOMPARE(tips->value(), 5);
        QVERIFY(m_window->findChild<QLineEdit *>(QStringLiteral("Edit80")));
        QCOMPARE(child<QDateEdit>("DateTimePicker2")->minimumDate(), QDate(1986, 11, 8));
        QCOMPARE(m_window->windows().size(), 5);
    }

    void stepsBackAndForthHonouringWeekdays()
    {
        start();
        m_window->drawNavigator().showPreviousDraw();
        QCOMPARE(m_window->drawNavigator().current().position, 3);
        QVERIFY(child<QLabel>("Label35")->text().startsWith(QStringLiteral("Mo 22.12.25    20")));
        QCOMPARE(child<QDateEdit>("DateTimePicker1")->date(), QDate(2025, 12, 22));

        // Unchecking a weekday makes the navigator skip draws on that day in both directions.
        child<QCheckBox>("CheckBox33")->setChecked(false); // no Mondays
        child<QCheckBox>("CheckBox17")->setChecked(false); // no Wednesdays
        // From Mon 22.12 (3), the previous draw is Sat 20.12 (2); the next step skips Wed 17.12
        // (1) and lands on Sat 13.12 (0).
        m_window->drawNavigator().showPreviousDraw();
        QCOMPARE(m_window->drawNavigator().current().position, 2);
        m_window->drawNavigator().showPreviousDraw();
        QCOMPARE(m_window->drawNavigator().current().position, 0);
        m_window->drawNavigator().showPreviousDraw();
        // At the oldest draw, stepping back stays at 0.
        QCOMPARE(m_window->drawNavigator().current().position, 0);
        m_window->drawNavigator().showNextDraw();
        // Stepping forward skips Mon 22.12 (3), so it goes from 2 to 4 and then stays at the
        // newest.
        QCOMPARE(m_window->drawNavigator().current().position, 2);
        m_window->drawNavigator().showNextDraw();
        QCOMPARE(m_window->drawNavigator().current().position, 4);
        m_window->drawNavigator().showNextDraw();
        QCOMPARE(m_window->drawNavigator().current().position, 4);
    }

    void chosenDateBetweenDrawsTakesTheLater()
    {
        start();
        // 18.12 lies between Wed 17.12 and Sat 20.12; the later draw, at position 2, is taken and
        // the picker is moved to its date.
        child<QDateEdit>("DateTimePicker1")->setDate(QDate(2025, 12, 18));
        m_window->drawNavigator().showDrawOfChosenDate();
        QCOMPARE(m_window->drawNavigator().current().position, 2);
        QCOMPARE(child<QDateEdit>("DateTimePicker1")->date(), QDate(2025, 12, 20));
        QVERIFY(child<QLabel>("Label35")->text().startsWith(QStringLiteral("Sa 20.12.25     5")));
    }

    void missingDrawFileAsksToReadDrawsAndCreatesIt()
    {
        // With no draw file, start() asks for draws to be read first and creates an empty file.
        QFile::remove(drawFile());
        start();
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown().first().contains(QStringLiteral("Lesen Sie zuerst die Daten der Ziehungen ein")));
        QVERIFY(QFile::exists(drawFile()));
        QCOMPARE(QFileInfo(drawFile()).size(), 0);
        // Stepping in an empty history changes nothing and does not fail.
        m_window->drawNavigator().showNextDraw();
        QCOMPARE(m_window->drawNavigator().current().position, 0);
    }

    void unreadableDrawFileShowsItsErrorAndChangesNothing()
    {
        start();
        const CurrentDraw before = m_window->drawNavigator().current();
        QVERIFY(QFile::remove(drawFile()));
        // A directory under the file's name exists but cannot be read as a file.
        QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("ZahlenAU.dat"))); // exists, cannot be read
        // Clearing the log leaves only the dialogs of the following step to count.
        Dialogs::clearShown();
        m_window->drawNavigator().showPreviousDraw();
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown().first().startsWith(QStringLiteral("error:")));
        // The failed read leaves the current draw exactly as before.
        QVERIFY(m_window->drawNavigator().current() == before);
    }

    void inputRuleNormalisesFields()
    {
        start();
        QLineEdit *f = field(0, 0);
        // A leading zero is dropped while typing.
        QTest::keyClicks(f, QStringLiteral("07"));
        QCOMPARE(f->text(), QStringLiteral("7"));
        f->clear();
        // 46 is refused and leaves the field empty; the window's title names 6 aus 45.
        QTest::keyClicks(f, QStringLiteral("46"));
        QCOMPARE(f->text(), QString());
        QTest::keyClicks(f, QStringLiteral("x"));
        QCOMPARE(f->text(), QString());
        // setText also passes through the rule, so "045" becomes "45".
        f->setText(QStringLiteral("045"));
        QCOMPARE(f->text(), QStringLiteral("45"));
    }

    void leavingAFieldSortsAndColoursTheRow()
    {
        start();
        child<QDateEdit>("DateTimePicker1")->setDate(QDate(2025, 12, 20));
        // Position 2 holds 5 12 19 22 30 45 with supplementary numbers 41 and 2.
        m_window->drawNavigator().showDrawOfChosenDate(); // draw 5 12 19 22 30 45, Z 41 and 2
        typeRow(0, {QStringLiteral("44"), QStringLiteral("41"), QStringLiteral("30"), QStringLiteral("19"),
                    QStringLiteral("12"), QStringLiteral("5")});
        typeRow(1, {QStringLiteral("40"), QStringLiteral("3"), QStringLiteral("17"), QStringLiteral("9"),
                    QStringLiteral("25"), QStringLiteral("1")});
        const int soundsBefore = m_window->sheetPage().winSoundCount();
        // Leaving one field of row 1 also sorts and evaluates row 0.
        leave(field(1, 5));

        const QStringList sorted{QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("19"),
                                 QStringLiteral("30"), QStringLiteral("41"), QStringLiteral("44")};
        for (int f = 0; f < 6; ++f)
            QCOMPARE(field(0, f)->text(), sorted[f]);
        // 5, 12, 19 and 30 are drawn numbers and turn green; 41 is a supplementary number and
        // turns yellow; 44 keeps the default base colour.
        QCOMPARE(base(field(0, 0)), QColor(0, 255, 0));
        QCOMPARE(base(field(0, 4)), QColor(Qt::yellow));
        QCOMPARE(base(field(0, 5)), QApplication::palette(field(0, 5)).color(QPalette::Base));
        auto *hits = child<QLabel>("Label22");
        QCOMPARE(hits->text(), QStringLiteral("4 + Z"));
        QCOMPARE(hits->palette().color(QPalette::WindowText), colours::winText(m_window->palette()));
        // 5+12+19+30+41+44 = 151.
        QCOMPARE(child<QLabel>("Label36")->text(), QStringLiteral("151"));
        // One row with four hits and a supplementary number is counted in cell [4][1].
        QCOMPARE(m_window->sheetPage().hitStatistics()[4][1], 1);
        // A single focus-out adds one win sound, although two rows are evaluated.
        QCOMPARE(m_window->sheetPage().winSoundCount(), soundsBefore + 1);
        QCOMPARE(field(1, 0)->text(), QStringLiteral("1"));
        QCOMPARE(field(1, 5)->text(), QStringLiteral("40"));
        // Row 1, sorted to 1 3 9 17 25 40, holds none of the drawn numbers.
        QCOMPARE(child<QLabel>("Label23")->text(), QStringLiteral("0"));

        // An incomplete row is left white with empty labels.
        field(0, 2)->clear();
        // A row with an empty field is incomplete, so its colours, hit label and statistics entry
        // are removed.
        leave(field(0, 2));
        QCOMPARE(base(field(0, 0)), QApplication::palette(field(0, 0)).color(QPalette::Base));
        QCOMPARE(hits->text(), QString());
        QCOMPARE(m_window->sheetPage().hitStatistics()[4][1], 0);
    }

    void clearingKeepsLockedRows()
    {
        start();
        // Rows differ only in their last number, 6 for row 0 up to 17 for row 11.
        for (int r = 0; r < 12; ++r)
            typeRow(r, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                        QStringLiteral("5"), QString::number(6 + r)});
        // Rows are evaluated first, so every row has a sum label to check after clearing.
        m_window->sheetPage().evaluate();
        QTest::mouseClick(child<QLabel>("Label30"), Qt::LeftButton); // lock row 2
        QTest::mouseClick(child<QLabel>("Label33"), Qt::LeftButton); // lock row 5
        QVERIFY(m_window->sheetPage().rowLocked(1));
        QVERIFY(m_window->sheetPage().rowLocked(4));

        // Answering No to the question leaves every row as it is.
        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::No)});
        m_window->sheetPage().askAndClear();
        QCOMPARE(field(0, 0)->text(), QStringLiteral("1"));

        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::Yes)});
        m_window->sheetPage().askAndClear();
        for (int r = 0; r < 12; ++r) {
            const bool locked = r == 1 || r == 4;
            // After Yes, the locked rows 1 and 4 keep their numbers and sums, and every other row
            // is emptied.
            QCOMPARE(field(r, 0)->text().isEmpty(), !locked);
            QCOMPARE(child<QLabel>(sheet::sumLabelName(r).toLatin1().constData())->text().isEmpty(), !locked);
        }
        // Unlocking again lets the next clearing take the row.
        QTest::mouseClick(child<QLabel>("Label30"), Qt::LeftButton);
        // clearUnlockedRows clears without asking, so no answer is scripted.
        m_window->sheetPage().clearUnlockedRows();
        QVERIFY(field(1, 0)->text().isEmpty());
        QVERIFY(!field(4, 0)->text().isEmpty());
    }

    void ticketNumberCancelKeepsTheNumber()
    {
        start();
        QCOMPARE(child<QLabel>("Losnummer")->text(), QStringLiteral("Scheinnummer?"));
        // The scripted answer stands for the text typed into the prompt.
        Dialogs::scriptAnswers({QStringLiteral("123456")});
        m_window->sheetPage().askTicketNumber();
        const QString prefix = m_window->messages().message(12) + QStringLiteral(": ");
        QCOMPARE(child<QLabel>("Losnummer")->text(), prefix + QStringLiteral("123456"));
        // A null answer stands for a cancelled prompt; the number shown before stays.
        Dialogs::scriptAnswers({QVariant()});
        m_window->sheetPage().askTicketNumber();
        QCOMPARE(child<QLabel>("Losnummer")->text(), prefix + QStringLiteral("123456"));
    }

    void doublingTheHeightDoublesTheFont()
    {
        start();
        m_window->resize(900, 600);
        // The window is shown and exposed so that resizes reach the layout.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *pages = child<QTabWidget>("PageControl1");
        const qreal before = pages->font().pointSizeF();
        const int height = m_window->height();
        auto *field = child<QLineEdit>("Edit1");
        const QSize fieldBefore = field->minimumSize();
        // Twice the height in a window wide enough for the doubled pages.
        m_window->resize(2400, height * 2);
        // QTRY_COMPARE waits until the window manager has applied the new height.
        QTRY_COMPARE(m_window->height(), height * 2);
        // The font follows the height; 0.1 pt allows for rounding of the scaled size.
        QVERIFY(qAbs(pages->font().pointSizeF() - before * 2) < 0.1);
        // The controls' sizes double with the font.
        QVERIFY(qAbs(field->minimumWidth() - 2 * fieldBefore.width()) <= 1);
        QVERIFY(qAbs(field->minimumHeight() - 2 * fieldBefore.height()) <= 1);
        // The width alone changes nothing.
        m_window->resize(2200, height * 2);
        QTRY_COMPARE(m_window->width(), 2200);
        QVERIFY(qAbs(pages->font().pointSizeF() - before * 2) < 0.1);
        QVERIFY(qAbs(field->minimumWidth() - 2 * fieldBefore.width()) <= 1);
        // Narrower than the doubled pages need, the window keeps the width they need: nothing is cut.
        m_window->resize(900, height * 2);
        // The width cannot reach 900, so the test waits a little instead of waiting for a value.
        QTest::qWait(20);
        // The window stays at least as wide as its layout's minimum, so no page is cut.
        QVERIFY(m_window->width() >= m_window->layout()->totalMinimumSize().width());
        QVERIFY(qAbs(pages->font().pointSizeF() - before * 2) < 0.1);
    }

    void linksOpenInTheBrowser()
    {
        start();
        Dialogs::clearShown();
        // Dialogs records the address as "open url:" instead of starting a browser.
        QTest::mouseClick(child<QLabel>("Label43"), Qt::LeftButton);
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown().first().startsWith(QStringLiteral("open url:")));
        // A link to the shop opens its partner address instead of the caption.
        QTest::mouseClick(child<QLabel>("Label56"), Qt::LeftButton);
        QCOMPARE(Dialogs::shown().size(), 2);
        // The shop link's address carries the parameters ref= and tnb=.
        QVERIFY(Dialogs::shown().last().contains(QStringLiteral("ref=")));
        QVERIFY(Dialogs::shown().last().contains(QStringLiteral("tnb=")));
    }

    void hintsShowInTheStatusBar()
    {
        start();
        // Each of these controls must have a hint, and an Enter event on it copies that hint to
        // status panel 1.
        for (const char *name : {"Label28", "SpeedButton6", "BitBtn4", "CheckBox4", "Edit85"}) {
            auto *w = child<QWidget>(name);
            QVERIFY2(!w->toolTip().isEmpty(), name);
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(w, &enter);
            QCOMPARE(m_window->statusText(1), w->toolTip());
        }
    }

    // Panel 0 shares the bar's width with panel 1: a whole message of the program fits in a
    // window of normal width, and its hint is always the whole text. Only a text longer than
    // the panel ends in "…".
    void statusPanel0ShowsWholeMessages()
    {
        start();
        m_window->resize(1100, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QLabel *panel = m_window->context().statusPanel(0);
        QCOMPARE(panel->property("statusPanel").toInt(), 0);
        // 150 pixels is the least width the panel must have in a window 1100 pixels wide.
        QVERIFY(panel->width() >= 150);

        const QString message = QStringLiteral("Es wurden keine Ziehungen empfangen. Die bisherige Datei bleibt.");
        m_window->context().setStatusText(0, message);
        QCOMPARE(panel->text(), message);
        QCOMPARE(panel->toolTip(), message);
        QCOMPARE(m_window->statusText(0), message);

        // Six copies of the message are more than the panel can show.
        const QString tooLong = message.repeated(6);
        m_window->context().setStatusText(0, tooLong);
        // statusText keeps the whole text, and only the panel's label is shortened.
        QCOMPARE(m_window->statusText(0), tooLong);
        QCOMPARE(panel->toolTip(), tooLong);
        // U+2026 is the ellipsis; what comes before it is the start of the text, and it fits into
        // the panel's contents.
        QVERIFY(panel->text().endsWith(QChar(0x2026)));
        QVERIFY(tooLong.startsWith(panel->text().chopped(1)));
        QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width());

        // Wider, the panel shows more of it.
        const int shownBefore = int(panel->text().size());
        m_window->resize(1600, 700);
        // QTRY_VERIFY waits until the resize has been applied and the text cut again for the wider
        // panel.
        QTRY_VERIFY(panel->text().size() > shownBefore);

        m_window->context().setStatusText(0, QString());
        // An empty text also removes the hint.
        QVERIFY(panel->toolTip().isEmpty());
    }
};

// QTEST_MAIN creates the application that the widgets need, and the moc include provides the
// Q_OBJECT code of this test class.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"

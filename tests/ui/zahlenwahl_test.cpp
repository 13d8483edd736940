// The number-pool dialog and the single-tip editor, offscreen. A modal run is driven by a
// single-shot timer that works the controls while exec() runs.

#include "Dialogs.h"
#include "Zahlenwahl.h"

#include "generation/CandidatePool.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>

using namespace zahlora;

Q_DECLARE_METATYPE(zahlora::NumberList)
Q_DECLARE_METATYPE(zahlora::PoolDialogChoice)

namespace {

QPushButton *button(const Zahlenwahl &d, const char *name)
{
    return d.findChild<QPushButton *>(QLatin1String(name));
}

QString statusLine(const Zahlenwahl &d)
{
    return d.findChild<QStatusBar *>(QStringLiteral("StatusBar1"))->currentMessage();
}

QString weightText(int number, const QString &weight)
{
    return QStringLiteral("Die Zahl %1 geht mit der Gewichtung %2 in die Berechnung ein").arg(number).arg(weight);
}

// A click inside the box's indicator, so that it toggles.
void leftClick(QCheckBox *b)
{
    // QTest::mouseClick sends a press and a release at the same point, four pixels from the left
    // edge at half height.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

void rightClick(QCheckBox *b)
{
    // The test data expects a right-button click on a checked box to lower its weight without
    // toggling it, and to change nothing on an unchecked box.
    QTest::mouseClick(b, Qt::RightButton, {}, QPoint(4, b->height() / 2));
}

// The colour a box fills its background with: the role it paints, which must carry the mark.
QColor filled(const QCheckBox *b)
{
    // A box that does not fill its background gives an invalid QColor, which equals no real
    // colour, so isYellow and hasInfoColour fail for it even when its palette carries the colour.
    return b->autoFillBackground() ? b->palette().color(b->backgroundRole()) : QColor();
}

// Every named button lies wholly inside the dialog as it is shown, and the dialog fits a
// 1280x800 screen: nothing needs scrolling.
void buttonsShowWhole(const QDialog &d, std::initializer_list<const char *> names)
{
    // Only the frame size is checked against 1280x800; the dialog's position on the screen is not
    // checked.
    QVERIFY(d.frameGeometry().width() <= 1280 && d.frameGeometry().height() <= 800);
    for (const char *name : names) {
        const QWidget *b = d.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(b && b->isVisible(), name);
        // mapTo turns the button's top-left corner into dialog coordinates, so the rectangle
        // compared is the button's area within the dialog; a button cut at any edge fails with its
        // own name as the message.
        QVERIFY2(d.rect().contains(QRect(b->mapTo(&d, QPoint(0, 0)), b->size())), name);
    }
}

bool isYellow(const QCheckBox *b)
{
    // Both the Window role and the role the box actually paints must be yellow; a box whose Window
    // colour changes while it paints another role does not count.
    return b->palette().color(QPalette::Window) == QColor(Qt::yellow) && filled(b) == QColor(Qt::yellow);
}

bool hasInfoColour(const Zahlenwahl &d, const QCheckBox *b)
{
    // Unmarked boxes are expected to carry the dialog's ToolTipBase colour in both the Window role
    // and the painted role, in pool mode and in the editor alike.
    const QColor info = d.palette().color(QPalette::ToolTipBase);
    return b->palette().color(QPalette::Window) == info && filled(b) == info;
}

QList<int> checkedNumbers(const Zahlenwahl &d)
{
    // Numbers are collected from 1 up to 45, so the list is always ascending and can be compared
    // directly with sorted expectations.
    QList<int> numbers;
    for (int n = 1; n <= 45; ++n)
        if (d.box(n)->isChecked())
            numbers.append(n);
    return numbers;
}

// Runs `action` once the modal dialog is up. Should the action stop early (a failed check),
// the dialog is closed anyway so that exec() returns.
void whileModal(Zahlenwahl &d, std::function<void()> action)
{
    // With a zero delay and d as the context object, the lambda runs on the first pass of the
    // event loop, which is the one exec() starts inside showPool or TippEdit; it is dropped if d
    // is destroyed first. The action is captured by value because whileModal returns long before
    // the lambda runs.
    QTimer::singleShot(0, &d, [&d, action] {
        if (!d.isVisible()) {
            QFAIL("the dialog is not shown modally");
            return;
        }
        // A failed QVERIFY or QCOMPARE inside the action returns from the action only, so the
        // check that follows still runs and closes the dialog.
        action();
        // An action that has already closed the dialog through OK, Escape or close() leaves it
        // hidden, so reject() is skipped.
        if (d.isVisible())
            d.reject();
    });
}

QList<QByteArray> fileLines(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty list, which fails any size check that follows.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Splitting on LF leaves the CR at the end of each line and adds an empty last element after a
    // final newline: "3\r\n\r\n" gives {"3\r", "\r", ""}.
    QList<QByteArray> lines = f.readAll().split('\n');
    return lines;
}

NumberList listOf(std::initializer_list<std::tuple<int, bool, const char *>> boxes)
{
    // Each triple is number, checked and weight text; an empty initializer list gives an unchanged
    // default NumberList, and "" gives an empty weight.
    NumberList list;
    for (const auto &[n, on, weight] : boxes)
        list.set(n, on, QLatin1String(weight));
    return list;
}

} // namespace

// The same Zahlenwahl dialog is tested in pool mode through showPool and in tip-editor mode
// through TippEdit, each time both before and after the mode ends.
class ZahlenwahlTest : public QObject
{
    Q_OBJECT

private slots:
    // For the whole run, Dialogs answers file choosers from scriptAnswers and records what would
    // have been shown in shown(), so no modal chooser or message box blocks the tests.
    void initTestCase() { Dialogs::setScripted(true); }

    void init()
    {
        // Before each test function the scripted answers and the record are emptied, so counts of
        // shown() start from zero.
        Dialogs::scriptAnswers({});
        Dialogs::clearShown();
    }

    void hasTheDesignedControls()
    {
        Zahlenwahl d;
        QCOMPARE(d.objectName(), QStringLiteral("Form6"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Welche Zahlen für die Berechnung"));
        for (int n = 1; n <= 45; ++n) {
            QCOMPARE(d.box(n)->objectName(), QStringLiteral("CheckBox%1").arg(n));
            QCOMPARE(d.box(n)->text(), QString::number(n));
            QVERIFY(d.weight(n).isEmpty());
            QVERIFY(hasInfoColour(d, d.box(n)));
        }
        auto *timer = d.findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 25);
        // Timer1 exists with its 25 ms interval but runs only after "Zufall" is pressed.
        QVERIFY(!timer->isActive());
        QVERIFY(button(d, "BitBtn1")->isDefault());
        // The dialog is not shown, so isVisible is false for every child; isHidden tells a button
        // hidden on purpose (BitBtn4) from one left visible (BitBtn3) in the default pool layout.
        QVERIFY(button(d, "BitBtn4")->isHidden());
        QVERIFY(!button(d, "BitBtn3")->isHidden());
    }

    // A click toggles the box and then changes its weight; a right-button release lowers the
    // weight of a checked box without toggling it.
    void clicksChangeTheWeight_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("clicks"); // L = left click, R = right click
        QTest::addColumn<bool>("checkedAfter");
        QTest::addColumn<QString>("weightAfter");

        // A left click that checks the box adds one to a weight above zero and otherwise sets 1:
        // "3" becomes "4", while "0", "x" and an empty weight become "1". A left click that
        // unchecks keeps the weight, so "LL" on a checked box at "3" ends checked at "4".
        QTest::newRow("fresh box, left: checked with weight 1") << false << QString() << "L" << true << "1";
        QTest::newRow("left checks and raises") << false << "3"
                                                << "L" << true << "4";
        QTest::newRow("weight 0, left") << false << "0"
                                        << "L" << true << "1";
        QTest::newRow("not a number, left") << false << "x"
                                            << "L" << true << "1";
        QTest::newRow("left unchecks, keeps the weight") << true << "3"
                                                         << "L" << false << "3";
        QTest::newRow("unchecked and checked again adds one") << true << "3"
                                                              << "LL" << true << "4";
        // A right click lowers the weight of a checked box by one; reaching 0 also unchecks the
        // box, and a weight that is no number goes straight to unchecked at "0". In "RL", 1 drops
        // to unchecked 0, and the left click then checks the box again at 1.
        QTest::newRow("right lowers") << true << "4"
                                      << "R" << true << "3";
        QTest::newRow("right at weight 1 unchecks at 0") << true << "1"
                                                         << "R" << false << "0";
        QTest::newRow("right at 1, then left: weight 1") << true << "1"
                                                         << "RL" << true << "1";
        QTest::newRow("right on an unchecked box changes nothing") << false << "2"
                                                                   << "R" << false << "2";
        QTest::newRow("right on a weight that is no number") << true << ""
                                                             << "R" << false << "0";
        // "9999" is the top weight: a left click that checks the box leaves it there instead of
        // raising it.
        QTest::newRow("the largest weight stays") << false << "9999"
                                                  << "L" << true << "9999";
    }

    void clicksChangeTheWeight()
    {
        QFETCH(bool, checked);
        QFETCH(QString, weight);
        QFETCH(QString, clicks);
        QFETCH(bool, checkedAfter);
        QFETCH(QString, weightAfter);

        Zahlenwahl d;
        NumberList list;
        // Only box 12 is given a state before the dialog is shown; the clicks need a visible
        // widget to land on.
        list.set(12, checked, weight);
        d.setNumberList(list);
        d.show();
        QCheckBox *b = d.box(12);
        for (QChar c : clicks)
            c == QLatin1Char('L') ? leftClick(b) : rightClick(b);

        QCOMPARE(b->isChecked(), checkedAfter);
        // The new weight must agree in four places at once: the dialog's accessor, the list it
        // hands out, the box's tooltip and the status line.
        QCOMPARE(d.weight(12), weightAfter);
        QCOMPARE(d.numberList().weight(12), weightAfter);
        QCOMPARE(b->toolTip(), weightAfter);
        QCOMPARE(statusLine(d), weightText(12, weightAfter));
        // No other box was touched.
        QCOMPARE(checkedNumbers(d), checkedAfter ? QList<int>{12} : QList<int>{});
    }

    void mouseOverABoxShowsItsWeight()
    {
        Zahlenwahl d;
        d.setNumberList(listOf({{33, false, "7"}}));
        d.show();
        // A plain mouse move with no button held is enough to put the box's weight on the status
        // line; the box stays unchecked and its weight stays the same.
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), d.box(33)->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(d.box(33), &move);
        QCOMPARE(statusLine(d), weightText(33, QStringLiteral("7")));
        QVERIFY(!d.box(33)->isChecked());
        QCOMPARE(d.weight(33), QStringLiteral("7"));
    }

    void showPoolReturnsTheChoice_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<PoolDialogChoice>("choice");
        // Each way of ending pool mode maps to one choice: the default button BitBtn1 or Enter
        // keep the edits, BitBtn3 asks for a computation, and BitBtn2, Escape or closing the
        // window cancel.
        QTest::newRow("OK") << "BitBtn1" << PoolDialogChoice::Keep;
        QTest::newRow("Enter") << "enter" << PoolDialogChoice::Keep;
        QTest::newRow("Rechnen") << "BitBtn3" << PoolDialogChoice::Compute;
        QTest::newRow("abort") << "BitBtn2" << PoolDialogChoice::Cancel;
        QTest::newRow("Escape") << "escape" << PoolDialogChoice::Cancel;
        QTest::newRow("window closed") << "close" << PoolDialogChoice::Cancel;
    }

    void showPoolReturnsTheChoice()
    {
        QFETCH(QString, how);
        QFETCH(PoolDialogChoice, choice);

        CandidatePool pool;
        // Pool entries: 3 with 2, 20 with 5 and 45 with 1; these come back as the weights of the
        // checked boxes.
        pool.add(3, 2);
        pool.add(20, 5);
        pool.add(45, 1);
        const NumberList shown = pool.toNumberList();

        Zahlenwahl d;
        // Left-overs of an earlier use do not show.
        d.setNumberList(listOf({{1, true, "9"}}));
        // showPool has to replace this title with its own; the action checks for that.
        d.setWindowTitle(QStringLiteral("Zahlen für Berechnung wählen"));

        // This flag proves the action really ran; the checks after showPool rely on its clicks.
        bool checkedInside = false;
        whileModal(d, [&] {
            QCOMPARE(d.windowTitle(), QStringLiteral("Welche Zahlen für die Berechnung"));
            QVERIFY(button(d, "BitBtn3")->isVisible());
            // "&Rechnen" lies on top of OK.
            QCOMPARE(button(d, "BitBtn3")->geometry(), button(d, "BitBtn1")->geometry());
            // childAt at OK's centre returns BitBtn3, so BitBtn3 lies above BitBtn1 and takes
            // clicks at that spot.
            QCOMPARE(d.childAt(button(d, "BitBtn1")->geometry().center()), button(d, "BitBtn3"));
            QVERIFY(!button(d, "BitBtn4")->isVisible());
            buttonsShowWhole(d, {"SpeedButton1", "SpeedButton2", "BitBtn3", "BitBtn2"});
            QCOMPARE(checkedNumbers(d), (QList<int>{3, 20, 45}));
            QCOMPARE(d.weight(20), QStringLiteral("5"));
            // Box 1 had been checked with weight "9"; showing the pool replaces the whole list, so
            // 1, which is not in the pool, now shows "0".
            QCOMPARE(d.weight(1), QStringLiteral("0"));
            // The user changes the pool: 20 goes, 7 comes in.
            leftClick(d.box(20));
            leftClick(d.box(7));
            checkedInside = true;
            // The keys go to box 7; the check box does not use Return or Escape, so the dialog
            // handles them: Return presses the default button BitBtn1, and Escape rejects.
            if (how == QLatin1String("enter"))
                QTest::keyClick(d.box(7), Qt::Key_Return);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(d.box(7), Qt::Key_Escape);
            else if (how == QLatin1String("close"))
                d.close();
            else
                button(d, how.toLatin1().constData())->click();
        });
        // showPool blocks in exec() until the action ends the dialog, and only then returns the
        // answer.
        const PoolDialogAnswer answer = d.showPool(shown);

        QVERIFY(checkedInside);
        QCOMPARE(answer.choice, choice);
        // Whatever the choice, even Cancel, the answer carries the edited list: 20 unchecked but
        // keeping "5", and 7 raised from "0" to "1" by its checking click.
        NumberList expected = shown;
        expected.set(20, false, QStringLiteral("5"));
        expected.set(7, true, QStringLiteral("1"));
        QCOMPARE(answer.list, expected);
        QVERIFY(!d.isVisible());
    }

    // Saving a pool in which 7 has three entries and 8 none; a checked box without a weight is
    // saved, and from then on shown, with weight 1.
    void saveWritesOneLinePerNumber()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CandidatePool pool;
        pool.add(7, 3);
        pool.add(30, 1);
        NumberList shown = pool.toNumberList();
        // Box 9 is checked with no weight, so the save has to write 1 for it.
        shown.set(9, true, QString());

        Zahlenwahl d;
        // The fixed clock and the folder make up the suggested name, folder plus 20240315.tlw,
        // which appears in the recorded save chooser.
        d.setClock([] { return QDate(2024, 3, 15); });
        d.setFolder(dir.path());
        // The name is given without an extension: ".tlw" is added.
        Dialogs::scriptAnswers({dir.filePath(QStringLiteral("liste"))});
        whileModal(d, [&] {
            button(d, "SpeedButton1")->click();
            button(d, "BitBtn1")->click();
        });
        d.showPool(shown);

        QCOMPARE(Dialogs::shown(), QStringList{QStringLiteral("save: Speichern der Liste | ") +
                                               dir.filePath(QStringLiteral("20240315.tlw"))});
        // The scripted answer "liste" got its extension, so the file is looked for as liste.tlw.
        const QList<QByteArray> lines = fileLines(dir.filePath(QStringLiteral("liste.tlw")));
        QCOMPARE(lines.size(), 46); // 45 lines, each ended by CR LF
        QVERIFY(lines.last().isEmpty());
        for (int i = 0; i < 45; ++i)
            QVERIFY2(lines[i].endsWith('\r'), qPrintable(QStringLiteral("line %1").arg(i + 1)));
        // Index i holds number i+1: 7 saved with 3, 8 and 1 empty because they are not in the
        // pool, 9 saved with 1 and 30 with 1.
        QCOMPARE(lines[6], QByteArray("3\r"));
        QCOMPARE(lines[7], QByteArray("\r"));
        QCOMPARE(lines[8], QByteArray("1\r"));
        QCOMPARE(lines[29], QByteArray("1\r"));
        QCOMPARE(lines[0], QByteArray("\r"));
        // Writing the file also put weight 1 into box 9 in the dialog.
        QCOMPARE(d.weight(9), QStringLiteral("1"));
    }

    void saveCancelledWritesNothing()
    {
        QTemporaryDir dir;
        Zahlenwahl d;
        d.setFolder(dir.path());
        d.setNumberList(listOf({{9, true, ""}}));
        // An invalid QVariant is the scripted "cancel" of the chooser: nothing is written, and box
        // 9 keeps its empty weight.
        Dialogs::scriptAnswers({QVariant()});
        button(d, "SpeedButton1")->click();
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(d.weight(9).isEmpty());
    }

    void saveToAFolderThatIsNoneGivesAnError()
    {
        QTemporaryDir dir;
        Zahlenwahl d;
        d.setNumberList(listOf({{9, true, "2"}}));
        // The folder "fehlt" does not exist, so the write fails after the chooser has answered.
        Dialogs::scriptAnswers({dir.filePath(QStringLiteral("fehlt/liste.tlw"))});
        button(d, "SpeedButton1")->click();
        // Two records: the save chooser first, then an error message that names the file.
        QCOMPARE(Dialogs::shown().size(), 2);
        QVERIFY(Dialogs::shown().at(1).startsWith(QStringLiteral("error: ")));
        QVERIFY(Dialogs::shown().at(1).contains(QStringLiteral("liste.tlw")));
    }

    void loadSetsTheBoxes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<NumberList>("expected");

        QByteArray full;
        NumberList fullList;
        for (int n = 1; n <= 45; ++n) {
            // Worked lines: 1 gives 1%3+1 = "2", 10 gives "5", 11 is empty and 12 is "0". An empty
            // line loads as unchecked with weight "1", and any text, "0" included, loads as
            // checked with that text.
            const QByteArray line = n == 10 ? "5" : n == 11 ? "" : n == 12 ? "0" : QByteArray::number(n % 3 + 1);
            full += line + "\r\n";
            fullList.set(n, !line.isEmpty(), line.isEmpty() ? QStringLiteral("1") : QString::fromLatin1(line));
        }
        QTest::newRow("45 lines; 10 holds 5, 11 is empty") << full << fullList;

        QByteArray twenty;
        NumberList twentyList;
        // Only the first 20 numbers get a line; 21 to 45 are missing and load as unchecked with
        // weight 1.
        for (int n = 1; n <= 45; ++n) {
            if (n <= 20)
                twenty += "3\r\n";
            twentyList.set(n, n <= 20, n <= 20 ? QStringLiteral("3") : QStringLiteral("1"));
        }
        QTest::newRow("20 lines") << twenty << twentyList;

        QTest::newRow("empty file") << QByteArray() << listOf({});
    }

    void loadSetsTheBoxes()
    {
        QFETCH(QByteArray, file);
        QFETCH(NumberList, expected);
        // Every number whose expected weight is empty becomes unchecked with "1", so a missing
        // line counts like an empty one, and the empty file sets all 45 boxes that way.
        for (int n = 1; n <= 45; ++n)
            if (expected.weight(n).isEmpty())
                expected.set(n, false, QStringLiteral("1"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("werte.tlw"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();

        Zahlenwahl d;
        d.setClock([] { return QDate(2025, 12, 1); });
        NumberList before;
        // All 45 boxes start checked at "7", so any box the load skipped would show up in the
        // comparison.
        for (int n = 1; n <= 45; ++n)
            before.set(n, true, QStringLiteral("7"));
        d.setNumberList(before);
        Dialogs::scriptAnswers({path});
        button(d, "SpeedButton2")->click();

        // No folder was set, so the open chooser suggests only the dated file name, 20251201.tlw.
        QCOMPARE(Dialogs::shown(), QStringList{QStringLiteral("open: Laden der Liste | 20251201.tlw")});
        QCOMPARE(d.numberList(), expected);
        QCOMPARE(d.box(10)->toolTip(), expected.weight(10));
    }

    // A file that is no number list, or no file at all, is reported and changes no box.
    void loadOfABadFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("a word") << QByteArray("1\r\n2\r\n3\r\nabc\r\n") << "line 4";
        QTest::newRow("46 lines") << QByteArray("1\r\n").repeated(46) << "line 46";
        // The length 6 is needed because the byte array constructor would otherwise stop at the
        // first NUL.
        QTest::newRow("binary") << QByteArray("1\r\n\0\0\x01", 6) << "binary";
        QTest::newRow("no file") << QByteArray() << "Cannot open";
    }

    void loadOfABadFileChangesNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("werte.tlw"));
        // An empty byte array means no file is written at all, so the path points to nothing.
        if (!file.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        Zahlenwahl d;
        const NumberList before = listOf({{4, true, "2"}, {5, false, "3"}});
        d.setNumberList(before);
        Dialogs::scriptAnswers({path});
        button(d, "SpeedButton2")->click();

        QCOMPARE(d.numberList(), before);
        // Two records, the open chooser and the error message; the list stays exactly as it was.
        QCOMPARE(Dialogs::shown().size(), 2);
        QVERIFY2(Dialogs::shown().at(1).startsWith(QStringLiteral("error: ")), qPrintable(Dialogs::shown().at(1)));
        QVERIFY2(Dialogs::shown().at(1).contains(message), qPrintable(Dialogs::shown().at(1)));
    }

    void loadCancelledChangesNothing()
    {
        Zahlenwahl d;
        const NumberList before = listOf({{4, true, "2"}});
        d.setNumberList(before);
        Dialogs::scriptAnswers({QVariant()});
        button(d, "SpeedButton2")->click();
        QCOMPARE(d.numberList(), before);
        // A cancelled chooser leaves only its own record, with no error after it.
        QCOMPARE(Dialogs::shown().size(), 1);
    }

    // Row 3 holding 4 17 23 31 38 44: the editor opens with those boxes checked and yellow. A
    // seventh number is refused with a word (the box stays unchecked, its weight unchanged);
    // once 44 is cleared, 2 is taken, and OK gives 2 4 17 23 31 38.
    void editorMarksTheRowAndReturnsTheCheckedNumbers()
    {
        Zahlenwahl d;
        // Box 1 checked at "4", 17 unchecked at "5" and 2 unchecked at "2": the editor shows only
        // the row as checked and leaves these weights alone.
        d.setNumberList(listOf({{1, true, "4"}, {17, false, "5"}, {2, false, "2"}}));
        whileModal(d, [&] {
            // TippEdit's index counts from zero, so index 2 is titled "3. Tipp".
            QCOMPARE(d.windowTitle(), QStringLiteral("Zahlen für 3. Tipp"));
            QVERIFY(!button(d, "BitBtn3")->isVisible());
            QVERIFY(button(d, "BitBtn1")->isVisible());
            QVERIFY(button(d, "BitBtn4")->isVisible());
            buttonsShowWhole(d, {"SpeedButton1", "SpeedButton2", "BitBtn4", "BitBtn1", "BitBtn2"});
            const QList<int> row{4, 17, 23, 31, 38, 44};
            QCOMPARE(checkedNumbers(d), row);
            for (int n = 1; n <= 45; ++n)
                QVERIFY2(row.contains(n) ? isYellow(d.box(n)) : hasInfoColour(d, d.box(n)),
                         qPrintable(QString::number(n)));
            // With six boxes checked, the seventh click is refused: 2 stays unchecked, keeps "2",
            // and the status line explains why.
            leftClick(d.box(2));
            QVERIFY(!d.box(2)->isChecked());
            QCOMPARE(d.weight(2), QStringLiteral("2"));
            QCOMPARE(statusLine(d), QStringLiteral("Ein Tipp hat sechs Zahlen: heben Sie zuerst eine andere Wahl auf."));
            // Clearing 44 frees a place; checking 2 then raises its weight from 2 to 3.
            leftClick(d.box(44));
            leftClick(d.box(2));
            QVERIFY(d.box(2)->isChecked());
            button(d, "BitBtn1")->click();
        });
        const auto picked = d.TippEdit(2, {QStringLiteral("4"), QStringLiteral("17"), QStringLiteral("23"),
                                           QStringLiteral("31"), QStringLiteral("38"), QStringLiteral("44")});

        QVERIFY(picked.has_value());
        // The editor returns the checked numbers in ascending order, not in the order they were
        // clicked.
        QCOMPARE(*picked, (QList<int>{2, 4, 17, 23, 31, 38}));
        // After TippEdit returns, pool mode is back: its title, BitBtn3 shown, BitBtn4 hidden and
        // every box in the info colour.
        QCOMPARE(d.windowTitle(), QStringLiteral("Zahlen für Berechnung wählen"));
        QVERIFY(!button(d, "BitBtn3")->isHidden());
        QVERIFY(button(d, "BitBtn4")->isHidden());
        for (int n = 1; n <= 45; ++n)
            QVERIFY(hasInfoColour(d, d.box(n)));
        // The editor leaves the weights; only the click raised that of 2.
        QCOMPARE(d.weight(17), QStringLiteral("5"));
        QCOMPARE(d.weight(1), QStringLiteral("4"));
        QCOMPARE(d.weight(2), QStringLiteral("3"));
    }

    // A row whose third field is empty marks only its first two numbers; with three boxes
    // checked on OK the editor gives three numbers, without OK none.
    void editorStopsMarkingAtAnEmptyField_data()
    {
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK") << "BitBtn1" << true;
        QTest::newRow("abort") << "BitBtn2" << false;
        QTest::newRow("window closed") << "close" << false;
    }

    void editorStopsMarkingAtAnEmptyField()
    {
        QFETCH(QString, close);
        QFETCH(bool, accepted);

        Zahlenwahl d;
        whileModal(d, [&] {
            // Index 11 is titled "12. Tipp"; marking stops at the empty third field, so 20, 30 and
            // 40 stay unchecked and not yellow even though they follow it.
            QCOMPARE(d.windowTitle(), QStringLiteral("Zahlen für 12. Tipp"));
            QCOMPARE(checkedNumbers(d), (QList<int>{5, 9}));
            QVERIFY(isYellow(d.box(5)) && isYellow(d.box(9)) && !isYellow(d.box(20)));
            leftClick(d.box(12));
            if (close == QLatin1String("close"))
                d.close();
            else
                button(d, close.toLatin1().constData())->click();
        });
        const auto picked = d.TippEdit(11, {QStringLiteral("5"), QStringLiteral("9"), QString(), QStringLiteral("20"),
                                            QStringLiteral("30"), QStringLiteral("40")});

        // OK gives the three checked numbers; abort and closing the window both give no value.
        QCOMPARE(picked.has_value(), accepted);
        if (accepted)
            QCOMPARE(*picked, (QList<int>{5, 9, 12}));
        QCOMPARE(d.windowTitle(), QStringLiteral("Zahlen für Berechnung wählen"));
        QVERIFY(!button(d, "BitBtn3")->isHidden());
        QVERIFY(button(d, "BitBtn4")->isHidden());
    }

    // Seven presses of "&Zufall": one starts, five freeze the first five picks, the seventh
    // stops with the sixth. Ticks of Timer1 are run by hand between the presses.
    void animationPicksSixNumbers()
    {
        const QList<int> first = runAnimation(20240315u);
        QCOMPARE(first.size(), 6);
        QCOMPARE(std::set<int>(first.begin(), first.end()).size(), size_t(6));
        for (int n : first)
            QVERIFY(n >= 1 && n <= 45);
        QVERIFY(std::is_sorted(first.begin(), first.end()));
        // The same seed gives the same numbers.
        QCOMPARE(runAnimation(20240315u), first);
    }

    void closingStopsTheAnimation()
    {
        // Here the real Timer1 runs, so QTRY_COMPARE keeps the event loop going until the ticks
        // have updated the button text.
        Random random(7);
        Zahlenwahl d;
        d.setRandom(&random);
        auto *timer = d.findChild<QTimer *>(QStringLiteral("Timer1"));
        whileModal(d, [&] {
            QPushButton *zufall = button(d, "BitBtn4");
            // Here Timer1 itself ticks.
            zufall->click();
            QTRY_COMPARE(zufall->text(), QStringLiteral("1 Stopp"));
            // Once the first tick has come, six boxes are checked even though none is frozen yet.
            QCOMPARE(checkedNumbers(d).size(), 6);
            zufall->click();
            QTRY_COMPARE(zufall->text(), QStringLiteral("2 Stopp"));
            QVERIFY(timer->isActive());
            button(d, "BitBtn2")->click();
        });
        // Aborting while the animation runs gives no value; afterwards the timer is stopped, the
        // button reads "Zufall" again and losgeht is back at 1.
        QVERIFY(!d.TippEdit(0, {}).has_value());
        QVERIFY(!timer->isActive());
        QCOMPARE(button(d, "BitBtn4")->text(), QStringLiteral("Zufall"));
        QCOMPARE(d.losgeht(), 1);
    }

private:
    QList<int> runAnimation(quint32 seed)
    {
        Random random(seed);
        Zahlenwahl d;
        d.setRandom(&random);
        auto *timer = d.findChild<QTimer *>(QStringLiteral("Timer1"));
        QList<int> shownAtStop;
        whileModal(d, [&] {
            QPushButton *zufall = button(d, "BitBtn4");
            QVERIFY(zufall->isVisible());
            // Right after the start the timer is active, yet no box is checked: the picks appear
            // only on a tick.
            zufall->click(); // 1: start
            QVERIFY(timer->isActive());
            QVERIFY(checkedNumbers(d).isEmpty());
            QList<int> before;
            for (int press = 2; press <= 7; ++press) {
                const quint32 seedBefore = random.seed();
                // The action never returns to the event loop, so the active Timer1 cannot fire in
                // between; the manual call gives each step exactly one tick.
                d.Timer1Timer();
                // The tick must draw from the Random passed to setRandom, so its seed moves on;
                // this is also what makes the results repeat for a given seed.
                QVERIFY(random.seed() != seedBefore); // drawn from the program's generator
                // losgeht counts the presses so far. At press 4 it is 3, the button reads "3
                // Stopp", and the first two picks must match those of the step before.
                const int losgeht = press - 1;
                QCOMPARE(zufall->text(), QStringLiteral("%1 Stopp").arg(losgeht));
                const QList<int> picks = d.tippreihe();
                QCOMPARE(picks.size(), 6);
                QCOMPARE(std::set<int>(picks.begin(), picks.end()).size(), size_t(6));
                // The frozen picks stay.
                QCOMPARE(picks.mid(0, losgeht - 1), before.mid(0, losgeht - 1));
                QList<int> sorted = picks;
                std::sort(sorted.begin(), sorted.end());
                // tippreihe lists the picks in the order they were drawn, while the boxes are read
                // in ascending order, so the picks are sorted before comparing.
                QCOMPARE(checkedNumbers(d), sorted);
                for (int n : picks)
                    QVERIFY(isYellow(d.box(n)));
                before = picks;
                // This click freezes one more pick; the seventh press, made in the last step,
                // stops the animation with the sixth.
                zufall->click();
            }
            QVERIFY(!timer->isActive());
            QCOMPARE(zufall->text(), QStringLiteral("Zufall"));
            QCOMPARE(d.losgeht(), 1);
            shownAtStop = checkedNumbers(d);
            button(d, "BitBtn1")->click();
        });
        // A missing or different result gives an empty list, so the caller's size check fails
        // instead of reading a value that is not there.
        const auto picked = d.TippEdit(0, {});
        if (!picked)
            return {};
        if (*picked != shownAtStop)
            return {};
        return *picked;
    }
};

QTEST_MAIN(ZahlenwahlTest)
#include "zahlenwahl_test.moc"

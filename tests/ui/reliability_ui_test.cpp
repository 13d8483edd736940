// The window loses nothing and shows nothing wrongly: damaged settings, tip files that cannot be
// read, seeds set during a run, the statistics window's reach, the end of the tip search, the
// evaluation on leaving a field, failed language changes and the status-bar hints.

#include "Dialogs.h"
#include "LottoZahlen.h"
#include "UiTestSupport.h"

#include "generation/LuckyNumber.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "sheet/TipSheet.h"
#include "statistics/TipSearch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// Truncates or creates the file and writes the bytes. A failed open makes QVERIFY record a failure
// and return from this helper, so nothing is written and the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the whole file, or an empty array when it cannot be opened. Two readings of a missing
// file therefore compare equal.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ReliabilityUiTest : public test::WindowTest
{
    Q_OBJECT

private:
    // Every file the window touches lives in the temporary home that init makes fresh, so each
    // test starts from the same files.
    QString homeFile(const QString &name) const { return m_home->filePath(name); }
    QString drawFile() const { return homeFile(QStringLiteral("ZahlenAU.dat")); }

    // Builds a new window from start options bound to the temporary home and the fixed date 10
    // January 2026, then runs its start-up. The arguments go in as the command line, for example
    // {"D", path}.
    void start(const QStringList &arguments = {})
    {
        StartOptions options = test::startOptions(*m_home, QDate(2026, 1, 10));
        options.arguments = arguments;
        m_window = std::make_unique<LottoZahlen>(options);
        m_window->startUp();
    }

    // Replaces init's three-draw file with the bundled history from the build directory. The
    // remove comes first because QFile::copy does not overwrite an existing file.
    void useBundledHistory()
    {
        QFile::remove(drawFile());
        QVERIFY(QFile::copy(QStringLiteral(ZAHLORA_BIN_DIR "/ZahlenAU.dat"), drawFile()));
    }

    // Finds a sheet field by the object name that sheet::fieldName gives its row and field, so
    // tests reach the very widgets the window uses.
    QLineEdit *field(int row, int f) const { return child<QLineEdit>(sheet::fieldName(row, f)); }
    QLabel *hitsLabel(int row) const { return child<QLabel>(sheet::hitsLabelName(row)); }

    QStringList rowTexts(int row) const
    {
        QStringList texts;
        for (int f = 0; f < TipSheet::Fields; ++f)
            texts << field(row, f)->text();
        return texts;
    }

    // Fills every field of the row. QStringList::value returns an empty string past the end, so
    // {1, 2, 3} also empties the other fields.
    void setRow(int row, const QStringList &numbers)
    {
        for (int f = 0; f < TipSheet::Fields; ++f)
            field(row, f)->setText(numbers.value(f));
    }

    // base is the colour the edit paints now, and plainBase is the application default for that
    // widget. Equal values mean the field carries no hit colour.
    QColor base(QLineEdit *edit) const { return edit->palette().color(QPalette::Base); }
    QColor plainBase(QLineEdit *edit) const { return QApplication::palette(edit).color(QPalette::Base); }

    static QStringList numbers(std::initializer_list<int> list)
    {
        QStringList texts;
        for (int n : list)
            texts << QString::number(n);
        return texts;
    }

private slots:
    // Runs before each test. Dialogs are scripted so no modal box blocks. The draw file gets three
    // December 2025 draws, and the tip-search and row-editor tests compare against their numbers.
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(DrawFile(drawFile()).rewrite({draw(QDate(2025, 12, 13), {5, 12, 19, 22, 30, 45, 41, 2}),
                                              draw(QDate(2025, 12, 20), {1, 2, 3, 4, 5, 6, 7, 8}),
                                              draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40})}));
        test::copyLanguageFiles(*m_home);
    }

    // A computation still running is waited for first, so nothing is left computing when the
    // window and then its home directory are destroyed.
    void cleanup()
    {
        if (m_window)
            m_window->computation().waitForComputation();
        m_window.reset();
        m_home.reset();
    }

    // A start-up stopped by a damaged value leaves the store as it is at shut-down; a stop in
    // group F has applied the language, the slip values and the fees before it.
    void stoppedStartUpKeepsTheStore_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<bool>("languageApplied");
        QTest::newRow("group A") << QByteArray("Losnummer=int:5\n") << false;
        QTest::newRow("group F") << QByteArray("Browser=binary:00\n") << true;
    }

    void stoppedStartUpKeepsTheStore()
    {
        QFETCH(QByteArray, damaged);
        QFETCH(bool, languageApplied);
        const QString store = homeFile(QStringLiteral("settings.conf"));
        // The damaged line comes first, then Sprache=2, the fee ZWEIPREIS "1,20" and Edit1. The
        // language index 2 and Edit81 showing "1,20" tell whether anything after the damaged group
        // was applied.
        writeFile(store, "ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Zahlora]\n" + damaged
                             + "Sprache=int:2\nUpDown1=int:60\nZWEIPREIS=string:1,20\nEdit1=string:7\n");
        // These bytes are kept so the check after close can prove that shut-down wrote nothing
        // back.
        const QByteArray before = readFile(store);
        start();
        QVERIFY(m_window->startUpStopped());
        QCOMPARE(m_window->statusText(1), LottoZahlen::settingsNotSavedNotice(m_window->messages()));
        QCOMPARE(m_window->languages().index() == 2, languageApplied);
        QCOMPARE(child<QLineEdit>("Edit81")->text() == QStringLiteral("1,20"), languageApplied);
        if (languageApplied)
            QVERIFY(child<QAction>("Franzsisch1")->isChecked());

        // close runs the shut-down that would otherwise save settings, and the notice in status
        // panel 1 must still stand after it.
        m_window->close();
        QCOMPARE(readFile(store), before);
        QCOMPARE(m_window->statusText(1), LottoZahlen::settingsNotSavedNotice(m_window->messages()));
    }

    // Textladen reads first: a file that is missing or not a tip file changes nothing.
    void failedTipLoadKeepsTheSheet_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("errorNames");
        QTest::newRow("missing") << QByteArray() << QString();
        // The length 16 is given explicitly so the embedded NUL and control bytes are kept: 13
        // bytes of "1,2,3,4,5,6\r\n" plus three more. Without it the array would end at the NUL.
        QTest::newRow("binary") << QByteArray("1,2,3,4,5,6\r\n\0\x01\x02", 16) << QStringLiteral("line 2");
        QTest::newRow("not a tip line") << QByteArray("1,2,3,4,5,6\r\n7,8,9\r\nHallo Welt\r\n")
                                        << QStringLiteral("line 3");
    }

    void failedTipLoadKeepsTheSheet()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, errorNames);
        start();
        const QString path = homeFile(QStringLiteral("tips.tlt"));
        // For the "missing" row no file is written, so the file dialog answers with a path that
        // does not exist.
        if (!content.isEmpty())
            writeFile(path, content);
        // A full row 0 and a partial row 5 form the sheet content that the failed load must leave
        // untouched.
        setRow(0, numbers({4, 9, 16, 25, 36, 44}));
        setRow(5, numbers({1, 2, 3}));
        const TipSheet before = m_window->sheetPage().tipSheet();
        Dialogs::clearShown();
        // The scripted path answers the file dialog, which is the first of the two boxes counted
        // below.
        Dialogs::scriptAnswers({path});
        m_window->tipFiles().loadTipsAndEvaluate();
        QCOMPARE(m_window->sheetPage().tipSheet().fields, before.fields);
        const QStringList shown = Dialogs::shown();
        QCOMPARE(shown.size(), 2);   // the file dialog and the error
        QVERIFY(shown[1].startsWith(QStringLiteral("error:")));
        QVERIFY2(shown[1].contains(errorNames), qPrintable(shown[1]));
    }

    // Mode "D" with a file that is not a tip file: the stored tips stay on the sheet and the
    // window stays open, so nothing emptied is saved.
    void commandLineModeWithABadFileKeepsTheTips()
    {
        // The store holds 7 and 8 in the first row. After the failed mode-"D" load they must still
        // show, and after close and restart the store still gives them back, so no emptied sheet
        // was saved.
        writeFile(homeFile(QStringLiteral("settings.conf")),
                  "ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Zahlora]\nEdit1=string:7\nEdit2=string:8\n");
        const QString path = homeFile(QStringLiteral("bad.tlt"));
        writeFile(path, "Einkaufsliste\r\n");
        start({QStringLiteral("D"), path});
        QCOMPARE(field(0, 0)->text(), QStringLiteral("7"));
        QCOMPARE(field(0, 1)->text(), QStringLiteral("8"));
        // Exactly one box appears, the error. The path comes from the arguments, so no file dialog
        // is shown.
        QCOMPARE(Dialogs::shown().size(), 1);
        m_window->close();
        m_window.reset();
        start();
        QCOMPARE(field(0, 0)->text(), QStringLiteral("7"));
    }

    void tipSaveAddsTheExtensionAndRefusesTheDrawFile()
    {
        start();
        setRow(1, numbers({9}));
        // The answer has no extension. Saving must create mine.tlt and no file named plain mine.
        Dialogs::scriptAnswers({homeFile(QStringLiteral("mine"))});
        m_window->tipFiles().saveTips();
        QVERIFY(QFile::exists(homeFile(QStringLiteral("mine.tlt"))));
        QVERIFY(!QFile::exists(homeFile(QStringLiteral("mine"))));

        const QByteArray history = readFile(drawFile());
        Dialogs::clearShown();
        // The "/./" spelling names the draw file by a path that differs from drawFile() as text.
        // The bytes must stay unchanged, and two boxes must appear: the save dialog and the error.
        Dialogs::scriptAnswers({m_home->path() + QStringLiteral("/./ZahlenAU.dat")});
        m_window->tipFiles().saveTips();
        QCOMPARE(readFile(drawFile()), history);
        QCOMPARE(Dialogs::shown().size(), 2);
        QVERIFY(Dialogs::shown()[1].startsWith(QStringLiteral("error:")));
    }

    void numberListSaveRefusesTheDrawFile()
    {
        start();
        // Form6 exists as a child of the window after start-up, and its SpeedButton1 is clicked
        // directly without showing the dialog.
        auto *dialog = m_window->findChild<QDialog *>(QStringLiteral("Form6"));
        QVERIFY(dialog);
        const QByteArray history = readFile(drawFile());
        Dialogs::clearShown();
        Dialogs::scriptAnswers({drawFile()});
        test::control<QPushButton>(dialog, QStringLiteral("SpeedButton1"))->click();
        QCOMPARE(readFile(drawFile()), history);
        QCOMPARE(Dialogs::shown().size(), 2);
        QVERIFY(Dialogs::shown()[1].startsWith(QStringLiteral("error:")));
    }

    // The run's copy of the generator does not overwrite a lucky number set meanwhile.
    void luckyNumberSetDuringARunIsKept()
    {
        // The bundled history is used so that the run is still going when the lucky number is set,
        // which the running() check confirms.
        useBundledHistory();
        start();
        // The fixed seed 4711 lets the second half tell whether a run moved the generator.
        m_window->computation().random().setSeed(4711);
        child<QPushButton>("BitBtn4")->click();
        QVERIFY(m_window->computation().running());
        Dialogs::scriptAnswers({QStringLiteral("12345")});
        m_window->computation().setLuckyNumber();
        m_window->computation().waitForComputation();
        // expected holds the seed that applying "12345" gives a fresh generator. After the run,
        // the window's generator must carry that seed and not the state of the run's own copy.
        Random expected(0);
        luckynumber::apply(expected, QStringLiteral("12345"), m_window->messages());
        QCOMPARE(m_window->computation().random().seed(), expected.seed());

        // Without a lucky number the generator goes on from where the run left it.
        m_window->computation().random().setSeed(4711);
        child<QPushButton>("BitBtn4")->click();
        m_window->computation().waitForComputation();
        // With nothing set during the run, the seed has moved away from 4711, so the generator
        // state left by the run is taken back.
        QVERIFY(m_window->computation().random().seed() != 4711u);
    }

    void emptyDrawFileComputes()
    {
        // A draw file with no draws at all must still let the run fill the whole first row without
        // any message box. Boxes that do appear are printed on failure.
        QVERIFY(DrawFile(drawFile()).createEmpty());
        start();
        Dialogs::clearShown();
        child<QPushButton>("BitBtn4")->click();
        m_window->computation().waitForComputation();
        QVERIFY2(Dialogs::shown().isEmpty(), qPrintable(Dialogs::shown().join(QLatin1Char('\n'))));
        for (const QString &text : rowTexts(0))
            QVERIFY(!text.isEmpty());
    }

    // Both pickers reach the first draw of the file, also before their design range.
    void pickersReachTheFirstDraw()
    {
        useBundledHistory();
        start();
        const QVector<DrawRecord> records = DrawFile(drawFile()).readAll().value();
        const QDate first = drawdate::toDate(records.first().date);
        QCOMPARE(first, QDate(1986, 8, 30));
        for (const char *name : {"DateTimePicker1", "DateTimePicker2"}) {
            auto *picker = child<QDateEdit>(name);
            QCOMPARE(picker->minimumDate(), first);
            QCOMPARE(picker->maximumDate(), drawdate::lastDrawDate());
        }
        // Picker 2 set to the first draw must reach the statistics window's from value, compared
        // in the record's own date form.
        child<QDateEdit>("DateTimePicker2")->setDate(first);
        QCOMPARE(m_window->context().statisticsWindow().from, records.first().date);
    }

    // Ended at a question, the search shows the header, the colours and the hits of one draw.
    void tipSearchEndedAtAQuestionShowsOneDraw()
    {
        start();
        // Picker 2 at 1 December 2025 puts all three of init's draws, 13.12., 20.12. and 27.12.,
        // inside the search.
        child<QDateEdit>("DateTimePicker2")->setDate(QDate(2025, 12, 1));
        setRow(0, numbers({1, 2, 3, 4, 5, 6}));       // all six in the draw of 20.12.
        setRow(1, numbers({5, 12, 19, 22, 30, 45}));  // all six in the draw of 13.12.
        // The text answer "6" comes first, then Yes and No for the two questions that follow. The
        // last box shown names the 20/12/2025 draw, where the search ended.
        Dialogs::scriptAnswers({QStringLiteral("6"), QVariant::fromValue(Dialogs::Answer::Yes),
                                QVariant::fromValue(Dialogs::Answer::No)});
        m_window->statisticsPage().searchTips();
        QVERIFY2(Dialogs::shown().last().contains(QStringLiteral("20/12/2025")), qPrintable(Dialogs::shown().last()));   // English dates
        QVERIFY2(child<QLabel>("Label35")->text().startsWith(QStringLiteral("Sat 20.12.25")),  // an English window
                 qPrintable(child<QLabel>("Label35")->text()));
        // Row 2 against 20.12. (1 2 3 4 5 6, Z 7 8): only the 5.
        QCOMPARE(hitsLabel(0)->text(), QStringLiteral("6"));
        QCOMPARE(hitsLabel(1)->text(), QStringLiteral("1"));
        // A hit field is painted pure green (0, 255, 0). A missed field keeps the widget's default
        // base.
        QCOMPARE(base(field(1, 0)), QColor(0, 255, 0));
        QCOMPARE(base(field(1, 1)), plainBase(field(1, 1)));
        QCOMPARE(base(field(0, 5)), QColor(0, 255, 0));
        // Rows from 2 on hold no tips, so they show no hit count.
        for (int r = 2; r < TipSheet::Rows; ++r)
            QCOMPARE(hitsLabel(r)->text(), QString());
    }

    // Only the user leaving a sheet field evaluates; focus that goes with the window does not,
    // and the spin buttons' edit fields never do.
    void leavingAFieldEvaluatesOnlyWhenTheUserLeaves_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("evaluates");
        QTest::newRow("tab") << QStringLiteral("Edit6") << int(Qt::TabFocusReason) << true;
        QTest::newRow("mouse") << QStringLiteral("Edit6") << int(Qt::MouseFocusReason) << true;
        QTest::newRow("window deactivated") << QStringLiteral("Edit6") << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("popup") << QStringLiteral("Edit6") << int(Qt::PopupFocusReason) << false;
        QTest::newRow("spin edit") << QStringLiteral("Edit37") << int(Qt::TabFocusReason) << false;
    }

    void leavingAFieldEvaluatesOnlyWhenTheUserLeaves()
    {
        QFETCH(QString, fieldName);
        QFETCH(int, reason);
        QFETCH(bool, evaluates);
        start();
        // Row 0 is entered in descending order. An evaluation sorts it so field 0 reads "5", and
        // that is how the check sees whether the focus-out evaluated.
        setRow(0, numbers({44, 41, 30, 19, 12, 5}));
        // The win-sound count before the event. When no evaluation is expected, the count must not
        // grow.
        const int sounds = m_window->sheetPage().winSoundCount();
        // A FocusOut event is sent directly with the row's focus reason, which is what the window
        // uses to tell a user leaving a field from other focus changes. Real focus does not move.
        QFocusEvent out(QEvent::FocusOut, static_cast<Qt::FocusReason>(reason));
        QCoreApplication::sendEvent(child<QLineEdit>(fieldName), &out);
        QCOMPARE(field(0, 0)->text() == QStringLiteral("5"), evaluates);
        QCOMPARE(!hitsLabel(0)->text().isEmpty(), evaluates);
        if (!evaluates)
            QCOMPARE(m_window->sheetPage().winSoundCount(), sounds);
    }

    // A language that cannot be read keeps the previous one with its check mark and index.
    void failedLanguageChangeKeepsTheLanguage()
    {
        // A messages "file" that is a folder cannot be read.
        QVERIFY(QFile::remove(homeFile(QStringLiteral("land/meldungen.txt.fr"))));
        // After the remove, mkpath makes the French messages path a directory, so selecting that
        // language finds something it cannot read.
        QVERIFY(QDir().mkpath(homeFile(QStringLiteral("land/meldungen.txt.fr"))));
        start();
        // Index 1 is the starting language, and its action Englisch1 is the checked one.
        QCOMPARE(m_window->languages().index(), 1);
        const QString caption = child<QPushButton>("BitBtn4")->text();
        const QString message = m_window->messages().message(16);
        Dialogs::clearShown();
        // Selecting index 2, the Franzsisch1 language, must show one error box and leave the
        // index, the check marks, the button caption and message 16 as they were.
        m_window->languages().select(2);
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown().first().startsWith(QStringLiteral("error:")));
        QCOMPARE(m_window->languages().index(), 1);
        QVERIFY(child<QAction>("Englisch1")->isChecked());
        QVERIFY(!child<QAction>("Franzsisch1")->isChecked());
        QCOMPARE(child<QPushButton>("BitBtn4")->text(), caption);
        QCOMPARE(m_window->messages().message(16), message);
    }

    void messageTableKeepsNonBreakingSpaces()
    {
        // The non-breaking spaces must come back unchanged, so the reader neither trims nor
        // replaces them. The file is written as UTF-8 with CRLF line ends, and its two lines
        // become messages 0 and 1.
        const QString line = QStringLiteral("Tipps\u00A0berechnen\u00A0:");
        writeFile(homeFile(QStringLiteral("land/meldungen.txt.en")), line.toUtf8() + "\r\nzwei\r\n");
        start();
        QCOMPARE(m_window->messages().message(0), line);
        QCOMPARE(m_window->messages().message(1), QStringLiteral("zwei"));
    }

    // A change of language during a run keeps the stop caption, in the new language.
    void languageChangeDuringARunKeepsTheStopCaption()
    {
        useBundledHistory();
        start();
        auto *button = child<QPushButton>("BitBtn4");
        button->click();
        QVERIFY(m_window->computation().running());
        // After switching to index 0 mid-run, message 16 is the stop caption in the new language.
        // The button shows it while running and returns to "Tipps be&rechnen" when the run ends,
        // with & marking the mnemonic.
        m_window->languages().select(0);
        QVERIFY(m_window->computation().running());
        const QString germanStop = m_window->messages().message(16);
        QVERIFY(!germanStop.isEmpty());
        QCOMPARE(button->text(), germanStop);
        m_window->computation().waitForComputation();
        QVERIFY(button->text() != germanStop);
        QCOMPARE(button->text(), QStringLiteral("Tipps be&rechnen"));
    }

    void controlWithoutHintEmptiesTheHintPanel()
    {
        start();
        auto *withHint = child<QWidget>("SpeedButton6");
        auto *withoutHint = child<QWidget>("BitBtn4");
        // BitBtn4's hint is cleared. Entering it after SpeedButton6 must empty panel 1 rather than
        // leave the previous hint there.
        withoutHint->setToolTip(QString());
        // One Enter event is sent to both widgets in turn, and status panel 1 shows the tooltip of
        // the control just entered.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(withHint, &enter);
        QCOMPARE(m_window->statusText(1), withHint->toolTip());
        QCoreApplication::sendEvent(withoutHint, &enter);
        QCOMPARE(m_window->statusText(1), QString());
    }

    // OK in the row editor evaluates the sheet at once.
    void rowEditorOkEvaluatesTheSheet()
    {
        start();
        // Evaluation is switched on from start-up, which the check after the editor's OK relies
        // on.
        QVERIFY(m_window->sheetPage().evaluating());
        // Five of the 27.12. numbers go into row 2. After OK the row holds all six, sorted, with 3
        // in front.
        setRow(2, numbers({11, 19, 27, 35, 43}));
        // The timer is queued before the click, so it fires while the dialog opened by Tipp3Edit
        // is visible. It ticks CheckBox3 and then closes the dialog with BitBtn1.
        QTimer::singleShot(100, this, [&] {
            auto *dialog = m_window->findChild<QDialog *>(QStringLiteral("Form6"));
            QVERIFY(dialog && dialog->isVisible());
            dialog->findChild<QCheckBox *>(QStringLiteral("CheckBox3"))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        child<QPushButton>("Tipp3Edit")->click();
        // Against 27.12. (3 11 19 27 35 43): six hits, the row sorted.
        QCOMPARE(rowTexts(2), numbers({3, 11, 19, 27, 35, 43}));
        QCOMPARE(hitsLabel(2)->text(), QStringLiteral("6"));
        QCOMPARE(base(field(2, 0)), QColor(0, 255, 0));
    }
};

// QTEST_MAIN creates the application and runs each private slot, calling init before each test and
// cleanup after it.
QTEST_MAIN(ReliabilityUiTest)
#include "reliability_ui_test.moc"

/*
 * Checks that what the player sets survives a restart. Every window opens on the same temporary
 * home, so a later window reads the settings, tips and ticket number that an earlier one stored
 * there. init scripts the dialogs before any window exists and writes a one-draw file and the
 * language files into the home. Each test then opens windows with open(), which runs startUp on a
 * fixed date and optional command-line arguments. The shown-dialog log records what each run
 * displayed, and scripted answers feed the input boxes.
 */
#include "Dialogs.h"
#include "LottoZahlen.h"
#include "UiTestSupport.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "storage/SettingsStore.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace zahlora;
using zahlora::test::draw;

class PersistenceTest : public QObject
{
    Q_OBJECT

private:
    // One folder per test. Resetting it in cleanup deletes every file a test wrote, so no
    // settings.conf carries over to the next test.
    std::unique_ptr<QTemporaryDir> m_home;

    // Every call builds a new window on the same home and runs startUp. A second call therefore
    // sees whatever the first one saved.
    std::unique_ptr<LottoZahlen> open(const QStringList &arguments = {})
    {
        StartOptions options = test::startOptions(*m_home, QDate(2026, 1, 10));
        options.arguments = arguments;
        auto window = std::make_unique<LottoZahlen>(options);
        window->startUp();
        return window;
    }

    // A missing control ends the whole run through qFatal, because the function must return a
    // usable pointer.
    template<typename T>
    static T *child(LottoZahlen &w, const char *name)
    {
        T *c = w.findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("missing control %s", name);
        return c;
    }

    // The file is opened without the Text flag, so the bytes, including any "\r\n", reach the disk
    // unchanged.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        DrawRecord r;
        r.date = drawdate::fromDate(QDate(2025, 12, 27));
        r.numbers = {3, 11, 19, 27, 35, 43, 8, 40};
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat"))).rewrite({r}));
        test::copyLanguageFiles(*m_home);
    }

    void cleanup() { m_home.reset(); }

    // The inner block destroys the first window after close(), and the second open() then starts
    // from what that window stored.
    void everythingSurvivesARestart()
    {
        {
            auto w = open();
            QCOMPARE(w->languages().index(), 1); // a first start speaks English
            child<QCheckBox>(*w, "CheckBox2")->setChecked(true);
            child<QCheckBox>(*w, "CheckBox18")->setChecked(false);
            child<QSpinBox>(*w, "UpDown7")->setValue(77);
            child<QSpinBox>(*w, "UpDown8")->setValue(9);
            child<QSpinBox>(*w, "UpDown1")->setValue(60);
            child<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("4"));
            child<QLineEdit>(*w, "Edit79")->setText(QStringLiteral("45"));
            child<QCheckBox>(*w, "CheckBox33")->setChecked(false);
            child<QDateEdit>(*w, "DateTimePicker2")->setDate(QDate(2010, 5, 1));
            child<QLineEdit>(*w, "ProxyHostEdit")->setText(QStringLiteral("proxy.example"));
            w->languages().select(5);
            // The scripted answer is what askTicketNumber's input box receives as the ticket
            // number.
            Dialogs::scriptAnswers({QStringLiteral("987654")});
            w->sheetPage().askTicketNumber();
            w->close();
        }
        QVERIFY(QFile::exists(m_home->filePath(QStringLiteral("settings.conf"))));
        auto w = open();
        QCOMPARE(w->languages().index(), 5);
        QVERIFY(child<QCheckBox>(*w, "CheckBox2")->isChecked());
        QVERIFY(!child<QCheckBox>(*w, "CheckBox18")->isChecked());
        QCOMPARE(child<QSpinBox>(*w, "UpDown7")->value(), 77);
        QCOMPARE(child<QSpinBox>(*w, "UpDown8")->value(), 9);
        QCOMPARE(child<QSpinBox>(*w, "UpDown1")->value(), 60);
        QCOMPARE(child<QLineEdit>(*w, "Edit1")->text(), QStringLiteral("4"));
        QCOMPARE(child<QLineEdit>(*w, "Edit79")->text(), QStringLiteral("45"));
        QVERIFY(!child<QCheckBox>(*w, "CheckBox33")->isChecked());
        QCOMPARE(child<QDateEdit>(*w, "DateTimePicker2")->date(), QDate(2010, 5, 1));
        QCOMPARE(child<QLineEdit>(*w, "ProxyHostEdit")->text(), QStringLiteral("proxy.example"));
        // The ticket number survives; its caption is in the language of the restart (Russian).
        QCOMPARE(child<QLabel>(*w, "Losnummer")->text(), w->messages().message(12) + QStringLiteral(": 987654"));
        // Keeps the caption check from passing merely because the message equals the raw key text.
        QVERIFY(w->messages().message(12) != QStringLiteral("ScheinNr"));
        QVERIFY(Dialogs::shown().size() == 1); // only the ticket number box of the first run
    }

    void commandLineModeLoadsTipsSavesAndCloses()
    {
        const QString tips = m_home->filePath(QStringLiteral("t.tlt"));
        // The first line fills a row and adds a colon comment. The second line leaves five fields
        // empty and puts 7 in the sixth, which the next start shows in Edit12 while Edit7 stays
        // empty.
        writeFile(tips, "1,2,3,4,5,6:Kommentar\r\n,,,,,7\r\n");
        {
            auto w = open({QStringLiteral("D"), tips});
            // In this mode the window is never shown; the tips still reach the controls.
            QVERIFY(!w->isVisible());
            QCOMPARE(child<QLineEdit>(*w, "Edit6")->text(), QStringLiteral("6"));
        }
        // The tips are in the store: the next start shows them.
        auto w = open();
        QCOMPARE(child<QLineEdit>(*w, "Edit1")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(*w, "Edit12")->text(), QStringLiteral("7"));
        QCOMPARE(child<QLineEdit>(*w, "Edit7")->text(), QString());
    }

    // A start of the statistics window before the pickers' designed first date (8 November
    // 1986) survives a restart: the history begins on 30 August 1986.
    void anEarlyStatisticsStartSurvivesARestart()
    {
        // Two records, so the history begins at the earlier draw and the picker must accept a date
        // that early.
        DrawRecord first;
        first.date = drawdate::fromDate(QDate(1986, 8, 30));
        first.numbers = {1, 5, 12, 20, 33, 41, 9, 17};
        DrawRecord last;
        last.date = drawdate::fromDate(QDate(2025, 12, 27));
        last.numbers = {3, 11, 19, 27, 35, 43, 8, 40};
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat"))).rewrite({first, last}));
        {
            auto w = open();
            child<QDateEdit>(*w, "DateTimePicker2")->setDate(QDate(1986, 8, 30));
            // The picker already holds the early date before the restart, so a later mismatch can
            // only come from saving or loading.
            QCOMPARE(child<QDateEdit>(*w, "DateTimePicker2")->date(), QDate(1986, 8, 30));
            w->close();
        }
        auto w = open();
        QCOMPARE(child<QDateEdit>(*w, "DateTimePicker2")->date(), QDate(1986, 8, 30));
    }

    void lowerCaseDOrAMissingFileDoesNotEnd()
    {
        const QString tips = m_home->filePath(QStringLiteral("t.tlt"));
        writeFile(tips, "1,2,3,4,5,6\r\n");
        // A lower-case "d" is not the command-line mode: nothing is loaded and no dialog appears.
        auto lower = open({QStringLiteral("d"), tips});
        QCOMPARE(child<QLineEdit>(*lower, "Edit1")->text(), QString());
        QVERIFY(Dialogs::shown().isEmpty());
        // The first window is destroyed before the second opens on the same home.
        lower.reset();

        auto missing = open({QStringLiteral("D"), m_home->filePath(QStringLiteral("none.tlt"))});
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown().first().startsWith(QStringLiteral("error:")));
        // A missing tips file shows one error and stores no settings at all.
        QVERIFY2(!QFile::exists(m_home->filePath(QStringLiteral("settings.conf"))), "nothing was saved");
    }

    void saveAndLoadTipFilesThroughTheButtons()
    {
        auto w = open();
        child<QLineEdit>(*w, "Edit7")->setText(QStringLiteral("9"));
        const QString path = m_home->filePath(QStringLiteral("mine.tlt"));
        Dialogs::scriptAnswers({path});
        w->tipFiles().saveTips();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Twelve lines of six comma-separated fields ending in "\r\n": one empty row, the row
        // holding 9, then ten empty rows.
        QCOMPARE(saved.readAll(), QByteArray(",,,,,\r\n9,,,,,\r\n") + QByteArray(",,,,,\r\n").repeated(10));

        // A locked row is overwritten by the file too; it keeps its lock.
        child<QLineEdit>(*w, "Edit1")->setText(QStringLiteral("33"));
        // Row 0 is locked after 33 is typed into it. Loading the saved file still empties that
        // row, and the lock stays.
        w->sheetPage().toggleLock(0);
        Dialogs::scriptAnswers({path});
        w->tipFiles().loadTipsAndEvaluate();
        QCOMPARE(child<QLineEdit>(*w, "Edit1")->text(), QString());
        QCOMPARE(child<QLineEdit>(*w, "Edit7")->text(), QStringLiteral("9"));
        QVERIFY(w->sheetPage().rowLocked(0));
    }

    void printoutWritesTippTxtAndOpensIt()
    {
        auto w = open();
        const QStringList row{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
        for (int f = 0; f < 6; ++f)
            child<QLineEdit>(*w, QStringLiteral("Edit%1").arg(68 + f).toLatin1().constData())->setText(row[f]);
        // Clears the dialog log, so the single entry checked below is the one the printout opened.
        Dialogs::clearShown();
        w->tipFiles().writePrintout();
        QFile printout(m_home->filePath(QStringLiteral("Tipp.txt")));
        QVERIFY(printout.open(QIODevice::ReadOnly));
        // Empty lines are skipped, so only the heading, the middle line and the game line are
        // counted.
        const QStringList lines = QString::fromUtf8(printout.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // The printout speaks the language of the window (the first start's English), its date
        // written as Australians write it.
        QVERIFY2(lines.last().startsWith(QStringLiteral("Game 11: ")), qPrintable(lines.last()));
        // The heading must end with a weekday name followed by a two-digit day, month and year
        // separated by slashes.
        static const QRegularExpression heading(QStringLiteral("^Tessmar's Lotto games for [A-Z][a-z]+day \\d\\d/\\d\\d/\\d\\d$"));
        QVERIFY2(heading.match(lines.first()).hasMatch(), qPrintable(lines.first()));
        QCOMPARE(Dialogs::shown().size(), 1);
        // After writing, the printout is opened through the desktop, which the dialog log records
        // as "open url:".
        QVERIFY(Dialogs::shown().first().startsWith(QStringLiteral("open url:")));
    }

    void wrongTypeOfAnUnguardedValueStopsTheStartUp()
    {
        // A settings file whose header is followed by one key holding an int-typed value.
        writeFile(m_home->filePath(QStringLiteral("settings.conf")),
                  "ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Zahlora]\nLosnummer=int:5\n");
        auto w = open();
        // The wrong type stops the start-up and shows exactly one error dialog.
        QVERIFY(w->startUpStopped());
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown().first().startsWith(QStringLiteral("error:")));
    }
};

QTEST_MAIN(PersistenceTest)
#include "persistence_test.moc"

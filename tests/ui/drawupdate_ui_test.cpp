// The draw update, the manual entry, the deletion and the rebuild in the window, against a real
// zahlora-site on 127.0.0.1.

#include "Dialogs.h"
#include "DrawUpdatePage.h"
#include "LoEingab.h"
#include "LottoZahlen.h"
#include "ResultsImport.h"
#include "SiteOptions.h"
#include "UiTestSupport.h"

#include "../cli/FixtureServer.h"
#include "../cli/SiteSupport.h"

#include "handover/SiteAddress.h"
#include "history/CurrentDraw.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "storage/ProgramHome.h"

#include <QAction>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// start() and several tests take this as today, which fixes the set of dates an update asks for.
const QDate fixedToday(2026, 1, 10);   // a Saturday without draws on the site yet

// What the site holds: the window's history and what came after it.
QVector<DrawRecord> siteDraws()
{
    // Seven draws in date order, each with six main numbers followed by two supplementaries. init
    // stores only the first three, so an update has four to add; mid(0, n) gives the first n
    // draws.
    return {draw(QDate(2025, 12, 13), {1, 2, 3, 4, 5, 6, 7, 8}),
            draw(QDate(2025, 12, 17), {10, 11, 12, 13, 14, 15, 16, 17}),
            draw(QDate(2025, 12, 20), {5, 12, 19, 22, 30, 45, 41, 2}),
            draw(QDate(2025, 12, 22), {20, 21, 22, 23, 24, 25, 26, 27}),
            draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40}),
            draw(QDate(2026, 1, 3), {2, 9, 16, 23, 30, 37, 44, 1}),
            draw(QDate(2026, 1, 7), {6, 13, 20, 27, 34, 41, 1, 5})};
}

// "yyyy-mm-dd yyyy-mm-dd ..." as a list.
QStringList days(const char *list)
{
    // Splits on single spaces, so the list needs exactly one space between dates.
    return QString::fromLatin1(list).split(QLatin1Char(' '));
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so a byte comparison with an earlier read
    // shows it as a difference.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList isoDates(const QVector<DrawRecord> &records)
{
    QStringList out;
    // Dates are compared as ISO text so that a failed comparison prints readable lists.
    for (const DrawRecord &r : records)
        out << drawdate::toDate(r.date).toString(Qt::ISODate);
    return out;
}

} // namespace

class DrawUpdateUiTest : public test::WindowTest
{
    Q_OBJECT

private:
    // One site process serves the whole test case: it is started in initTestCase and stopped in
    // cleanupTestCase.
    std::unique_ptr<test::SiteProcess> m_site;

    QString drawFile() const { return m_home->filePath(QStringLiteral("ZahlenAU.dat")); }
    // A file that cannot be read counts as no draws.
    QVector<DrawRecord> stored() const { return DrawFile(drawFile()).readAll().value_or(QVector<DrawRecord>{}); }
    DrawUpdatePage &page() const { return m_window->drawUpdates(); }

    void start(const QString &site)
    {
        // The window starts with fixedToday. Then the German texts are selected, the site address
        // is set, and the proxy host is cleared so that requests go straight to the site.
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home, fixedToday));
        m_window->startUp();
        // No language files here: the texts are the program's German ones, so German dates too.
        m_window->languages().select(0);
        child<QLineEdit>("URLEdit")->setText(site);
        child<QLineEdit>("ProxyHostEdit")->clear();
    }

    // Polls for up to 20 s; false means the update was still running.
    bool waitForUpdate() { return QTest::qWaitFor([this] { return !page().isUpdating(); }, 20000); }

    // Each draw request names lotto_neu.asp, so its count in the site's log gives the requests
    // made since the log was last read.
    int requestsLogged() { return static_cast<int>(m_site->log().count("lotto_neu.asp")); }

    void choose(const QDate &date) { child<QDateEdit>("DateTimePicker1")->setDate(date); }

    // A port on 127.0.0.1 where nothing listens.
    static QString unreachableSite() { return QStringLiteral("http://127.0.0.1:1/"); }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<QTemporaryDir>();
        const QString siteFile = m_home->filePath(QStringLiteral("site.dat"));
        // The site serves all seven draws from its own file, written before the process starts
        // with --draws.
        QVERIFY(DrawFile(siteFile).rewrite(siteDraws()));
        m_site = std::make_unique<test::SiteProcess>(QStringList{QStringLiteral("--draws"), siteFile});
        QVERIFY2(m_site->running(), "zahlora-site did not start");
        // Reading the log here and in init discards earlier entries, so each test's requestsLogged
        // counts only its own requests, as the exact counts compared below need.
        m_site->log();
    }

    void cleanupTestCase() { m_site.reset(); }

    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        // The window's history ends on Saturday 20 December 2025.
        QVERIFY(DrawFile(drawFile()).rewrite(siteDraws().mid(0, 3)));
        m_site->log();
    }

    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    void updateAddsTheMissingDrawsAndShowsTheNewest()
    {
        start(m_site->address());
        // BitBtn1 starts the update without blocking. Right after the click it is running, BitBtn1
        // and SpeedButton10 are disabled and the stop button SpeedButton8 is shown.
        child<QPushButton>("BitBtn1")->click();
        // The window goes on while the requests run.
        QVERIFY(page().isUpdating());
        QVERIFY(!child<QPushButton>("BitBtn1")->isEnabled());
        QVERIFY(!child<QPushButton>("SpeedButton10")->isEnabled());
        QVERIFY(!child<QPushButton>("SpeedButton8")->isHidden());
        QVERIFY(waitForUpdate());

        // All seven draws are stored afterward. Nine requests go out, one per draw day from the
        // newest stored draw up to today, whether or not the site has a draw for that day.
        QCOMPARE(isoDates(stored()), isoDates(siteDraws()));
        // 22, 24, 27, 29, 31 December, 3, 5, 7, 10 January.
        QCOMPARE(requestsLogged(), 9);
        QVERIFY(child<QPushButton>("BitBtn1")->isEnabled());
        QVERIFY(child<QPushButton>("SpeedButton8")->isHidden());
        // The picker, the Label35 line and the navigator's position 6 (zero-based, so the seventh
        // draw) all move to the newest draw.
        QCOMPARE(child<QDateEdit>("DateTimePicker1")->date(), QDate(2026, 1, 7));
        QCOMPARE(child<QLabel>("Label35")->text(), QStringLiteral("Mi 07.01.26     6  13  20  27  34  41 Z:1 Z:5"));
        QCOMPARE(m_window->drawNavigator().current().position, 6);
        // The update ends with its result, not with the last date it asked for.
        QCOMPARE(m_window->statusText(0), QStringLiteral("Neue Ziehungen: 4, die neueste vom Mittwoch, 7. Januar 2026."));
        QCOMPARE(page().resultText(), m_window->statusText(0));
        QCOMPARE(m_window->statusText(1), DrawUpdate::noticeText());
        // checkSummary's first line counts the records after the update.
        QCOMPARE(page().checkSummary().value(0), QStringLiteral("Datensätze: 7"));
        QCOMPARE(Dialogs::shown(), QStringList{});
    }

    void menuItemAndTipButtonUpdateToo()
    {
        start(m_site->address());
        // SpeedButton10 runs the same update as BitBtn1.
        child<QPushButton>("SpeedButton10")->click();
        QVERIFY(waitForUpdate());
        QCOMPARE(stored().size(), siteDraws().size());
        // The file is cut back to five draws so that the menu action has two to fetch.
        QVERIFY(QFile::remove(drawFile()));
        QVERIFY(DrawFile(drawFile()).rewrite(siteDraws().mid(0, 5)));
        m_window->findChild<QAction *>(QStringLiteral("Aktualisieren1"))->trigger();
        QVERIFY(waitForUpdate());
        QCOMPARE(isoDates(stored()), isoDates(siteDraws()));

        // Nothing new: the history is said to be up to date.
        m_window->findChild<QAction *>(QStringLiteral("Aktualisieren1"))->trigger();
        QVERIFY(waitForUpdate());
        QCOMPARE(m_window->statusText(0),
                 QStringLiteral("Die Ziehungen sind auf dem neuesten Stand (die neueste vom Mittwoch, 7. Januar 2026)."));
    }

    // A site that has nothing for a month after the newest stored draw has stopped short: the
    // result says so instead of calling the draws up to date.
    void siteWithoutNewerDrawsIsNotUpToDate()
    {
        // Here all seven draws are stored and today is a month after the newest, so the update
        // stores nothing, reports that the site stopped short, and shows no box.
        QVERIFY(DrawFile(drawFile()).rewrite(siteDraws()));
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home, QDate(2026, 2, 10)));
        m_window->startUp();
        m_window->languages().select(0);
        child<QLineEdit>("URLEdit")->setText(m_site->address());
        child<QLineEdit>("ProxyHostEdit")->clear();
        child<QPushButton>("BitBtn1")->click();
        QVERIFY(waitForUpdate());
        QCOMPARE(stored().size(), siteDraws().size());
        QCOMPARE(m_window->statusText(0), QStringLiteral("Die Seite hat keine Ziehungen nach Mittwoch, 7. Januar 2026."));
        QCOMPARE(Dialogs::shown(), QStringList{});
    }

    // The site address on "Internet-Optionen" is checked as it is typed, and "Adresse prüfen"
    // asks the site once for the last draw day and says what came back.
    void siteAddressIsCheckedAndTried()
    {
        start(m_site->address());
        auto *edit = child<QLineEdit>("URLEdit");
        auto *button = child<QPushButton>("SiteTryButton");
        auto *result = child<QLabel>("SiteTryResult");
        // On "Internet-Optionen", with its label.
        auto *page = child<QWidget>("TabSheet3");
        child<QTabWidget>("PageControl1")->setCurrentWidget(page);
        QVERIFY(edit->isVisibleTo(page) && child<QLabel>("TxtURLEdit")->isVisibleTo(page) && button->isVisibleTo(page));
        QVERIFY(edit->isVisibleTo(m_window.get()));
        // Each bad address is typed key by key into an emptied field; after each one the try
        // button is disabled and the result label explains why.
        for (const char *bad : {"ftp://example.org/", "http://", "www.example.org", "http//example.org"}) {
            edit->clear();
            QTest::keyClicks(edit, QLatin1String(bad));
            QVERIFY2(!button->isEnabled(), bad);
            QVERIFY2(result->text().startsWith(QStringLiteral("Keine Adresse einer Web-Seite")), bad);
        }
        // An empty field is the shipped address, shown as the field's placeholder.
        edit->clear();
        QVERIFY(button->isEnabled());
        QCOMPARE(result->text(), QString());
        QCOMPARE(edit->placeholderText(), site::defaultAddress());

        edit->setText(m_site->address());
        // The spy waits for SiteOptions::tried, the end of a try. One request reaches the site and
        // the draw file keeps its three draws.
        QSignalSpy tried(&m_window->siteOptions(), &SiteOptions::tried);
        button->click();
        QVERIFY(tried.wait(20000));
        QCOMPARE(result->text(), QStringLiteral("Die Seite ist erreichbar; ihre neueste Ziehung ist die vom Mittwoch, 7. Januar 2026."));
        QCOMPARE(requestsLogged(), 1);
        QVERIFY(button->isEnabled());
        QCOMPARE(stored().size(), 3);   // a try stores nothing

        // The same button on an address where nothing listens reports the site as unreachable in
        // the label, without a box.
        edit->setText(unreachableSite());
        button->click();
        QVERIFY(tried.wait(20000));
        QVERIFY2(result->text().startsWith(QStringLiteral("Die Seite ist nicht erreichbar: ")), qPrintable(result->text()));
        QCOMPARE(Dialogs::shown(), QStringList{});
    }

    // A site whose draws end before the last draw day says so.
    void siteTryOfASiteThatStoppedShort()
    {
        // With today a month later, the last draw day before it is one the site does not have.
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home, QDate(2026, 2, 10)));
        m_window->startUp();
        m_window->languages().select(0);
        child<QLineEdit>("URLEdit")->setText(m_site->address());
        QSignalSpy tried(&m_window->siteOptions(), &SiteOptions::tried);
        child<QPushButton>("SiteTryButton")->click();
        QVERIFY(tried.wait(20000));
        QCOMPARE(child<QLabel>("SiteTryResult")->text(),
                 QStringLiteral("Die Seite ist erreichbar, hat aber die Ziehung vom Montag, 9. Februar 2026 nicht: ihre "
                                "Ziehungen enden davor."));
    }

    // A newer package brings its draws into the per-user history at start-up, and the status
    // bar says how many.
    void newerPackageBringsItsDraws()
    {
        QTemporaryDir share;
        // A shared data folder holds five draws, and the per-user folder holds the usual three.
        QVERIFY(DrawFile(share.filePath(QStringLiteral("ZahlenAU.dat"))).rewrite(siteDraws().mid(0, 5)));
        programhome::Places places;
        places.programFolder = share.filePath(QStringLiteral("bin"));
        places.perUserFolder = m_home->path();
        places.dataFolders = {share.path()};
        // No folder counts as writable. options.home is cleared so that the window takes its
        // folders from the chosen Home.
        places.writable = [](const QString &) { return false; };
        const programhome::Home home = programhome::choose(places);
        QVERIFY(home.ok());
        StartOptions options = test::startOptions(*m_home, fixedToday);
        options.home.clear();
        options.programHome = home;
        m_window = std::make_unique<LottoZahlen>(options);
        m_window->startUp();
        // At start-up the per-user history takes the package's five draws. The status gives 2,
        // five minus three, and the navigator stands on position 4, the fifth draw.
        QCOMPARE(isoDates(stored()), isoDates(siteDraws().mid(0, 5)));
        QCOMPARE(m_window->statusText(1), QStringLiteral("Neuere Ziehungen aus dem installierten Programm übernommen: 2."));
        QCOMPARE(m_window->drawNavigator().current().position, 4);
        QCOMPARE(Dialogs::shown(), QStringList{});
    }

    // "Ziehungen importieren…": what the file holds is shown first, the new draws are stored on
    // Yes, a differing stored draw stays unless the player replaces it, and "Rückgängig: Import"
    // brings the draws back as they were.
    void importMergesAResultsFile_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("differing draw kept") << false;
        QTest::newRow("differing draw replaced") << true;
    }
    void importMergesAResultsFile()
    {
        QFETCH(bool, replace);
        start(m_site->address());
        const QByteArray before = readBytes(drawFile());
        QTemporaryDir dir;
        const QString results = dir.filePath(QStringLiteral("results.csv"));
        QFile f(results);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Draw number,Draw date,Winning Number 1,Winning Number 2,Winning Number 3,Winning Number 4,"
                "Winning Number 5,Winning Number 6,Supplementary Number 1,Supplementary Number 2\r\n"
                "4630,27/12/2025,3,11,19,27,35,43,8,40\r\n"          // new
                "4622,20/12/2025,5,12,19,22,30,45,41,2\r\n"          // equal
                "4621,17/12/2025,10,11,12,13,14,44,16,17\r\n"        // differs
                "4623,22/12/2025,20,21,22,23,24,25,26,27\r\n"        // new
                "4624,xx/12/2025,1,2,3,4,5,6,7,8\r\n");              // line 6: unreadable
        f.close();
        // The scripted answers go, in order, to the file chooser, to the summary question and to
        // the question about replacing the differing draw.
        Dialogs::scriptAnswers({results, QVariant::fromValue(Dialogs::Answer::Yes),
                                QVariant::fromValue(replace ? Dialogs::Answer::Yes : Dialogs::Answer::No)});
        m_window->findChild<QAction *>(QStringLiteral("ZiehungenImportieren1"))->trigger();

        const QStringList shown = Dialogs::shown();
        // Three entries: the chooser, the summary with its counts and the differing draw side by
        // side, and the replacement question.
        QCOMPARE(shown.size(), 3);
        QVERIFY2(shown[1].startsWith(QStringLiteral("question: Ziehungen importieren | Neue Ziehungen: 2\nSchon gespeichert: 1\n"
                                                    "Anders als gespeichert: 1\n2025-12-17: gespeichert 10 11 12 13 14 15 + 16 17, "
                                                    "in der Datei 10 11 12 13 14 44 + 16 17\nNicht lesbare Zeilen: 1\nZeile 6: ")),
                 qPrintable(shown[1]));
        QVERIFY2(shown[2].contains(QStringLiteral("1 gespeicherte Ziehungen weichen von der Datei ab")), qPrintable(shown[2]));
        // Either way five dates are stored; only stored()[1], the differing draw, depends on the
        // answer.
        QCOMPARE(isoDates(stored()), days("2025-12-13 2025-12-17 2025-12-20 2025-12-22 2025-12-27"));
        QCOMPARE(int(stored()[1].numbers[5]), replace ? 44 : 15);
        QCOMPARE(m_window->statusText(0), QStringLiteral("Importiert: 2 neue Ziehungen, %1 ersetzt.").arg(replace ? 1 : 0));
        // The import keeps the previous file, byte for byte, as .bak.
        QCOMPARE(readBytes(drawFile() + QStringLiteral(".bak")), before);
        QCOMPARE(page().checkSummary().value(0), QStringLiteral("Datensätze: 5"));

        auto *undo = m_window->findChild<QAction *>(QStringLiteral("RueckgaengigImport1"));
        QVERIFY(undo->isEnabled());
        // Undo restores the bytes from before the import and then disables itself.
        undo->trigger();
        QCOMPARE(readBytes(drawFile()), before);
        QVERIFY(!undo->isEnabled());
        QCOMPARE(m_window->statusText(0), QStringLiteral("Der Import ist rückgängig gemacht."));
    }

    // Answering No stores nothing; a file of another lottery is refused with its reason.
    void importWrittenOnlyOnYes()
    {
        start(m_site->address());
        const QByteArray before = readBytes(drawFile());
        QTemporaryDir dir;
        const QString results = dir.filePath(QStringLiteral("results.csv"));
        QFile f(results);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A file with one ISO-dated line; answering No leaves the draw file unchanged and writes
        // no .bak.
        f.write("2025-12-27,3,11,19,27,35,43,8,40\n");
        f.close();
        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::No)});
        m_window->resultsImport().importFile(results);
        QCOMPARE(readBytes(drawFile()), before);
        QVERIFY(!QFile::exists(drawFile() + QStringLiteral(".bak")));

        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("2025-12-27,3,11,19,27,35,43,8,40\n2025-12-30,1,2,3,4,5,6,7,8,9\n");
        f.close();
        Dialogs::clearShown();
        m_window->resultsImport().importFile(results);
        QCOMPARE(Dialogs::shown(),
                 QStringList{QStringLiteral("error:  | Die Datei ist keine von 6 aus 45: sie hat sieben Hauptzahlen (Zeile 2).")});
        QCOMPARE(readBytes(drawFile()), before);
        // Nothing was imported, so undo stays disabled.
        QVERIFY(!m_window->findChild<QAction *>(QStringLiteral("RueckgaengigImport1"))->isEnabled());
    }

    void stopEndsBeforeTheNextRequest()
    {
        start(m_site->address());
        // Pressed while the first request (22 December) is in flight: its draw is stored, no
        // further date is asked for.
        auto *stop = child<QPushButton>("SpeedButton8");
        // requesting is emitted as a request goes out; the handler clicks stop at that moment, so
        // the first request is the only one.
        connect(&page(), &DrawUpdatePage::requesting, stop, [stop] {
            if (stop->isVisible() || !stop->isHidden())
                stop->click();
        });
        child<QPushButton>("BitBtn1")->click();
        QVERIFY(waitForUpdate());
        QVERIFY(stop->isHidden());
        // That request's draw, the fourth, is still stored, and the picker stands on it.
        QCOMPARE(isoDates(stored()), isoDates(siteDraws().mid(0, 4)));
        QCOMPARE(requestsLogged(), 1);
        QCOMPARE(child<QDateEdit>("DateTimePicker1")->date(), QDate(2025, 12, 22));
        QVERIFY(child<QPushButton>("BitBtn1")->isEnabled());
    }

    // The chart drawn at start-up counts the draws the start-up's update adds: it is drawn again
    // when the update ends.
    void startUpChartIsRedrawnAfterTheStartUpUpdate()
    {
        // The site's address comes from the stored settings, as at a real start.
        QFile settings(m_home->filePath(QStringLiteral("settings.conf")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // The settings file in the home carries the site address and an empty proxy host, and
        // runDrawUpdate makes startUp begin an update.
        settings.write("ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Zahlora]\nURLEdit=string:" + m_site->address().toUtf8()
                       + "\nProxyHostEdit=string:\n");
        settings.close();
        StartOptions options = test::startOptions(*m_home, fixedToday);
        options.runDrawUpdate = true;
        m_window = std::make_unique<LottoZahlen>(options);
        // The sum of the chart's bar values; it is expected to grow once the four new draws are
        // in.
        auto counted = [this] {
            const StatisticsChart *chart = m_window->statisticsPage().chart();
            double sum = 0;
            for (int i = 0; i < chart->barCount(); ++i)
                sum += chart->barValue(i);
            return sum;
        };
        m_window->startUp();
        QVERIFY(page().isUpdating());
        // The sum is taken while the start-up update is still running.
        const double before = counted();
        QVERIFY(waitForUpdate());
        QCOMPARE(isoDates(stored()), isoDates(siteDraws()));
        // QTRY_VERIFY2 polls, since the redraw follows the end of the update.
        QTRY_VERIFY2(counted() > before, qPrintable(QString::number(counted())));
    }

    // "zahlora D FILE" whose file is missing or cannot be read stops the start-up after the
    // error box: no request goes to the site.
    void commandLineModeWithoutATipFileStopsTheStartUp_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("missing file") << QStringList{QStringLiteral("D"), QStringLiteral("none.tlt")};
        QTest::newRow("a folder") << QStringList{QStringLiteral("D"), QStringLiteral(".")};
        QTest::newRow("no file named") << QStringList{QStringLiteral("D")};
    }

    void commandLineModeWithoutATipFileStopsTheStartUp()
    {
        QFETCH(QStringList, arguments);
        QFile settings(m_home->filePath(QStringLiteral("settings.conf")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Zahlora]\nURLEdit=string:" + m_site->address().toUtf8()
                       + "\nProxyHostEdit=string:\n");
        settings.close();
        StartOptions options = test::startOptions(*m_home, fixedToday);
        options.runDrawUpdate = true;
        // Every argument but D becomes a path in the home, so "." names the home folder itself and
        // "none.tlt" names a file that does not exist.
        for (QString &a : arguments)
            if (a != QLatin1String("D"))
                a = m_home->filePath(a);
        options.arguments = arguments;
        m_window = std::make_unique<LottoZahlen>(options);
        m_window->startUp();
        // Exactly one box, an error, and no update is running.
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY2(Dialogs::shown().first().startsWith(QStringLiteral("error: ")), qPrintable(Dialogs::shown().first()));
        QVERIFY(!page().isUpdating());
        // The pause gives a request that had been sent time to appear in the site's log before the
        // log is counted.
        QTest::qWait(200);
        QCOMPARE(requestsLogged(), 0);
        QCOMPARE(stored().size(), 3);
    }

    // A draw file that cannot be read (a FIFO) is told once at start-up, not by every reader of
    // the start-up.
    void anUnreadableDrawFileIsOneBoxAtStartUp()
    {
        QVERIFY(QFile::remove(drawFile()));
        // A FIFO takes the draw file's place; mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(drawFile()).constData(), 0600), 0);
        start(m_site->address());
        // Only error boxes are counted: there must be exactly one, and it must name the file as
        // not a regular file.
        const QStringList boxes = Dialogs::shown().filter(QStringLiteral("error: "));
        QVERIFY2(boxes.size() == 1, qPrintable(boxes.join(QLatin1Char('\n'))));
        QVERIFY2(boxes.first().contains(QStringLiteral("not a regular file")), qPrintable(boxes.first()));
    }

    void unreachableSiteAtStartUpIsAStatusTextOnly()
    {
        start(unreachableSite());
        // On the start-up path a failure leaves text in the status bar, not a box, and the loading
        // text is replaced.
        page().updateAtStartUp();
        QVERIFY(waitForUpdate());
        QCOMPARE(Dialogs::shown(), QStringList{});
        QVERIFY(!m_window->statusText(0).isEmpty());
        QVERIFY(m_window->statusText(0) != DrawUpdate::loadingText());
        QCOMPARE(stored().size(), 3);
        QVERIFY(child<QPushButton>("BitBtn1")->isEnabled());
    }

    // The box names the address, why it failed in the window's words, and that nothing was lost.
    void unreachableSiteOnDemandShowsABox()
    {
        start(unreachableSite());
        child<QPushButton>("BitBtn1")->click();
        QVERIFY(waitForUpdate());
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().first(),
                 QStringLiteral("error:  | Die Seite http://127.0.0.1:1/ ist nicht erreichbar: Verbindung abgelehnt. "
                                "Die gespeicherten Ziehungen bleiben, wie sie waren."));
        // The box's own text, the part after " | ", is also what the status bar shows.
        QCOMPARE(m_window->statusText(0), Dialogs::shown().first().section(QStringLiteral(" | "), 1));
        QCOMPARE(stored().size(), 3);
    }

    // A site that never answers ends the update at the deadline of the "Internet-Optionen"
    // page, with the words of the message table.
    void siteThatNeverAnswersEndsAtTheDeadline()
    {
        // The fixture server holds every connection without answering.
        test::FixtureServer silent([](const QByteArray &) { return test::Script{test::Step::hold()}; });
        start(QString::fromLatin1(silent.url()));
        // With a deadline of one second, the update has to end well within 8 s.
        child<QSpinBox>("DeadlineSpin")->setValue(1);
        QElapsedTimer clock;
        clock.start();
        child<QPushButton>("BitBtn1")->click();
        QVERIFY(waitForUpdate());
        QVERIFY2(clock.elapsed() < 8000, QByteArray::number(clock.elapsed()).constData());
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY2(Dialogs::shown().first().contains(QStringLiteral("Keine Antwort von 127.0.0.1 in der Frist von 1 s.")),
                 qPrintable(Dialogs::shown().first()));
        QCOMPARE(stored().size(), 3);
    }

    // What the site sends reaches the box escaped.
    void siteTextIsShownEscaped()
    {
        // The answer carries terminal escape sequences and a BEL character.
        test::FixtureServer site([](const QByteArray &) { return test::answer(200, "\x1b[2J\x1b]0;x\x07Wartung\n"); });
        start(QString::fromLatin1(site.url()));
        child<QPushButton>("BitBtn1")->click();
        QVERIFY(waitForUpdate());
        QCOMPARE(Dialogs::shown().size(), 1);
        const QString box = Dialogs::shown().first();
        // They reach the box written out as \x1B and \x07, with no raw escape character left.
        QVERIFY2(box.contains(QStringLiteral("\\x1B[2J\\x1B]0;x\\x07Wartung")), qPrintable(box));
        QVERIFY(!box.contains(QChar(0x1b)));
    }

    void proxyPortThatIsNoNumberEndsTheUpdate()
    {
        start(m_site->address());
        child<QLineEdit>("ProxyHostEdit")->setText(QStringLiteral("127.0.0.1"));
        // A proxy port that is not a number ends the update before any request, with one box and
        // nothing stored.
        child<QLineEdit>("ProxyPortEdit")->setText(QStringLiteral("80a"));
        child<QPushButton>("BitBtn1")->click();
        QVERIFY(waitForUpdate());
        QCOMPARE(requestsLogged(), 0);
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(stored().size(), 3);
    }

    void entryThroughTheDialog_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QStringList>("expectedDates");
        QTest::addColumn<bool>("refused");
        // The answer to "Ziehung ersetzen?", asked only for a date that holds a draw.
        QTest::addColumn<QVariant>("replace");
        // An invalid QVariant in replace means that no replacement question is expected.
        const QVariant none;
        // A date after the newest stored draw is appended, and one between the first two stored
        // draws is inserted. The second stored draw's date leads to the replacement question, and
        // a repeated main number is refused.
        QTest::newRow("appended") << QDate(2025, 12, 22) << QList<int>{40, 3, 17, 9, 25, 1, 7, 8}
                                  << days("2025-12-13 2025-12-17 2025-12-20 2025-12-22") << false << none;
        QTest::newRow("inserted") << QDate(2025, 12, 15) << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
                                  << days("2025-12-13 2025-12-15 2025-12-17 2025-12-20") << false << none;
        QTest::newRow("replaced") << QDate(2025, 12, 17) << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
                                  << days("2025-12-13 2025-12-17 2025-12-20") << false
                                  << QVariant::fromValue(Dialogs::Answer::Yes);
        QTest::newRow("replacement declined") << QDate(2025, 12, 17) << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
                                              << days("2025-12-13 2025-12-17 2025-12-20") << false
                                              << QVariant::fromValue(Dialogs::Answer::No);
        QTest::newRow("repeated main number") << QDate(2025, 12, 22) << QList<int>{1, 2, 3, 4, 5, 5, 7, 8}
                                              << days("2025-12-13 2025-12-17 2025-12-20") << true << none;
    }

    void entryThroughTheDialog()
    {
        QFETCH(QDate, date);
        QFETCH(QList<int>, numbers);
        QFETCH(QStringList, expectedDates);
        QFETCH(bool, refused);
        QFETCH(QVariant, replace);
        start(m_site->address());
        const QByteArray before = readBytes(drawFile());
        // These are the second stored draw's main numbers, which the replacement question has to
        // name. The picker is set to that draw so the dialog opens with it.
        const QString heldNumbers = navigation::mainNumbersText(stored().at(1));
        choose(QDate(2025, 12, 17));
        // The map fills the dialog's widgets by object name: the date, UpDown1..8 with the eight
        // numbers, and SS_1..6 with 0..5, which come back as super66 {0, 1, 2, 3, 4, 5}.
        QVariantMap typed{{QStringLiteral("DateTimePicker1"), date}};
        for (int i = 0; i < 8; ++i)
            typed.insert(QStringLiteral("UpDown%1").arg(i + 1), numbers[i]);
        for (int i = 0; i < 6; ++i)
            typed.insert(QStringLiteral("SS_%1").arg(i + 1), QString::number(i));
        // The second answer, when valid, goes to the replacement question.
        Dialogs::scriptAnswers({typed, replace});
        child<QPushButton>("BitBtn8")->click();

        QCOMPARE(isoDates(stored()), expectedDates);
        const bool asked = replace.isValid();
        // The dialog opened with the draw of the chosen date.
        auto *dialog = m_window->findChild<LoEingab *>();
        // The first entry is always the dialog itself.
        QCOMPARE(Dialogs::shown().value(0).left(8), QStringLiteral("dialog: "));
        if (refused) {
            QCOMPARE(Dialogs::shown().size(), 2);
            QVERIFY(Dialogs::shown().at(1).startsWith(QStringLiteral("error: ")));
            // The refusal is an error box, and the file keeps its bytes.
            QCOMPARE(readBytes(drawFile()), before);
            // The refusal kept the dialog open with everything typed: what it holds now is what
            // the player typed before cancelling.
            QVERIFY(dialog);
            const drawentry::Entry kept = dialog->entry();
            QCOMPARE(kept.date, date);
            for (int i = 0; i < 8; ++i)
                QCOMPARE(kept.numbers[i], numbers[i]);
        } else if (asked) {
            // Both draws are named, No is the default; only Yes replaces.
            QCOMPARE(Dialogs::shown().size(), 2);
            const QString question = Dialogs::shown().at(1);
            QVERIFY2(question.startsWith(QStringLiteral("question: Ziehung ersetzen? | ")), qPrintable(question));
            QVERIFY2(question.contains(QStringLiteral("17.12.2025")) && question.contains(heldNumbers)
                         && question.contains(QStringLiteral("1, 2, 3, 4, 5, 6")),
                     qPrintable(question));
            // The replacement question defaults to No, and the file's bytes change exactly when
            // the answer is Yes.
            QCOMPARE(Dialogs::lastQuestionDefault(), Dialogs::Answer::No);
            const bool replaced = replace.value<Dialogs::Answer>() == Dialogs::Answer::Yes;
            QCOMPARE(readBytes(drawFile()) == before, !replaced);
            QCOMPARE(m_window->statusText(0).startsWith(QStringLiteral("Gespeichert: die Ziehung vom 17.12.2025")), replaced);
        } else {
            QCOMPARE(Dialogs::shown().size(), 1);
            QVERIFY2(m_window->statusText(0).startsWith(QStringLiteral("Gespeichert: die Ziehung vom ")),
                     qPrintable(m_window->statusText(0)));
            const auto records = stored();
            // The date's index in the expected list is the record's index, since both are in date
            // order; the stored main numbers must be sorted.
            const int at = static_cast<int>(expectedDates.indexOf(date.toString(Qt::ISODate)));
            QVERIFY(std::is_sorted(records[at].numbers.begin(), records[at].numbers.begin() + 6));
            QCOMPARE(records[at].super66, (std::array<quint8, 6>{0, 1, 2, 3, 4, 5}));
        }
        QVERIFY(dialog);
        // The window goes back to the draw the dialog was filled with.
        QCOMPARE(child<QDateEdit>("DateTimePicker1")->date(), QDate(2025, 12, 17));
        // The summary's record count follows the expected list's length.
        QCOMPARE(page().checkSummary().value(0), QStringLiteral("Datensätze: %1").arg(expectedDates.size()));
    }

    void entryOnAnEmptyDrawFileOpensWithTheChosenDate()
    {
        // An empty draw file, so the dialog has no draw to open with.
        QVERIFY(DrawFile(drawFile()).rewrite({}));
        start(m_site->address());
        choose(QDate(2025, 12, 20));
        // With the scripted No, the dialog stores nothing; it opened on the picked date with all
        // numbers 0.
        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::No)});
        child<QPushButton>("BitBtn8")->click();
        auto *dialog = m_window->findChild<LoEingab *>();
        const drawentry::Entry shown = dialog->entry();
        QCOMPARE(shown.date, QDate(2025, 12, 20));
        for (int i = 0; i < 7; ++i)
            QCOMPARE(shown.numbers[i], 0);
        QCOMPARE(stored().size(), 0);

        // Typed in, the first draw starts the file.
        Dialogs::scriptAnswers({QVariantMap{{QStringLiteral("UpDown1"), 4}, {QStringLiteral("UpDown2"), 8},
                                            {QStringLiteral("UpDown3"), 15}, {QStringLiteral("UpDown4"), 16},
                                            {QStringLiteral("UpDown5"), 23}, {QStringLiteral("UpDown6"), 42},
                                            {QStringLiteral("UpDown7"), 1}, {QStringLiteral("UpDown8"), 2}}});
        // This map sets no date, so the dialog keeps the picked one, and the typed draw becomes
        // the file's only record.
        child<QPushButton>("BitBtn8")->click();
        QCOMPARE(isoDates(stored()), QStringList{QStringLiteral("2025-12-20")});
        QCOMPARE(page().checkSummary().value(0), QStringLiteral("Datensätze: 1"));
    }

    // "Löschen" asks first, naming the draw, with No as the default; only Yes deletes, and the
    // status bar then says what was deleted.
    void deletionAsksFirst_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Yes deletes") << QVariant::fromValue(Dialogs::Answer::Yes) << true;
        QTest::newRow("No keeps the draw") << QVariant::fromValue(Dialogs::Answer::No) << false;
        // The third row scripts no answer, as when the box is closed.
        QTest::newRow("closing the box keeps it") << QVariant() << false;
    }

    void deletionAsksFirst()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, deleted);
        start(m_site->address());
        const QByteArray before = readBytes(drawFile());
        const QVector<DrawRecord> draws = stored();
        choose(QDate(2025, 12, 17));
        // The status is cleared first, so an empty status afterwards shows that nothing was said
        // when the draw was kept.
        m_window->context().setStatusText(0, QString());
        Dialogs::scriptAnswers({answer});
        child<QPushButton>("BitBtn6")->click();

        QCOMPARE(Dialogs::shown().size(), 1);
        const QString asked = Dialogs::shown().first();
        const QString numbers = navigation::mainNumbersText(draws[1]);
        QVERIFY2(asked.startsWith(QStringLiteral("question: Ziehung löschen? | ")), qPrintable(asked));
        QVERIFY2(asked.contains(QStringLiteral("17.12.2025")) && asked.contains(numbers), qPrintable(asked));
        QCOMPARE(Dialogs::lastQuestionDefault(), Dialogs::Answer::No);
        if (deleted) {
            // The second stored draw is gone. The status names its date and main numbers.
            QCOMPARE(isoDates(stored()), (QStringList{QStringLiteral("2025-12-13"), QStringLiteral("2025-12-20")}));
            // The first draw after the deleted one is current.
            QCOMPARE(child<QDateEdit>("DateTimePicker1")->date(), QDate(2025, 12, 20));
            QCOMPARE(page().checkSummary().value(0), QStringLiteral("Datensätze: 2"));
            QVERIFY2(m_window->statusText(0).contains(QStringLiteral("17.12.2025"))
                         && m_window->statusText(0).contains(numbers),
                     qPrintable(m_window->statusText(0)));
        } else {
            QCOMPARE(readBytes(drawFile()), before);
            QVERIFY(m_window->statusText(0).isEmpty());
        }
    }

    // A date without a draw deletes nothing and asks nothing; the status bar says so.
    void deletionOfADateWithoutADrawSaysSo()
    {
        start(m_site->address());
        const QByteArray before = readBytes(drawFile());
        choose(QDate(2025, 12, 17));
        // The picker now stands on a day without a draw.
        child<QDateEdit>("DateTimePicker1")->setDate(QDate(2025, 12, 16));
        child<QPushButton>("BitBtn6")->click();
        // No box is shown, the file keeps its bytes, and the status names the day.
        QCOMPARE(Dialogs::shown(), QStringList{});
        QCOMPARE(readBytes(drawFile()), before);
        QVERIFY2(m_window->statusText(0).contains(QStringLiteral("16.12.2025")), qPrintable(m_window->statusText(0)));
    }

    void rebuildFromTheChosenDate()
    {
        start(m_site->address());
        // The rebuild starts at the first stored draw.
        choose(QDate(2025, 12, 13));
        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::Yes)});
        child<QPushButton>("BitBtn2")->click();
        // The question defaults to No and names the chosen day and the three stored draws from
        // there on.
        QVERIFY(Dialogs::shown().value(0).startsWith(QStringLiteral("question: Ziehungsdaten l\u00f6schen? | ")));
        QCOMPARE(Dialogs::lastQuestionDefault(), Dialogs::Answer::No);
        QVERIFY(Dialogs::shown().value(0).contains(QStringLiteral("13.12.2025")));
        // The three stored draws from 13 December on are fetched anew.
        QVERIFY2(Dialogs::shown().value(0).contains(QStringLiteral(" 3 gespeicherte Ziehungen")), qPrintable(Dialogs::shown().value(0)));
        // The old file stays while the rebuild runs.
        QCOMPARE(stored().size(), 3);
        QVERIFY(waitForUpdate());
        // The chosen Saturday's own draw is asked for first.
        QCOMPARE(isoDates(stored()), isoDates(siteDraws()));
        QCOMPARE(child<QDateEdit>("DateTimePicker1")->date(), QDate(2026, 1, 7));
        QCOMPARE(page().checkSummary().value(0), QStringLiteral("Datensätze: 7"));
        // The result offers "Rückgängig"; left alone, the rebuilt file stays.
        QCOMPARE(Dialogs::shown().size(), 2);
        QVERIFY2(Dialogs::shown().at(1).startsWith(QStringLiteral("information: Neuaufbau der Ziehungen | ")),
                 qPrintable(Dialogs::shown().at(1)));
    }

    // The rebuild from the newest draw keeps every draw before it, and "Rückgängig" brings the
    // previous file back.
    void rebuildFromTheNewestDrawKeepsTheOthersAndCanBeTakenBack()
    {
        start(m_site->address());
        const QByteArray before = readBytes(drawFile());
        // From the newest stored draw, only one stored draw is fetched anew. The second Yes
        // answers the result box and takes the rebuild back.
        choose(QDate(2025, 12, 20));
        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::Yes), QVariant::fromValue(Dialogs::Answer::Yes)});
        child<QPushButton>("BitBtn2")->click();
        QVERIFY2(Dialogs::shown().value(0).contains(QStringLiteral(" 1 gespeicherte Ziehungen")), qPrintable(Dialogs::shown().value(0)));
        QVERIFY(waitForUpdate());
        // After taking it back, both the file and .bak hold the previous bytes.
        QCOMPARE(readBytes(drawFile()), before);
        QCOMPARE(readBytes(drawFile() + QStringLiteral(".bak")), before);
        QCOMPARE(page().checkSummary().value(0), QStringLiteral("Datensätze: 3"));
        QVERIFY2(m_window->statusText(0).contains(QStringLiteral("zurückgenommen")), qPrintable(m_window->statusText(0)));
    }

    // A rebuild that a failed request ends keeps the old file as it was and says what failed.
    void rebuildEndedByAFailureKeepsTheFile()
    {
        QTemporaryDir answers;
        // A file named after the second draw's day makes the site answer that request with 404 and
        // a short text.
        QFile failing(answers.filePath(QStringLiteral("20251217.txt")));
        QVERIFY(failing.open(QIODevice::WriteOnly));
        failing.write("404 Not Found\nweg\n");
        failing.close();
        const QString siteFile = m_home->filePath(QStringLiteral("site.dat"));
        QVERIFY(DrawFile(siteFile).rewrite(siteDraws()));
        // A separate site process serves these answers beside the shared one.
        test::SiteProcess site({QStringLiteral("--draws"), siteFile, QStringLiteral("--answers"), answers.path()});
        QVERIFY(site.running());

        start(site.address());
        const QByteArray before = readBytes(drawFile());
        choose(QDate(2025, 12, 13));
        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::Yes)});
        child<QPushButton>("BitBtn2")->click();
        QVERIFY(waitForUpdate());
        // The old file is kept, the boxes name the failed day and 404, and the last box says the
        // file stays.
        QCOMPARE(readBytes(drawFile()), before);
        const QString told = Dialogs::shown().join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QStringLiteral("17.12.2025")) && told.contains(QStringLiteral("404")), qPrintable(told));
        QVERIFY2(Dialogs::shown().last().startsWith(QStringLiteral("information: ")), qPrintable(told));
        QVERIFY2(Dialogs::shown().last().contains(QStringLiteral("bleibt erhalten")), qPrintable(told));
    }

    // The entry dialog's date takes the dates every reader takes.
    void entryDateIsLimitedToTheDrawRange()
    {
        start(m_site->address());
        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::No)});
        child<QPushButton>("BitBtn8")->click();
        auto *dialog = m_window->findChild<LoEingab *>();
        QVERIFY(dialog);
        auto *date = dialog->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"));
        QVERIFY(date);
        // The dialog's date range is the same one that every reader takes.
        QCOMPARE(date->minimumDate(), QDate(1900, 1, 1));
        QCOMPARE(date->maximumDate(), QDate(2100, 12, 31));
    }

    void rebuildThatStoresNothingKeepsTheFile()
    {
        // With nothing listening, the boxes are the question, the error for the failed request and
        // the closing information.
        start(unreachableSite());
        const QByteArray before = readBytes(drawFile());
        choose(QDate(2025, 12, 13));
        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::Yes)});
        child<QPushButton>("BitBtn2")->click();
        QVERIFY(waitForUpdate());
        QCOMPARE(readBytes(drawFile()), before);
        // The failed request, then that the old file was kept.
        QCOMPARE(Dialogs::shown().size(), 3);
        QVERIFY(Dialogs::shown().at(1).startsWith(QStringLiteral("error: ")));
        QVERIFY(Dialogs::shown().at(2).startsWith(QStringLiteral("information: ")));
        QVERIFY(Dialogs::shown().at(2).contains(QStringLiteral("bleibt erhalten")));
    }

    void rebuildAnsweredNoChangesNothing()
    {
        start(m_site->address());
        const QByteArray before = readBytes(drawFile());
        // Answering No starts no update, leaves the file's bytes alone and sends no request.
        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::No)});
        child<QPushButton>("BitBtn2")->click();
        QVERIFY(!page().isUpdating());
        QCOMPARE(readBytes(drawFile()), before);
        QCOMPARE(requestsLogged(), 0);
    }
};

QTEST_MAIN(DrawUpdateUiTest)
#include "drawupdate_ui_test.moc"

/*
 * Drives the main window's hand-over of the tip sheet to a lottery site's basket and to an
 * external script runner, and checks what the window opens, writes and starts. Each test gets a
 * fresh home folder from init and may write the settings store, the runner and the sample script
 * into it before start() builds the window, which reads them at start-up. A site process or a
 * fixture server answers the basket request. Dialogs records every box shown and every address
 * opened, and opened() filters those records. Asynchronous steps are awaited with QTRY macros or
 * signal spies.
 */
#include "Dialogs.h"
#include "HandoverHttp.h"
#include "HandoverPage.h"
#include "HttpClient.h"
#include "LottoZahlen.h"
#include "Online.h"
#include "Scriptwahl.h"
#include "UiTestSupport.h"

#include "../cli/FixtureServer.h"
#include "../cli/SiteSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace zahlora;
using zahlora::test::control;
using zahlora::test::FixtureServer;

namespace {

// A fixed day for the window, so the names of files built from the date (the filled script, and
// the tip file a week later) are known in advance.
const QDate fixedToday(2026, 1, 10);

QByteArray readAll(const QString &path)
{
    // An unreadable or missing file gives an empty array, so the comparisons that follow fail
    // rather than the test stopping.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The addresses and files the window opened, in order.
QStringList opened()
{
    QStringList urls;
    // Each record starts with "open url:  | ", which is 13 characters long, so mid(13) leaves only
    // the address or file URL.
    for (const QString &s : Dialogs::shown())
        if (s.startsWith(QLatin1String("open url:  | ")))
            urls << s.mid(13);
    return urls;
}

} // namespace

class HandoverTest : public test::WindowTest
{
    Q_OBJECT

private:
    // Only startSite creates this; the tests that use a FixtureServer leave it empty.
    std::unique_ptr<test::SiteProcess> m_site;

    QString home(const QString &name = QString()) const { return QDir(m_home->path()).filePath(name); }

    // Settings, runner and script must already be in the home folder when this is called, because
    // the window reads them during startUp.
    void start()
    {
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home, fixedToday));
        m_window->startUp();
        // Only what the hand-overs show counts (the start-up asks for draws in an empty folder).
        Dialogs::clearShown();
    }

    void startSite(const QStringList &extra = {})
    {
        // Any extra arguments follow the draws file, and the URL field is pointed at this process
        // so that basket requests go to it.
        m_site = std::make_unique<test::SiteProcess>(
            QStringList{QStringLiteral("--draws"), QStringLiteral(ZAHLORA_HISTORY_CSV)} + extra);
        QVERIFY(m_site->running());
        child<QLineEdit>("URLEdit")->setText(m_site->address());
    }

    // Twelve full rows: row r holds r+1, r+8, r+15, r+22, r+29, r+36.
    void fillSheet()
    {
        TipSheet sheet;
        // Row r, field f gets r+1+7f: row 0 is 1,8,15,22,29,36 and row 4 is 5,12,19,26,33,40, the
        // values the basket URL is compared with.
        for (int r = 0; r < TipSheet::Rows; ++r)
            for (int f = 0; f < TipSheet::Fields; ++f)
                sheet.fields[r][f] = QString::number(r + 1 + 7 * f);
        m_window->sheetPage().setFieldTexts(sheet);
    }

    void waitForBasket()
    {
        // basketPending stays true while the site request runs; the wait allows up to 15 seconds
        // for it.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->handover().basketPending(), 15000);
    }

    // The runner's key of the settings store, written before the start.
    void writeRunnerKey(const QString &folder, const QString &script, const QString &text1)
    {
        QByteArray store = "ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Klickwerk\\Settings]\n";
        // The Path entry is written only for a non-null folder, so missingRunnerAsksToInstall gets
        // a store without a runner folder.
        if (!folder.isNull())
            store += "Path=string:" + folder.toUtf8() + "\n";
        // ZahloraZahl2 is stored empty so that the hand-over test can see it saved back as 0.
        store += "ZahloraScript=string:" + script.toUtf8() + "\nZahloraZahl1=string:2\nZahloraText1=string:"
                 + text1.toUtf8() + "\nZahloraZahl2=string:\nZahloraText2=string:geheim\n";
        QVERIFY(test::writeFile(home(QStringLiteral("settings.conf")), store));
    }

    // The stand-in runner as "Tastomat" in its own folder; it records its arguments.
    QString installRunner()
    {
        const QString folder = home(QStringLiteral("Klickwerk"));
        // The runner copied here is given owner execute permission, and it writes its arguments to
        // arguments.bin in this folder.
        QDir().mkpath(folder);
        const QString program = QDir(folder).filePath(QStringLiteral("Tastomat"));
        QFile::copy(QStringLiteral(ZAHLORA_SOURCE_DIR "/tests/fixtures/tastomat-standin.sh"), program);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }

    QString copySampleScript()
    {
        QDir().mkpath(home(QStringLiteral("Script")));
        const QString path = home(QStringLiteral("Script/Lottohelden.tks"));
        QFile::copy(QStringLiteral(ZAHLORA_SOURCE_DIR "/data/Script/Lottohelden.tks"), path);
        // Made writable by its owner so that the window can replace it with the newer copy served
        // by the site.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    Online *lotteryDialog() const { return m_window->findChild<Online *>(); }
    Scriptwahl *scriptDialog() const { return m_window->findChild<Scriptwahl *>(); }

    // "Tipp abgeben" up to the script dialog.
    void openScriptDialog()
    {
        // The lottery dialog must be visible before its button is clicked, and the script dialog
        // opens from that button.
        child<QPushButton>("OnlineTipp")->click();
        QTRY_VERIFY(lotteryDialog()->isVisible());
        control<QPushButton>(lotteryDialog(), QStringLiteral("SpeedButton14"))->click();
        QTRY_VERIFY(scriptDialog()->isVisible());
    }

private slots:
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
    }

    void cleanup()
    {
        // The window goes first, while the site and the home folder it uses still exist.
        m_window.reset();
        m_site.reset();
        m_home.reset();
        // Resets the scripted mode set up by init.
        Dialogs::setScripted(false);
    }

    void basketWithFiveTipsSendsBoxesSixToTwelveEmpty()
    {
        start();
        startSite();
        fillSheet();
        // Five tips with CheckBox21 off: the basket address is opened directly instead of through
        // the link page.
        child<QSpinBox>("UpDown8")->setValue(5);
        child<QCheckBox>("CheckBox21")->setChecked(false);

        child<QPushButton>("Warenkorb")->click();
        // The click returns before the site answers: the window goes on meanwhile.
        QVERIFY(m_window->handover().basketPending());
        waitForBasket();

        const QStringList urls = opened();
        QCOMPARE(urls.size(), 1);
        const QString expected = m_site->address() + QStringLiteral("lotto/warenkorb2.asp?")
                                 + QStringLiteral("%26kasten1%3D1%2C8%2C15%2C22%2C29%2C36")
                                 + QStringLiteral("%26kasten5%3D5%2C12%2C19%2C26%2C33%2C40")
                                 + QStringLiteral("%26kasten6%3D%26kasten7%3D%26kasten8%3D%26kasten9%3D%26kasten10%3D"
                                                  "%26kasten11%3D%26kasten12%3D");
        // Only the part before box 5 and the part from box 5 on are compared, so boxes 2 to 4 are
        // left out; the %26 and %2C show that separators are percent-encoded.
        QVERIFY2(urls.first().startsWith(expected.left(expected.indexOf(QLatin1String("%26kasten5")))), qPrintable(urls.first()));
        QVERIFY2(urls.first().endsWith(expected.mid(expected.indexOf(QLatin1String("%26kasten5")))), qPrintable(urls.first()));
        // The notice names the switch where the player sees it: "Linkseite aktivieren" on the
        // "Internet-Optionen" page.
        QCOMPARE(m_window->statusText(1), QStringLiteral("Lottohelden nicht ge\u00f6ffnet? Dann schalten Sie auf der Seite "
                                                         "\u201eInternet-Optionen\u201c \u201eLinkseite aktivieren\u201c ein."));
        // The notice is only useful if the switch it names can be seen on that tab page.
        QVERIFY(child<QCheckBox>("CheckBox21")->isVisibleTo(child<QWidget>("TabSheet3")));

        // The basket page the site shows for that address: five boxes filled, the rest empty.
        net::HttpClient client;
        // A local event loop blocks until the GET finishes; the lambda keeps the result and then
        // quits the loop.
        QEventLoop loop;
        net::HttpResult page;
        connect(client.get(QUrl::fromEncoded(urls.first().toLatin1())), &net::HttpCall::finished, &loop,
                [&](const net::HttpResult &r) {
                    page = r;
                    loop.quit();
                });
        loop.exec();
        QCOMPARE(page.status, 200);
        QVERIFY2(page.body.contains("<tr><td>5</td><td>5, 12, 19, 26, 33, 40</td></tr>"), page.body.constData());
        // Boxes 6 to 12 appear with empty number cells.
        QVERIFY2(page.body.contains("<tr><td>6</td><td></td></tr>"), page.body.constData());
        QVERIFY(page.body.contains("<tr><td>12</td><td></td></tr>"));
    }

    void basketThroughTheLinkPageEscapesTheAddress()
    {
        start();
        // The basket address carries quotation marks and angle brackets, and CheckBox21 sends the
        // hand-over through the local tipp.htm page.
        startSite({QStringLiteral("--basket"), QStringLiteral("https://shop.example/k?x=\"><script>alert(1)</script>&")});
        fillSheet();
        child<QCheckBox>("CheckBox21")->setChecked(true);
        child<QPushButton>("Warenkorb")->click();
        waitForBasket();

        // With the link page on, the local file is opened, not the site address.
        QCOMPARE(opened(), QStringList{QUrl::fromLocalFile(home(QStringLiteral("tipp.htm"))).toString()});
        const QByteArray page = readAll(home(QStringLiteral("tipp.htm")));
        QVERIFY(page.contains("kasten1%3D1%2C8%2C15%2C22%2C29%2C36"));
        QVERIFY2(!page.contains("<script>alert"), page.constData());
        // The address must appear percent-encoded in the page, never as raw markup.
        QVERIFY2(page.contains("%22%3E%3Cscript%3Ealert(1)%3C/script%3E"), page.constData());
    }

    void messageAnswerOpensTheMessagePageAndNoBasket()
    {
        start();
        // A 404 answer with a message body makes the window write Meldung.htm and open it instead
        // of a basket.
        FixtureServer site(404, "<html><body>Mitteilung: Der Shop ist heute geschlossen.</body></html>");
        child<QLineEdit>("URLEdit")->setText(QString::fromLatin1(site.url()));
        fillSheet();
        child<QPushButton>("Warenkorb")->click();
        waitForBasket();

        QCOMPARE(opened(), QStringList{QUrl::fromLocalFile(home(QStringLiteral("Meldung.htm"))).toString()});
        QVERIFY(readAll(home(QStringLiteral("Meldung.htm"))).contains("Mitteilung: Der Shop ist heute geschlossen."));
        QVERIFY(!QFile::exists(home(QStringLiteral("tipp.htm"))));
        // The message answer leads to no second request.
        QCOMPARE(site.requests().size(), 1);
    }

    void basketWithoutAnAnswerShowsTheErrorAndOpensNothing()
    {
        start();
        int closedPort = 0;
        {
            // The server is destroyed when the block ends, which leaves a port with nothing
            // listening on it.
            FixtureServer gone(200, "");
            closedPort = gone.port();
        }
        child<QLineEdit>("URLEdit")->setText(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
        child<QPushButton>("Warenkorb")->click();
        waitForBasket();
        QVERIFY(opened().isEmpty());
        // A failed request shows exactly one box, an error, and nothing else.
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown().first().startsWith(QLatin1String("error: ")));
    }

    void handOverStartsTheRunnerWithItsArguments()
    {
        const QString folder = installRunner();
        const QString script = copySampleScript();
        // A parameter with quotation marks and blanks must stay one argument.
        writeRunnerKey(folder, script, QStringLiteral("Lo\"gin \" START x"));
        start();
        startSite();
        fillSheet();

        openScriptDialog();
        QCOMPARE(control<QComboBox>(scriptDialog(), QStringLiteral("LabeledEdit1"))->currentText(), script);
        // ZAHL2 was stored empty; the field shows it as it is until the dialog closes.
        QCOMPARE(control<QLineEdit>(scriptDialog(), QStringLiteral("LabeledEdit3"))->text(), QString());
        QSignalSpy handedOver(&m_window->handover(), &HandoverPage::tipsHandedOver);
        control<QPushButton>(scriptDialog(), QStringLiteral("BitBtn2"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(handedOver.size(), 1, 15000);
        // The signal's first argument is true when the tips were handed over.
        QCOMPARE(handedOver.first().first().toBool(), true);

        const QString recorded = QDir(folder).filePath(QStringLiteral("arguments.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recorded), 10000);
        // The runner writes its arguments separated by NUL bytes; the last one ends with NUL, so
        // the empty last piece is dropped.
        QList<QByteArray> arguments = readAll(recorded).split('\0');
        QCOMPARE(arguments.takeLast(), QByteArray());
        const QString filled = home(QStringLiteral("Tipps/20260110.tks"));
        // The order is START, the filled script, Zahl1, Text1, Zahl2 (now 0) and Text2.
        QCOMPARE(arguments, (QList<QByteArray>{"START", filled.toUtf8(), "2", "Lo\"gin \" START x", "0", "geheim"}));

        const QByteArray text = readAll(filled);
        // Row 0 of the sheet becomes TIPP 1 followed by its six numbers; no "[Z" text is left in
        // the file.
        QVERIFY(text.contains("TIPP 1 1 8 15 22 29 36"));
        QVERIFY(text.contains("SAMSTAG JA"));
        QVERIFY(!text.contains("[Z"));
        // The hand-over tip file of the evaluation date plus a week, and the choice stored.
        QVERIFY(QFile::exists(home(QStringLiteral("Tipps/20260117.tlt"))));
        const QByteArray store = readAll(home(QStringLiteral("settings.conf")));
        // The dialog saved the empty Zahl2 as 0.
        QVERIFY(store.contains("ZahloraZahl2=string:0\n"));
    }

    void wednesdayAndANewerScriptOnTheSite()
    {
        const QString folder = installRunner();
        const QString script = copySampleScript();
        QFile local(script);
        QVERIFY(local.open(QIODevice::ReadWrite));
        // Gives the local script an old modification time, so the copy served by the site counts
        // as newer.
        local.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC), QFileDevice::FileModificationTime);
        local.close();
        QTemporaryDir served;
        QVERIFY(test::writeFile(QDir(served.path()).filePath(QStringLiteral("Lottohelden.tks")),
                                "NEUE FASSUNG [sa] [z1_1]\n"));
        writeRunnerKey(folder, script, QStringLiteral("Login"));
        start();
        startSite({QStringLiteral("--scripts"), served.path()});
        fillSheet();

        child<QPushButton>("OnlineTipp")->click();
        QTRY_VERIFY(lotteryDialog()->isVisible());
        // The radio item chosen here gives "NEIN" for the script's [sa] below.
        control<QRadioButton>(lotteryDialog(), QStringLiteral("RadioGroup2Item1"))->setChecked(true);
        control<QPushButton>(lotteryDialog(), QStringLiteral("SpeedButton14"))->click();
        QTRY_VERIFY(scriptDialog()->isVisible());
        QSignalSpy handedOver(&m_window->handover(), &HandoverPage::tipsHandedOver);
        control<QPushButton>(scriptDialog(), QStringLiteral("BitBtn2"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(handedOver.size(), 1, 15000);

        QCOMPARE(readAll(script), QByteArray("NEUE FASSUNG [sa] [z1_1]\n"));
        // In the newer script, [sa] became NEIN and [z1_1] became 1, the first number of row 0.
        QCOMPARE(readAll(home(QStringLiteral("Tipps/20260110.tks"))), QByteArray("NEUE FASSUNG NEIN 1\n"));
    }

    void cancelInTheScriptDialogStoresNothingAndStartsNothing()
    {
        const QString folder = installRunner();
        const QString script = copySampleScript();
        writeRunnerKey(folder, script, QStringLiteral("Login"));
        const QByteArray before = readAll(home(QStringLiteral("settings.conf")));
        start();
        openScriptDialog();
        // Clearing a field and then cancelling with BitBtn3 must leave the stored settings as they
        // were and must not start the runner.
        control<QLineEdit>(scriptDialog(), QStringLiteral("LabeledEdit2"))->clear();
        control<QPushButton>(scriptDialog(), QStringLiteral("BitBtn3"))->click();
        QTRY_VERIFY(!scriptDialog()->isVisible());
        // After the dialog closes, the cleared field shows 0.
        QCOMPARE(control<QLineEdit>(scriptDialog(), QStringLiteral("LabeledEdit2"))->text(), QStringLiteral("0"));
        QCOMPARE(readAll(home(QStringLiteral("settings.conf"))), before);
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("arguments.bin"))));
    }

    void missingRunnerAsksToInstall()
    {
        // A null folder and script: the store has no Path entry, so no runner is found.
        writeRunnerKey(QString(), QString(), QStringLiteral("Login"));
        start();
        // Answers the install question with Yes, so the install page is opened.
        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::Yes)});
        child<QLineEdit>("URLEdit")->setText(QStringLiteral("http://127.0.0.1:8045/"));
        child<QPushButton>("OnlineTipp")->click();
        QTRY_VERIFY(lotteryDialog()->isVisible());
        control<QPushButton>(lotteryDialog(), QStringLiteral("SpeedButton14"))->click();
        // The lottery dialog closes and no script dialog follows.
        QTRY_VERIFY(!lotteryDialog()->isVisible());

        QVERIFY(!scriptDialog()->isVisible());
        QCOMPARE(Dialogs::shown().first(),
                 QStringLiteral("question: Klickwerk jetzt installieren? | Tessmars Klickwerk installieren?"));
        QCOMPARE(opened(), QStringList{QStringLiteral("http://127.0.0.1:8045/klickwerk/")});
    }
};

QTEST_MAIN(HandoverTest)
#include "handover_ui_test.moc"

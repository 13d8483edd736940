// The window as one of several copies of the program: settings of two windows closing in turn,
// tip files handed over by the command line, a drop or a later start, and the About box that
// says where the program keeps its files.

#include "Dialogs.h"
#include "LottoZahlen.h"
#include "SingleInstance.h"
#include "UiTestSupport.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "storage/SettingsStore.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace zahlora;

class InstancesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;

    std::unique_ptr<LottoZahlen> open(const QStringList &arguments = {})
    {
        StartOptions options = test::startOptions(*m_home);
        options.arguments = arguments;
        auto window = std::make_unique<LottoZahlen>(options);
        window->startUp();
        return window;
    }

    QString tipFile(const char *name, const QByteArray &content) const
    {
        const QString path = m_home->filePath(QLatin1String(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            qFatal("cannot write %s", name);
        return path;
    }

    static QString firstRow(const LottoZahlen &w)
    {
        QStringList row;
        for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6"})
            row << test::control<QLineEdit>(&w, QLatin1String(name))->text();
        return row.join(QLatin1Char(','));
    }

    static bool drop(LottoZahlen &w, const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &dropped);
        return true;
    }

private slots:
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat")))
                    .rewrite({test::draw(2025, 12, 27, {3, 11, 19, 27, 35, 43, 8, 40})}));
        test::copyLanguageFiles(*m_home);
    }
    void cleanup() { m_home.reset(); }

    // Two windows closing in turn keep what each of them changed.
    void twoWindowsClosingInTurnKeepBothChanges()
    {
        open()->close();   // a store with every value
        auto first = open();
        auto second = open();
        test::control<QCheckBox>(first.get(), QStringLiteral("CheckBox2"))->setChecked(true);
        test::control<QLineEdit>(first.get(), QStringLiteral("Edit1"))->setText(QStringLiteral("4"));
        test::control<QSpinBox>(second.get(), QStringLiteral("UpDown8"))->setValue(9);
        first->close();
        second->close();

        SettingsStore store(m_home->filePath(QStringLiteral("settings.conf")));
        store.load();
        const SettingsKey *key = store.findKey(SettingsStore::zahloraKeyPath());
        QVERIFY(key);
        QCOMPARE(key->value(u"Chekcbox2")->toInteger(), 1);
        QCOMPARE(key->value(u"Edit1")->toString(), QStringLiteral("4"));
        QCOMPARE(key->value(u"UpDown8")->toInteger(), 9);

        auto third = open();
        QVERIFY(test::control<QCheckBox>(third.get(), QStringLiteral("CheckBox2"))->isChecked());
        QCOMPARE(test::control<QSpinBox>(third.get(), QStringLiteral("UpDown8"))->value(), 9);
    }

    // zahlora FILE.tlt: the tips are in the sheet and the window stays open (nothing is saved
    // yet); any other argument is ignored as before.
    void tipFileArgumentLoadsAndTheWindowStays()
    {
        const QString tips = tipFile("tips.TLT", "3,9,17,24,31,40\r\n");
        auto w = open({tips, QStringLiteral("unused")});
        QCOMPARE(firstRow(*w), QStringLiteral("3,9,17,24,31,40"));
        QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("settings.conf"))));
        QVERIFY(Dialogs::shown().isEmpty());
    }

    void droppedTipFileLoadsAsLadenDoes()
    {
        auto w = open();
        const QString good = tipFile("good.tlt", "5,12,19,30,41,44\r\n");
        QVERIFY(drop(*w, {QUrl::fromLocalFile(good)}));
        QCOMPARE(firstRow(*w), QStringLiteral("5,12,19,30,41,44"));

        // Not a tip file by its name, or two at once: the drop is not taken.
        QVERIFY(!drop(*w, {QUrl::fromLocalFile(tipFile("list.tlw", "1\r\n"))}));
        QVERIFY(!drop(*w, {QUrl::fromLocalFile(good), QUrl::fromLocalFile(good)}));
        QVERIFY(!drop(*w, {QUrl(QStringLiteral("https://www.tessmar.example/tips.tlt"))}));

        // A .tlt that is no tip file: the error box names it and the sheet stays as it was.
        Dialogs::clearShown();
        QVERIFY(drop(*w, {QUrl::fromLocalFile(tipFile("bad.tlt", QByteArray(70000, 'x')))}));
        QCOMPARE(firstRow(*w), QStringLiteral("5,12,19,30,41,44"));
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY2(Dialogs::shown().first().startsWith(QStringLiteral("error")), qPrintable(Dialogs::shown().first()));
    }

    // A later start hands its tip file to the running window through the local socket.
    void laterStartHandsItsTipFileToTheRunningWindow()
    {
        auto w = open();
        const QString name = SingleInstance::serverName(m_home->path());
        SingleInstance running(name);
        QCOMPARE(running.start(SingleInstance::request({})), SingleInstance::Start::First);
        connect(&running, &SingleInstance::requested, w.get(), &LottoZahlen::handleRequest);
        QSignalSpy requests(&running, &SingleInstance::requested);

        const QString tips = tipFile("handed.tlt", "7,14,21,28,35,42\r\n");
        SingleInstance::Start later = SingleInstance::Start::Failed;
        std::thread second([&] {
            SingleInstance instance(name);
            later = instance.start(SingleInstance::request({tips}));
        });
        QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, 10000);
        second.join();
        QCOMPARE(later, SingleInstance::Start::HandedOver);
        QCOMPARE(requests.first().first().toStringList(), QStringList{tips});
        QCOMPARE(firstRow(*w), QStringLiteral("7,14,21,28,35,42"));

        // A request without its end, or larger than allowed, is dropped and changes nothing.
        QLocalSocket raw;
        raw.connectToServer(name);
        QVERIFY(raw.waitForConnected(5000));
        raw.write(QByteArray(SingleInstance::MaxRequestSize + 10, 'x'));
        raw.flush();
        QTRY_VERIFY_WITH_TIMEOUT(raw.state() == QLocalSocket::UnconnectedState, 10000);
        QCOMPARE(requests.size(), 1);
    }

    // Many later starts naming files that do not load: one notice lists them, however many
    // requests arrive (also while it is open).
    void failedHandOversAreOneNotice()
    {
        auto w = open();
        Dialogs::clearShown();
        QStringList missing;
        for (int i = 0; i < 300; ++i)
            missing << m_home->filePath(QStringLiteral("none%1.tlt").arg(i));
        for (const QString &path : missing)
            w->handleRequest({path});
        QTRY_COMPARE_WITH_TIMEOUT(Dialogs::shown().size(), 1, 5000);
        QTest::qWait(50);
        QCOMPARE(Dialogs::shown().size(), 1);
        const QString notice = Dialogs::shown().first();
        QVERIFY2(notice.startsWith(QStringLiteral("error: ")), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("none0.tlt")) && notice.contains(QStringLiteral("none19.tlt")), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("280")), qPrintable(notice));   // the files not listed are counted

        // A later start that hands over a file that loads shows nothing.
        w->handleRequest({tipFile("good.tlt", "1,2,3,4,5,6\r\n")});
        QTest::qWait(50);
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(firstRow(*w), QStringLiteral("1,2,3,4,5,6"));
    }

    // Without a runtime folder the socket lies in a folder of this user's own; a folder or a
    // listener of someone else gets nothing handed over and the start opens its own window.
    void aSocketFolderOthersMayWriteIntoIsNotTrusted()
    {
        QTemporaryDir shared;
        const QString folder = shared.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::WriteOther | QFileDevice::ReadOther | QFileDevice::ExeOther));
        const QString name = folder + QStringLiteral("/zahlora-test");
        QLocalServer squatter;
        QVERIFY(squatter.listen(name));
        QString error;
        SingleInstance later(name);
        QCOMPARE(later.start(SingleInstance::request({QStringLiteral("/secret/tips.tlt")}), &error), SingleInstance::Start::Failed);
        QVERIFY2(error.contains(QStringLiteral("other users")), qPrintable(error));
        QTest::qWait(100);
        QVERIFY(!squatter.hasPendingConnections());
        QVERIFY(SingleInstance::serverName(m_home->path()).contains(QStringLiteral("/zahlora-")));
    }

    // With the first window gone, the next start is the first again (its socket is cleaned up).
    void aStartAfterTheWindowEndedListensItself()
    {
        const QString name = SingleInstance::serverName(m_home->filePath(QStringLiteral("other")));
        {
            SingleInstance gone(name);
            QCOMPARE(gone.start(SingleInstance::request({})), SingleInstance::Start::First);
        }
        SingleInstance next(name);
        QCOMPARE(next.start(SingleInstance::request({})), SingleInstance::Start::First);
        QVERIFY(next.isListening());
        QVERIFY(SingleInstance::serverName(QStringLiteral("/a")) != SingleInstance::serverName(QStringLiteral("/b")));
    }

    void aboutNamesHomeSettingsAndLicence()
    {
        auto w = open();
        const QString text = w->aboutText();
        QVERIFY2(text.contains(QDir::toNativeSeparators(w->context().home())), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("--home")), qPrintable(text));
        QVERIFY2(text.contains(w->settingsFile()), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("GPL-3.0-or-later")), qPrintable(text));
    }
};

QTEST_MAIN(InstancesTest)
#include "instances_ui_test.moc"

// The main window on every screen: its geometry comes back exactly over many starts, it opens
// inside the available screen, and the pages scale with the window's height so that every
// control keeps its text inside and stays on its page.
//
// ctest runs this program on several screens of the offscreen platform (1024x768, 1280x800 with
// the scale factor 1.0 and 1.5, 1920x1080): every check holds on each of them.

#include "UiLayoutChecks.h"
#include "UiTestSupport.h"

#include "PageScaler.h"

#include "history/DrawFile.h"
#include "storage/Settings.h"
#include "storage/SettingsStore.h"

#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <cmath>

using namespace zahlora;
using zahlora::test::draw;

class WindowUiTest : public test::WindowTest
{
    Q_OBJECT

private:
    QString settingsPath() const { return m_home->filePath(QStringLiteral("settings.conf")); }

    // One start of the program: the window shown, the start-up run.
    std::unique_ptr<LottoZahlen> start()
    {
        auto window = std::make_unique<LottoZahlen>(test::startOptions(*m_home));
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
        return window;
    }

    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    static void writeStore(const QString &path, const QList<std::pair<QString, StoredValue>> &values)
    {
        SettingsStore store(path);
        SettingsKey &key = store.key(SettingsStore::zahloraKeyPath());
        for (const auto &[name, value] : values)
            key.setValue(name, value);
        QVERIFY(store.save());
    }

    const SettingsKey *storedKey(SettingsStore &store) const
    {
        store.load();
        return store.findKey(SettingsStore::zahloraKeyPath());
    }

    // Every page in every language: no control outside its page, none smaller than its text.
    void checkEveryPage(LottoZahlen &window, const QList<int> &languages)
    {
        QStringList faults;
        for (int language : languages) {
            window.languages().select(language);
            test::everyPage(&window, [&](const QString &page) {
                const QString where = QStringLiteral("%1x%2, language %3%4: ")
                                          .arg(window.width())
                                          .arg(window.height())
                                          .arg(language)
                                          .arg(page);
                for (const QString &fault : test::layoutFaults(&window))
                    faults << where + fault;
            });
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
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

    // Closed and started again and again, the window keeps its place and size: the stored
    // values are not those of the frame around it.
    void geometryStaysTheSameOverStarts()
    {
        QRect first;
        for (int run = 0; run < 5; ++run) {
            std::unique_ptr<LottoZahlen> window = start();
            if (run == 0) {
                const QSize size = QSize(700, 500).boundedTo(available().size() - QSize(40, 60));
                window->setGeometry(QRect(available().topLeft() + QPoint(20, 30), size));
                // The pages scale for the new height; the window takes the width they need.
                QTest::qWait(100);
                first = window->geometry();
            }
            QCOMPARE(window->geometry(), first);
            QVERIFY(window->close());
        }
    }

    void maximisedWindowComesBackMaximised()
    {
        {
            std::unique_ptr<LottoZahlen> window = start();
            window->showMaximized();
            QTRY_VERIFY(window->isMaximized());
            QVERIFY(window->close());
        }
        std::unique_ptr<LottoZahlen> window = start();
        QTRY_VERIFY(window->isMaximized());
        QVERIFY(available().contains(window->frameGeometry()));
    }

    // An older store holds only the outer "height" and "width": the window takes that size and
    // afterwards keeps its geometry beside them.
    void olderStoreWithHeightAndWidthStaysReadable()
    {
        const QSize outer = QSize(760, 540).boundedTo(available().size() - QSize(20, 20));
        writeStore(settingsPath(), {{QStringLiteral("height"), StoredValue::integer(outer.height())},
                                    {QStringLiteral("width"), StoredValue::integer(outer.width())}});
        std::unique_ptr<LottoZahlen> window = start();
        QCOMPARE(window->frameGeometry().size(), outer);
        const QRect geometry = window->geometry();
        QVERIFY(window->close());
        window.reset();

        SettingsStore store(settingsPath());
        const SettingsKey *key = storedKey(store);
        QVERIFY(key);
        QCOMPARE(key->value(u"height")->toInteger(), outer.height());
        QCOMPARE(key->value(u"width")->toInteger(), outer.width());
        QVERIFY(key->value(settings::windowGeometryName())->isBinary());
        // From then on the geometry comes back as it was (the window system may first move a
        // window whose title bar is too close to the screen's top).
        const QRect second = start()->geometry();
        QCOMPARE(second.size(), geometry.size());
        QCOMPARE(start()->geometry(), second);
    }

    // A stored geometry from a larger screen, or from one that is gone, opens inside this one.
    void opensInsideTheAvailableScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::newRow("first start") << QRect();
        QTest::newRow("larger than the screen") << QRect(available().topLeft(), available().size() * 2);
        QTest::newRow("on a screen that is gone") << QRect(available().right() + 2000, 100, 800, 600);
    }

    void opensInsideTheAvailableScreen()
    {
        QFETCH(QRect, stored);
        if (stored.isValid()) {
            QWidget elsewhere;
            elsewhere.setGeometry(stored);
            writeStore(settingsPath(), {{settings::windowGeometryName(), StoredValue::binary(elsewhere.saveGeometry())}});
        }
        std::unique_ptr<LottoZahlen> window = start();
        QTest::qWait(20);
        QVERIFY2(available().contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())));
        checkEveryPage(*window, {0, 1});
    }

    // The pages of a window at its opening size and maximised, with the desktop's font at 9 and
    // at 12 points: nothing cut, nothing out of reach, in every language.
    void everyControlFitsItsPage_data()
    {
        QTest::addColumn<qreal>("desktopPoints");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("9 pt, opening size") << 9.0 << false;
        QTest::newRow("9 pt, maximised") << 9.0 << true;
        QTest::newRow("12 pt, opening size") << 12.0 << false;
        QTest::newRow("12 pt, maximised") << 12.0 << true;
    }

    void everyControlFitsItsPage()
    {
        QFETCH(qreal, desktopPoints);
        QFETCH(bool, maximised);
        const QFont desktop = QApplication::font();
        QFont font = desktop;
        font.setPointSizeF(desktopPoints);
        QApplication::setFont(font);
        {
            std::unique_ptr<LottoZahlen> window = start();
            if (maximised) {
                window->showMaximized();
                QTRY_VERIFY(window->isMaximized());
            }
            QTest::qWait(20);
            // Maximised, the window fills the screen (the platform may keep a frame round it).
            QVERIFY(available().contains(maximised ? window->geometry() : window->frameGeometry()));
            // The pages take the factor of the window's height, fonts and controls alike; a
            // window too narrow for that (a square screen) holds them a little smaller.
            const double factor = std::clamp(double(window->height()) / 700.0, PageScaler::minimumFactor, PageScaler::maximumFactor);
            QVERIFY2(window->pageScale() <= factor + 1e-6 && window->pageScale() > 0.8 * factor,
                     qPrintable(QString::number(window->pageScale())));
            if (window->pageScale() < factor - 1e-6)
                QVERIFY2(window->layout()->totalMinimumSize().width() > 0.9 * window->width(),
                         qPrintable(QString::number(window->pageScale())));
            auto *pages = window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
            QVERIFY(std::fabs(PageScaler::pixelSize(pages->font(), pages) - PageScaler::designPixelSize * window->pageScale()) < 0.01);
            checkEveryPage(*window, {0, 1, 2, 3, 4, 5});
        }
        QApplication::setFont(desktop);
    }

    // Opened where it fits, the window shows the desktop's font on its pages.
    void openingSizeShowsTheDesktopFont()
    {
        std::unique_ptr<LottoZahlen> window = start();
        if (window->naturalSize().height() + 60 > available().height() || window->naturalSize().width() + 20 > available().width())
            QSKIP("this screen is too small for the window's natural size");
        QCOMPARE(window->size(), window->naturalSize());
        auto *pages = window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        QVERIFY(std::fabs(pages->font().pointSizeF() - QApplication::font().pointSizeF()) < 0.1);
    }
};

QTEST_MAIN(WindowUiTest)
#include "window_ui_test.moc"

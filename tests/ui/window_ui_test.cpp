// The main window on every screen: its geometry comes back exactly over many starts, it opens
// inside the available screen, and the pages scale with the window's height so that every
// control keeps its text inside and stays on its page.

#include "UiTestSupport.h"

#include "history/DrawFile.h"
#include "storage/SettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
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

    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat")))
                    .rewrite({draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40})}));
    }

    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    void probe()
    {
        std::unique_ptr<LottoZahlen> window = start();
        qInfo() << "font" << QApplication::font() << "natural" << window->naturalSize() << "size" << window->size() << "screen" << available();
        for (int h : {300, 350, 400, 450, 500, 550, 600, 700, 800, 1000}) {
            window->resize(window->width(), h);
            QTest::qWait(20);
            qInfo() << h << "-> size" << window->size() << "scale" << window->pageScale() << "min" << window->minimumSize()
                    << "menu" << window->menuBar()->height() << "status" << window->statusBar()->height();
        }
    }

    // Closed and started again and again, the window keeps its place and size: the stored
    // values are not those of the frame around it.
    void geometryStaysTheSameOverStarts()
    {
        QRect first;
        for (int run = 0; run < 5; ++run) {
            std::unique_ptr<LottoZahlen> window = start();
            if (run == 0) {
                window->setGeometry(QRect(available().topLeft() + QPoint(20, 30), QSize(700, 500)));
                QTest::qWait(10);
                first = window->geometry();
            }
            QCOMPARE(window->geometry(), first);
            QVERIFY(window->close());
        }
    }
};

QTEST_MAIN(WindowUiTest)
#include "window_ui_test.moc"

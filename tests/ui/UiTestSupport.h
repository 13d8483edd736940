#pragma once

#include "ComputationController.h"
#include "Dialogs.h"
#include "DrawNavigator.h"
#include "Languages.h"
#include "LottoZahlen.h"
#include "MainContext.h"
#include "ParameterPage.h"
#include "SheetPage.h"
#include "StatisticsChart.h"
#include "StatisticsPage.h"
#include "TestSupport.h"
#include "TipFiles.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

// What the window tests share: draws made in code, a program folder of their own, the
// controls found by their object names.
namespace zahlora::test {

// Every dialog answered by the test: none shown, none scripted yet.
inline void scriptDialogs()
{
    Dialogs::setScripted(true);
    Dialogs::clearShown();
    Dialogs::scriptAnswers({});
}

// A start in the given program folder with a fixed clock, its own settings store and no draw
// update.
inline StartOptions startOptions(const QTemporaryDir &home, const QDate &today = QDate(2026, 1, 10))
{
    StartOptions options;
    options.home = home.path();
    options.today = [today] { return today; };
    options.runDrawUpdate = false;
    options.settingsFile = home.filePath(QStringLiteral("settings.conf"));
    return options;
}

// Copies the shipped language files into the folder "land" of a program folder.
inline void copyLanguageFiles(const QTemporaryDir &home)
{
    const QString source = QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/");
    const QString land = home.filePath(QStringLiteral("land")) + QLatin1Char('/');
    QDir().mkpath(land);
    for (const QString &name : QDir(source).entryList(QDir::Files))
        QFile::copy(source + name, land + name);
}

// The control with that object name; a missing control ends the test program.
template<typename T>
T *control(const QObject *root, const QString &name)
{
    T *w = root->findChild<T *>(name);
    if (!w)
        qFatal("missing control %s", qPrintable(name));
    return w;
}

// The frame of a window test: a program folder of its own and the main window in it.
class WindowTest : public QObject
{
protected:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<LottoZahlen> m_window;

    // Every dialog scripted, and a new program folder with the bundled draw file and the
    // language files; false when the draw file could not be copied.
    bool makeBundledHome()
    {
        scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        if (!QFile::copy(QStringLiteral(ZAHLORA_BIN_DIR "/ZahlenAU.dat"), m_home->filePath(QStringLiteral("ZahlenAU.dat"))))
            return false;
        copyLanguageFiles(*m_home);
        return true;
    }

    template<typename T>
    T *child(const QString &name) const
    {
        return control<T>(m_window.get(), name);
    }
    template<typename T>
    T *child(const char *name) const
    {
        return child<T>(QLatin1String(name));
    }
};

} // namespace zahlora::test

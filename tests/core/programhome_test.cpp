// Where the program keeps its files: the choice of Home the window and zahlora-cli share.

#include "TestSupport.h"

#include "history/DrawFile.h"
#include "storage/ProgramHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zahlora;
using namespace zahlora::programhome;

namespace {

struct HomeCase
{
    const char *name;
    bool given;                  // --home names a folder of its own
    bool programWritable;        // the program folder may be written
    bool programHoldsDraws;      // the program folder holds ZahlenAU.dat
    bool perUserHoldsDraws;      // the per-user folder already holds a (changed) draw file
    Mode mode;
    bool copied;                 // this start copied the installed draw file
};

const HomeCase homeCases[] = {
    {"HomeGiven", true, true, true, false, Mode::Given, false},
    {"WritableProgramFolderWithDrawFile", false, true, true, false, Mode::Portable, false},
    {"ReadOnlyProgramFolder", false, false, true, false, Mode::PerUser, true},
    {"FirstStartWithoutPerUserData", false, true, false, false, Mode::PerUser, true},
    {"LaterStartKeepsThePerUserDraws", false, false, false, true, Mode::PerUser, false},
};

class HomeChoice : public ::testing::TestWithParam<HomeCase>
{
protected:
    QTemporaryDir root;
    QString folder(const char *name) const { return root.filePath(QLatin1String(name)); }

    // A program folder, the per-user folder (not made yet) and an install's share folder that
    // holds the installed draw file.
    Places places(const HomeCase &c) const
    {
        QDir().mkpath(folder("bin"));
        QDir().mkpath(folder("share/zahlora/land"));
        QDir().mkpath(folder("given"));
        test::writeBytes(folder("share/zahlora/ZahlenAU.dat"), installed());
        test::writeBytes(folder("share/zahlora/land/Zahlora.txt"), "installed language\n");
        if (c.programHoldsDraws)
            test::writeBytes(folder("bin/ZahlenAU.dat"), installed());
        if (c.perUserHoldsDraws) {
            QDir().mkpath(folder("user"));
            test::writeBytes(folder("user/ZahlenAU.dat"), changed());
        }
        Places p;
        p.given = c.given ? folder("given") : QString();
        p.programFolder = folder("bin");
        p.perUserFolder = folder("user");
        p.dataFolders = {folder("bin"), folder("bin/../share/zahlora")};
        const QString program = QDir::cleanPath(folder("bin")) + QLatin1Char('/');
        const bool writable = c.programWritable;
        p.writable = [program, writable](const QString &f) { return f == program ? writable : true; };
        return p;
    }
    static QByteArray installed() { return test::draw(2025, 12, 27, {3, 11, 19, 27, 35, 43, 8, 40}).encode(); }
    static QByteArray changed() { return installed() + test::draw(2026, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8}).encode(); }
};

TEST_P(HomeChoice, ChoosesTheFolderAndFillsAFirstStart)
{
    const HomeCase &c = GetParam();
    ASSERT_TRUE(root.isValid());
    const Home home = choose(places(c));
    ASSERT_TRUE(home.ok()) << home.error.toStdString();
    EXPECT_EQ(home.mode, c.mode);
    const char *expected = c.mode == Mode::Given ? "given" : c.mode == Mode::Portable ? "bin" : "user";
    EXPECT_EQ(home.folder, QDir::cleanPath(folder(expected)) + QLatin1Char('/'));
    EXPECT_EQ(home.copiedDrawFile, c.copied);
    // Home comes first among the data folders; the installed data is found after it.
    ASSERT_FALSE(home.dataFolders.isEmpty());
    EXPECT_EQ(home.dataFolders.first(), home.folder);
    // A --home folder is a whole program folder: its data is its own.
    const QString data = c.mode == Mode::Given ? folder("given") : QDir::cleanPath(folder("share/zahlora"));
    EXPECT_EQ(home.dataFile(QStringLiteral("land/Zahlora.txt")), data + QStringLiteral("/land/Zahlora.txt"));
    const QByteArray draws = test::readBytes(home.folder + DrawFile::defaultFileName());
    if (c.mode == Mode::PerUser) {
        EXPECT_EQ(draws, c.perUserHoldsDraws ? changed() : installed()) << "a later start never copies over the user's draws";
    }
    if (c.mode == Mode::Given) {
        EXPECT_TRUE(draws.isEmpty()) << "a --home folder is used as it is";
    }
    // No lock file is left behind.
    EXPECT_FALSE(QFileInfo::exists(home.folder + QStringLiteral("ZahlenAU.dat.lock")));
}

INSTANTIATE_TEST_SUITE_P(Places, HomeChoice, ::testing::ValuesIn(homeCases),
                         [](const ::testing::TestParamInfo<HomeCase> &info) { return std::string(info.param.name); });

TEST(HomeChoiceErrors, AMissingHomeFolderIsAnErrorThatNamesIt)
{
    QTemporaryDir root;
    Places p;
    p.given = root.filePath(QStringLiteral("no-such-folder"));
    p.programFolder = root.path();
    const Home home = choose(p);
    EXPECT_FALSE(home.ok());
    EXPECT_TRUE(home.error.contains(QStringLiteral("no-such-folder"))) << home.error.toStdString();
}

TEST(HomeChoiceErrors, APerUserFolderThatCannotBeMadeIsAnError)
{
    QTemporaryDir root;
    test::writeBytes(root.filePath(QStringLiteral("file")), "not a folder");
    Places p;
    p.programFolder = root.path();
    p.perUserFolder = root.filePath(QStringLiteral("file/user"));
    const Home home = choose(p);
    EXPECT_FALSE(home.ok());
    EXPECT_TRUE(home.folder.isEmpty());
}

// An older history in the per-user folder is converted at start-up, not covered by a copy.
TEST(HomeChoiceErrors, AnOlderDrawFileIsNotCoveredByTheInstalledOne)
{
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("user")));
    QDir().mkpath(root.filePath(QStringLiteral("share")));
    test::writeBytes(root.filePath(QStringLiteral("user/Zahlen.dat")), QByteArray(16, '\1'));
    test::writeBytes(root.filePath(QStringLiteral("share/ZahlenAU.dat")), QByteArray(24, '\2'));
    Places p;
    p.programFolder = root.filePath(QStringLiteral("bin"));
    p.perUserFolder = root.filePath(QStringLiteral("user"));
    p.dataFolders = {root.filePath(QStringLiteral("share"))};
    const Home home = choose(p);
    ASSERT_TRUE(home.ok());
    EXPECT_FALSE(home.copiedDrawFile);
    EXPECT_FALSE(QFileInfo::exists(home.folder + QStringLiteral("ZahlenAU.dat")));
}

// The texts a player reads go to the documents folder only when Home is the per-user folder.
TEST(ReaderFolder, DocumentsOnlyForThePerUserHome)
{
    const QString home = QStringLiteral("/h/.local/share/Tessmar/Zahlora/");
    EXPECT_EQ(readerFolder(home, Mode::PerUser, QStringLiteral("/h/Dokumente"), QStringLiteral("/h")),
              QStringLiteral("/h/Dokumente/Zahlora/"));
    EXPECT_EQ(readerFolder(home, Mode::PerUser, QString(), QStringLiteral("/h")), QStringLiteral("/h/Zahlora/"));
    EXPECT_EQ(readerFolder(QStringLiteral("/opt/zahlora"), Mode::Portable, QStringLiteral("/h/Dokumente"), QStringLiteral("/h")),
              QStringLiteral("/opt/zahlora/"));
    EXPECT_EQ(readerFolder(QStringLiteral("/tmp/x/"), Mode::Given, QStringLiteral("/h/Dokumente"), QStringLiteral("/h")),
              QStringLiteral("/tmp/x/"));
}

// A newer package brings its draws: the installed draws after the per-user history's newest
// are appended to it once, every stored record staying byte for byte.
TEST(PackageDraws, NewerInstalledDrawsAreMergedOnce)
{
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("user")));
    QDir().mkpath(root.filePath(QStringLiteral("share")));
    const QString history = root.filePath(QStringLiteral("user/ZahlenAU.dat"));
    const QString installed = root.filePath(QStringLiteral("share/ZahlenAU.dat"));
    const QByteArray older = test::draw(2025, 12, 20, {1, 2, 3, 4, 5, 6, 7, 8}).encode()
                             + test::draw(2025, 12, 27, {3, 11, 19, 27, 35, 43, 8, 40}).encode();
    // The player's own history has a record no reader takes (kept as it is) and is one draw
    // behind the package.
    const QByteArray damaged = test::draw(2025, 12, 24, {1, 1, 3, 4, 5, 6, 7, 8}).encode();
    test::writeBytes(history, older.left(24) + damaged);
    test::writeBytes(installed, older + test::draw(2025, 12, 29, {9, 10, 11, 12, 13, 14, 15, 16}).encode());

    Places p;
    p.programFolder = root.filePath(QStringLiteral("bin"));
    p.perUserFolder = root.filePath(QStringLiteral("user"));
    p.dataFolders = {root.filePath(QStringLiteral("share"))};
    p.writable = [](const QString &) { return false; };
    Home home = choose(p);
    ASSERT_TRUE(home.ok()) << home.error.toStdString();
    EXPECT_FALSE(home.copiedDrawFile);
    EXPECT_EQ(home.packageDraws, 2);
    EXPECT_TRUE(home.packageError.isEmpty());
    QFile f(history);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    f.close();
    EXPECT_EQ(after.left(48), older.left(24) + damaged);
    EXPECT_EQ(after.size(), 4 * 24);

    // The next start finds nothing newer.
    home = choose(p);
    EXPECT_EQ(home.packageDraws, 0);

    // A history newer than the package (the update ran) takes nothing from it.
    test::writeBytes(installed, older);
    QString error;
    EXPECT_EQ(mergePackageDraws(installed, history, &error), 0);
    // A missing installed file brings nothing.
    EXPECT_EQ(mergePackageDraws(root.filePath(QStringLiteral("none.dat")), history, &error), 0);
}

} // namespace

// The program itself started from the command line, without a display.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProgramCommandLine, ModeDLoadsTheTipsSavesThemAndEnds)
{
    QTemporaryDir dir;
    const QString tips = dir.filePath(QStringLiteral("t.tlt"));
    QFile file(tips);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two tips of six numbers each, with CRLF line ends.
    file.write("1,2,3,4,5,6\r\n7,8,9,10,11,12\r\n");
    file.close();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Settings go to a temporary folder, so the run neither reads nor changes the user's own.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    program.setProcessEnvironment(env);
    // Mode D takes the tips file, stores the tips and quits without waiting for a user.
    program.start(QStringLiteral(ZAHLORA_BIN_DIR "/zahlora"), {QStringLiteral("D"), tips});
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program must end by itself";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    QFile store(dir.filePath(QStringLiteral("config/Tessmar/settings.conf")));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    const QByteArray stored = store.readAll();
    // The twelve numbers of the two tips land in the entries 1 to 12, in file order.
    EXPECT_TRUE(stored.contains("Edit1=string:1\n"));
    EXPECT_TRUE(stored.contains("Edit12=string:12\n"));
}

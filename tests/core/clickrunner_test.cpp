/*
 * Checks how a filled click script is handed to an external runner program: the runner's path per
 * platform, whether it counts as installed, the argument list and length limits of the command,
 * the runner settings kept in a SettingsStore, and scripthandover::prepare, which fills and writes
 * the script and then builds the command. StandInRunner copies a shell fixture into a temporary
 * folder; the fixture records the arguments it receives, so a test starts it and then polls for
 * that record for up to 20 s.
 */
#include "handover/ClickRunner.h"
#include "handover/ScriptHandover.h"
#include "storage/SettingsStore.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

// Lets GoogleTest print QString values in failure messages as quoted UTF-8; argument-dependent
// lookup finds it because QString lives in the global namespace.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace zahlora;
using namespace zahlora::handover;

using zahlora::test::readBytes;

namespace {

// The stand-in runner, installed as "Tastomat" in a folder of its own. It writes the arguments
// it receives, each followed by NUL, to "arguments.bin" beside itself.
struct StandInRunner
{
    QTemporaryDir folder;
    QString program;

    StandInRunner()
    {
        // The Unix form of the path is used because the fixture is a shell script; owner read,
        // write and execute bits are set so isInstalled accepts it.
        program = runner::programPath(folder.path(), runner::Platform::Unix);
        QFile::copy(QStringLiteral(ZAHLORA_SOURCE_DIR "/tests/fixtures/tastomat-standin.sh"), program);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The recorded arguments, once the runner has written them (at most 20 s).
    std::optional<QStringList> recordedArguments() const
    {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("arguments.bin"));
        QDeadlineTimer deadline(20000);
        // Polls every 20 ms until the file appears or 20000 ms have passed, because the test does
        // not wait for the started runner.
        while (!QFile::exists(path) && !deadline.hasExpired())
            QThread::msleep(20);
        if (!QFile::exists(path))
            return std::nullopt;
        // Every argument ends in NUL, so splitting leaves one empty item after the last, which is
        // dropped; an empty argument still yields its own empty item.
        QList<QByteArray> items = readBytes(path).split('\0');
        items.removeLast(); // after the last NUL
        QStringList arguments;
        for (const QByteArray &item : items)
            arguments << QString::fromUtf8(item);
        return arguments;
    }
};

} // namespace

TEST(ClickRunner, ProgramPathPerPlatform)
{
    // Unix joins the bare name with '/', Windows appends .exe and joins with a backslash.
    EXPECT_EQ(runner::programPath(QStringLiteral("/opt/klickwerk"), runner::Platform::Unix),
              QStringLiteral("/opt/klickwerk/Tastomat"));
    EXPECT_EQ(runner::programPath(QStringLiteral("C:\\Klickwerk"), runner::Platform::Windows),
              QStringLiteral("C:\\Klickwerk\\Tastomat.exe"));
}

TEST(ClickRunner, MissingRunnerIsDetected)
{
    // No "Path" value: the program would be in the root folder, where it is not.
    const runner::Settings none = runner::read(nullptr);
    EXPECT_TRUE(none.folder.isEmpty());
    EXPECT_FALSE(runner::isInstalled(runner::programPath(none.folder)));

    QTemporaryDir folder;
    const QString program = runner::programPath(folder.path(), runner::Platform::Unix);
    EXPECT_FALSE(runner::isInstalled(program));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // An existing file without execute permission is not installed, and neither is a folder.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(runner::isInstalled(program));   // a file that cannot run
    QDir(folder.path()).mkdir(QStringLiteral("dir"));
    EXPECT_FALSE(runner::isInstalled(QDir(folder.path()).filePath(QStringLiteral("dir"))));

    StandInRunner standIn;
    EXPECT_TRUE(runner::isInstalled(standIn.program));
}

TEST(ClickRunner, AParameterWithQuotationMarksReachesTheRunnerAsOneArgument)
{
    StandInRunner standIn;
    ASSERT_TRUE(runner::isInstalled(standIn.program));
    runner::Parameters parameters;
    parameters.zahl1 = QStringLiteral("3");
    // text1 holds quotation marks and text2 shell metacharacters; each must arrive as exactly one
    // argument, unchanged.
    parameters.text1 = QStringLiteral("max\" \"--evil\" \"x");
    parameters.zahl2 = QString();
    parameters.text2 = QStringLiteral("pa ss; $(touch pwned) `id` & | > <");
    const QString script = QStringLiteral("/tmp/Tipps/20250308.tks");
    QString error;
    const auto command = runner::command(standIn.program, script, parameters, &error);
    ASSERT_TRUE(command) << error.toStdString();
    ASSERT_TRUE(runner::start(*command, nullptr, &error)) << error.toStdString();
    const auto recorded = standIn.recordedArguments();
    ASSERT_TRUE(recorded);
    // The order is START, the script, then zahl1, text1, zahl2, text2; the empty zahl2 still takes
    // its place as an empty argument.
    EXPECT_EQ(*recorded, QStringList({QStringLiteral("START"), script, QStringLiteral("3"), parameters.text1, QString(),
                                      parameters.text2}));
    // No file named pwned appears, so nothing in text2 ran as a command.
    EXPECT_FALSE(QFile::exists(QDir(standIn.folder.path()).filePath(QStringLiteral("pwned"))));
}

TEST(ClickRunner, TextsLongerThanTheRunnerTakesAreRefused)
{
    runner::Parameters p;
    const QString script = QStringLiteral("/s.tks");
    // START "/s.tks" "0" "Login" "0" "Passwort" with text2 stretched to exactly the limit.
    p.text2 = QString();
    // Measures the parameter text with text2 empty, then pads text2 so the whole text is exactly
    // MaxTextLength characters long.
    const int rest = runner::MaxTextLength - int(runner::parameterText(script, p).size());
    p.text2 = QString(rest, QLatin1Char('x'));
    EXPECT_EQ(runner::parameterText(script, p).size(), runner::MaxTextLength);
    EXPECT_TRUE(runner::command(QStringLiteral("/bin/true"), script, p));
    // One character more is refused, with an error that contains 1024.
    p.text2 += QLatin1Char('x');
    QString error;
    EXPECT_FALSE(runner::command(QStringLiteral("/bin/true"), script, p, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("1024")));

    // The program path has its own limit: 1024 characters pass, 1025 do not.
    EXPECT_TRUE(runner::command(QString(1024, QLatin1Char('a')), script, runner::Parameters()));
    EXPECT_FALSE(runner::command(QString(1025, QLatin1Char('a')), script, runner::Parameters()));

    p = runner::Parameters();
    // A text holding a NUL character is refused as well.
    p.text1 = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    EXPECT_FALSE(runner::command(QStringLiteral("/bin/true"), script, p));
}

TEST(ClickRunner, SettingsKeepEveryOtherValueOfTheStore)
{
    QTemporaryDir dir;
    const QString storePath = QDir(dir.path()).filePath(QStringLiteral("settings.conf"));
    {
        SettingsStore store(storePath);
        store.key(runner::keyPath()).setValue(QStringLiteral("Path"), StoredValue::string(QStringLiteral("/opt/kw")));
        // ZahloraText1 is stored as an integer rather than a string.
        store.key(runner::keyPath()).setValue(QStringLiteral("ZahloraText1"), StoredValue::integer(7));
        store.key(SettingsStore::zahloraKeyPath()).setValue(QStringLiteral("Losnummer"),
                                                             StoredValue::string(QStringLiteral("4711")));
        ASSERT_TRUE(store.save());
    }
    runner::Settings s = runner::readFromStore(storePath);
    EXPECT_EQ(s.folder, QStringLiteral("/opt/kw"));
    EXPECT_TRUE(s.script.isEmpty());
    EXPECT_TRUE(s.parameters.text1.isEmpty());   // stored as a number: reads as empty
    EXPECT_TRUE(s.parameters.zahl1.isEmpty());

    // fillEmptyNumbers turns both empty number fields into "0".
    s.parameters.fillEmptyNumbers();
    EXPECT_EQ(s.parameters.zahl1, QStringLiteral("0"));
    EXPECT_EQ(s.parameters.zahl2, QStringLiteral("0"));
    s.parameters.text1 = QStringLiteral("ich \"selbst\"");
    // Writes the chosen script and parameters back; the reads below check that the folder and the
    // value under the other key survived.
    ASSERT_TRUE(runner::writeChoiceToStore(storePath, QStringLiteral("/x/Script/a.tks"), s.parameters));

    const runner::Settings again = runner::readFromStore(storePath);
    EXPECT_EQ(again.folder, QStringLiteral("/opt/kw"));
    EXPECT_EQ(again.script, QStringLiteral("/x/Script/a.tks"));
    EXPECT_EQ(again.parameters, s.parameters);
    SettingsStore store(storePath);
    store.load();
    ASSERT_TRUE(store.findKey(SettingsStore::zahloraKeyPath()));
    EXPECT_EQ(store.findKey(SettingsStore::zahloraKeyPath())->value(QStringLiteral("Losnummer"))->toString(),
              QStringLiteral("4711"));
    EXPECT_TRUE(store.findKey(QStringLiteral("SOFTWARE\\Tessmar\\Klickwerk\\Settings")));
}

TEST(ScriptHandover, FillsTheScriptThenHandsItToTheRunner)
{
    QTemporaryDir home;
    StandInRunner standIn;
    const QString source = QDir(home.path()).filePath(QStringLiteral("a.tks"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Z1_1] [sa]");
    }
    scripthandover::Input input;
    input.home = home.path();
    input.scriptPath = source;
    input.sheet.fields[0][0] = QStringLiteral("9");
    input.lottery = script::Lottery::Wednesday;
    input.runnerProgram = standIn.program;
    input.today = QDate(2025, 3, 8);
    // prepare fills [Z1_1] from fields[0][0] and [sa] as NEIN for Wednesday, writes the result
    // into Tipps under home, named by the date, and builds the runner command.
    const scripthandover::Result r = scripthandover::prepare(input);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.filledScript, QDir(home.path()).filePath(QStringLiteral("Tipps/20250308.tks")));
    EXPECT_EQ(readBytes(r.filledScript), QByteArray("9 NEIN"));
    ASSERT_TRUE(runner::start(r.command));
    const auto recorded = standIn.recordedArguments();
    ASSERT_TRUE(recorded);
    // The second argument is the filled script's path, and six arguments arrive in all.
    EXPECT_EQ(recorded->value(1), r.filledScript);
    EXPECT_EQ(recorded->size(), 6);

    // A refused command writes nothing.
    QTemporaryDir other;
    input.home = other.path();
    // A 2000-character text exceeds the runner's limit, so prepare fails and no filled script is
    // written into the new home.
    input.parameters.text2 = QString(2000, QLatin1Char('p'));
    const scripthandover::Result refused = scripthandover::prepare(input);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_FALSE(QFile::exists(refused.filledScript));
}

// zahlora-cli and the files it writes and reads: a full disk loses nothing, no output lands on
// the draw file, damaged records and bad CSV are reported, an empty history still computes.

#include "CliSupport.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <ostream>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#include <unistd.h>
#endif

using zahlora::test::cli;
using zahlora::test::CliRun;
using zahlora::test::readFile;
using namespace zahlora;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The exit code of a run whose file size limit could not be set: the test skips.
constexpr int NoFileSizeLimit = 99;

// zahlora-cli in a working folder, with its files limited to limitBytes when given (SIGXFSZ
// ignored, so a write past the limit fails with "File too large", as a full disk fails with "No
// space left on device"). A limit needs a POSIX system: elsewhere the run is NoFileSizeLimit.
CliRun cliIn(const QStringList &arguments, std::optional<quint64> limitBytes, const QString &workingFolder = QString())
{
    QProcess p;
    if (limitBytes) {
#if defined(Q_OS_UNIX)
        p.setChildProcessModifier([limit = static_cast<rlim_t>(*limitBytes)] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit both{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &both) != 0)
                ::_exit(NoFileSizeLimit);
        });
#else
        return {NoFileSizeLimit, {}, {}};
#endif
    }
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral(ZAHLORA_CLI), arguments);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The system's words for a file too large, in the language the programs started here speak: asked
// for when a test runs, after main() has set their locale.
QString fileTooLarge()
{
    return QString::fromLocal8Bit(std::strerror(EFBIG));
}

// A program folder with the bundled history.
class FilesCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZAHLORA_BIN_DIR "/ZahlenAU.dat"), drawFile()));
        QFile::setPermissions(drawFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QString drawFile() const { return home.filePath(DrawFile::defaultFileName()); }
    QStringList withHome(const QStringList &arguments) const { return QStringList{s("--home"), home.path()} + arguments; }

    QTemporaryDir home;
};

struct FullDiskCase
{
    const char *name;
    QStringList arguments;   // after --home; "OUT" stands for the output file, "CSV" for a bigger history
    const char *output;      // the file that must stay as it was
    quint64 limit;           // smaller than the new file
};

void PrintTo(const FullDiskCase &c, std::ostream *os)
{
    *os << c.name;
}

class FullDisk : public FilesCli, public ::testing::WithParamInterface<FullDiskCase>
{
};

} // namespace

// With a disk that cannot take the new file, every command that writes one says so, exits
// non-zero and leaves the old file byte for byte.
TEST_P(FullDisk, CommandFailsAndTheOldFileStays)
{
    const FullDiskCase &c = GetParam();
    // A history one draw longer than the bundled one, to import.
    const QString csv = home.filePath(s("longer.csv"));
    writeFile(csv, readFile(s(ZAHLORA_HISTORY_CSV)) + "2026-01-03,1,2,3,4,5,6,7,8\n");
    const QString out = home.filePath(s(c.output));
    if (out != drawFile())
        writeFile(out, "the old content\n");
    const QByteArray before = readFile(out);

    QStringList arguments;
    for (const QString &a : c.arguments)
        arguments << (a == s("OUT") ? out : a == s("CSV") ? csv : a);
    const CliRun r = cliIn(withHome(arguments), c.limit);
    if (r.exitCode == NoFileSizeLimit)
        GTEST_SKIP() << "this system does not let a test limit the size of files";
    EXPECT_NE(r.exitCode, 0) << "a write that did not reach the disk is reported as success";
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(fileTooLarge())) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("imported")) << r.out.toStdString();
    EXPECT_EQ(readFile(out), before);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).size(), out == drawFile() ? 2 : 3)
        << "no temporary file is left: " << QDir(home.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();

    // Without the limit the same command succeeds.
    const CliRun again = cli(withHome(arguments));
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_NE(readFile(out), before);
}

INSTANTIATE_TEST_SUITE_P(
    FilesCli, FullDisk,
    ::testing::Values(FullDiskCase{"ImportCsv", {s("import-csv"), s("CSV")}, "ZahlenAU.dat", 1024},
                      FullDiskCase{"ExportCsv", {s("export-csv"), s("OUT")}, "history.csv", 1024},
                      FullDiskCase{"GenerateOut", {s("generate"), s("--seed"), s("7"), s("--out"), s("OUT")}, "tips.tlt", 64}),
    [](const ::testing::TestParamInfo<FullDiskCase> &info) { return std::string(info.param.name); });

// No command writes its output onto the draw file, however the path names it.
TEST_F(FilesCli, OutputOntoTheDrawFileIsRefused)
{
    QDir().mkpath(home.filePath(s("sub")));
    ASSERT_TRUE(QFile::link(drawFile(), home.filePath(s("sub/link.csv"))));
    const QByteArray before = readFile(drawFile());
    const struct
    {
        const char *name;
        QString path;
        QString workingFolder;
    } targets[] = {
        {"the path itself", drawFile(), QString()},
        {"with . and ..", home.filePath(s("sub/../././ZahlenAU.dat")), QString()},
        {"relative to the working folder", s("ZahlenAU.dat"), home.path()},
        {"relative, up a folder", s("../ZahlenAU.dat"), home.filePath(s("sub"))},
        {"through a symbolic link", home.filePath(s("sub/link.csv")), QString()},
    };
    for (const auto &t : targets) {
        SCOPED_TRACE(t.name);
        for (const QStringList &command : {QStringList{s("export-csv"), t.path},
                                           QStringList{s("generate"), s("--seed"), s("3"), s("--out"), t.path}}) {
            const CliRun r = cliIn(withHome(command), std::nullopt, t.workingFolder);
            EXPECT_EQ(r.exitCode, 2) << command.first().toStdString() << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("draw file")) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            EXPECT_EQ(readFile(drawFile()), before);
        }
    }
    // Another file of the same name elsewhere is fine.
    EXPECT_EQ(cli(withHome({s("export-csv"), home.filePath(s("sub/ZahlenAU.dat"))})).exitCode, 0);
}

// Records that are not draws are skipped and counted by `info`; the export holds only draws.
// The CSV export replaces regular files only: a FIFO or a device node named as its output is
// refused and stays what it was.
TEST_F(FilesCli, ExportRefusesToReplaceWhatIsNotARegularFile)
{
    ZAHLORA_NEEDS_POSIX();
    const auto special = zahlora::test::specialFiles(home.path());
    ASSERT_FALSE(special.isEmpty());
    for (const auto &[path, kind] : special) {
        const CliRun r = cli({s("--home"), QStringLiteral(ZAHLORA_BIN_DIR), s("export-csv"), path}, 20000);
        EXPECT_EQ(r.exitCode, 1) << path.toStdString();
        EXPECT_TRUE(r.err.contains("not a regular file")) << r.err.toStdString();
        EXPECT_EQ(zahlora::test::nodeLetter(path), kind) << path.toStdString();
    }
}

TEST_F(FilesCli, DamagedRecordsAreSkippedAndCounted)
{
    DrawRecord good;
    good.date = drawdate::fromDate(QDate(2024, 1, 6));
    good.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    DrawRecord noDate = good;
    noDate.date = 0.0;
    DrawRecord badNumbers = good;
    badNumbers.numbers = {0, 46, 255, 1, 2, 3, 0, 255};
    DrawRecord nan = good;
    nan.date = std::numeric_limits<double>::quiet_NaN();
    writeFile(drawFile(), noDate.encode() + good.encode() + badNumbers.encode() + nan.encode());

    CliRun r = cli(withHome({s("info")}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("records: 1\nfirst: 2024-01-06\nlast: 2024-01-06\nskipped: 3\n"));

    r = cli(withHome({s("export-csv")}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("date,n1,n2,n3,n4,n5,n6,s1,s2\n2024-01-06,1,2,3,4,5,6,7,8\n"));
    EXPECT_FALSE(r.out.contains("0000-00-00"));
    EXPECT_FALSE(r.out.contains("255"));
    EXPECT_TRUE(r.err.contains("3 records")) << r.err.toStdString();
}

// The Super 66 digits go through export and import: every byte of a record survives.
TEST_F(FilesCli, CsvKeepsTheSuperSixtySixDigits)
{
    DrawRecord a;
    a.date = drawdate::fromDate(QDate(2024, 1, 6));
    a.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    a.super66 = {0, 9, 4, 0, 1, 7};
    DrawRecord b = a;
    b.date = drawdate::fromDate(QDate(2024, 1, 8));
    b.super66 = {};
    const QByteArray bytes = a.encode() + b.encode();
    writeFile(drawFile(), bytes);

    const QString csv = home.filePath(s("digits.csv"));
    ASSERT_EQ(cli(withHome({s("export-csv"), csv})).exitCode, 0);
    EXPECT_TRUE(readFile(csv).startsWith("date,n1,n2,n3,n4,n5,n6,s1,s2,d1,d2,d3,d4,d5,d6\n2024-01-06,1,2,3,4,5,6,7,8,0,9,4,0,1,7\n"))
        << readFile(csv).toStdString();
    QFile::remove(drawFile());
    const CliRun r = cli(withHome({s("import-csv"), csv}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(drawFile()), bytes);
}

// A CSV that is not a history is refused with its line, and nothing is written.
TEST_F(FilesCli, BadCsvIsRefusedWithItsLine)
{
    const QByteArray before = readFile(drawFile());
    const struct
    {
        const char *name;
        QByteArray text;
        const char *error;
    } cases[] = {
        {"header without draws", "date,n1,n2,n3,n4,n5,n6,s1,s2\n", "line 2: the file holds no draws"},
        {"repeated main number", "date,n1,n2,n3,n4,n5,n6,s1,s2\n2024-01-06,1,2,3,4,5,5,7,8\n", "line 2"},
        {"date before 1900", "date,n1,n2,n3,n4,n5,n6,s1,s2\n1899-12-30,1,2,3,4,5,6,7,8\n", "line 2"},
        {"dates going back", "date,n1,n2,n3,n4,n5,n6,s1,s2\n2024-01-06,1,2,3,4,5,6,7,8\n2024-01-01,1,2,3,4,5,6,7,8\n",
         "line 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString csv = home.filePath(s("bad.csv"));
        writeFile(csv, c.text);
        const CliRun r = cli(withHome({s("import-csv"), csv}));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Nothing was written")) << r.err.toStdString();
        EXPECT_EQ(readFile(drawFile()), before);
    }
    // Neither a FIFO nor a file beyond 64 MiB is read.
    const QString huge = home.filePath(s("huge.csv"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(64 * 1024 * 1024 + 1));
    }
    CliRun r = cli(withHome({s("import-csv"), huge}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("larger than 64 MiB")) << r.err.toStdString();
    r = cli(withHome({s("import-csv"), s("/dev/zero")}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("not a regular file")) << r.err.toStdString();
    EXPECT_EQ(readFile(drawFile()), before);
}

// An empty draw file does not stop the computation.
TEST_F(FilesCli, GenerateComputesOnAnEmptyDrawFile)
{
    writeFile(drawFile(), QByteArray());
    const CliRun r = cli(withHome({s("generate"), s("--seed"), s("11"), s("--to"), s("2026-01-10")}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("row 5: ")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("row 1: -")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("status: Tipps wurden neu berechnet")) << r.out.toStdString();
}

// `evaluate --tips` reads the file first and refuses one that is not a tip file.
TEST_F(FilesCli, EvaluateRefusesAFileThatIsNoTipFile)
{
    const QString tips = home.filePath(s("tips.tlt"));
    writeFile(tips, "1,2,3,4,5,6\r\n7,8,nine,10,11,12\r\n");
    const CliRun r = cli(withHome({s("evaluate"), s("--tips"), tips}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("line 2")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

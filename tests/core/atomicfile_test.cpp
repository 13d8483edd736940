// The one writer every file goes through, the check that keeps output off the draw file, and
// the reader that opens only regular files of a sane size.

#include "FileSizeLimit.h"
#include "FileNodes.h"
#include "TestSupport.h"

#include "generation/NumberList.h"
#include "history/DrawFile.h"
#include "i18n/LanguageFiles.h"
#include "files/AtomicFile.h"
#include "files/InputFile.h"
#include "storage/SettingsStore.h"
#include "storage/TipFile.h"
#include "storage/TipPrintout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>

using namespace zahlora;
using zahlora::test::draw;

using zahlora::test::readBytes;
using zahlora::test::writeBytes;

namespace {

// Builds count draw records, each seven days after the one before, all with the same eight
// numbers. The draw-file writer cases use 400 of them, so the new content outgrows their 4096-byte
// limit, while oldContentOf uses three of them for the old file.
QVector<DrawRecord> manyDraws(int count)
{
    QVector<DrawRecord> records;
    for (int i = 0; i < count; ++i)
        records.append(draw(QDate(2000, 1, 1).addDays(7 * i), {1, 2, 3, 4, 5, 6, 7, 8}));
    return records;
}

// Fills every field of every row with r + 7 * f + 1, so row 0 reads 1, 8, 15, 22, … and no field
// is empty. Writers that skip empty fields still get full content to write.
TipSheet fullSheet()
{
    TipSheet sheet;
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = QString::number(r + f * 7 + 1);
    return sheet;
}

// One writer of the program: the file it replaces (relative to the test folder) and the write.
struct WriterCase
{
    const char *name;
    // Path relative to the test folder. It may include a subfolder, as "Tipps/20260110.tlt" does,
    // which putOldFile creates before the old content is written.
    const char *file;
    long limit;   // bytes the new content is larger than
    // Gets the test folder, returns whether the writer reported success and fills error with the
    // writer's own message. The same callable runs under the size limit and again with room
    // enough, so it must be repeatable.
    std::function<bool(const QString &folder, QString &error)> write;
};

// Each entry drives both EveryWriter tests; its name becomes the test name through the generator
// in INSTANTIATE_TEST_SUITE_P, so names must stay valid identifiers and unique.
const WriterCase writerCases[] = {
    {"AtomicFileBelowTheWriteBuffer", "plain.bin", 4096,
     [](const QString &folder, QString &error) {
         // Smaller than Qt's write buffer: without a flush before commit() the failure is lost.
         return atomicfile::write(QDir(folder).filePath(QStringLiteral("plain.bin")), QByteArray(8000, 'n'), &error);
     }},
    {"AtomicFileAboveTheWriteBuffer", "plain.bin", 64 * 1024,
     [](const QString &folder, QString &error) {
         // 1 << 20 = 1 MiB of content against a 64 KiB limit, so the content is far larger than
         // Qt's write buffer, unlike the 8000 bytes of the case above.
         return atomicfile::write(QDir(folder).filePath(QStringLiteral("plain.bin")), QByteArray(1 << 20, 'n'), &error);
     }},
    {"DrawFileRewrite", "ZahlenAU.dat", 4096,
     [](const QString &folder, QString &error) {
         DrawFile file(QDir(folder).filePath(QStringLiteral("ZahlenAU.dat")));
         // The old file already holds two encoded records, so rewrite replaces them with 400
         // records. The error text is copied out whatever the result, so a success leaves whatever
         // errorString() holds.
         const bool ok = file.rewrite(manyDraws(400));
         error = file.errorString();
         return ok;
     }},
    {"DrawFileAppend", "ZahlenAU.dat", 4096,
     [](const QString &folder, QString &error) {
         DrawFile file(QDir(folder).filePath(QStringLiteral("ZahlenAU.dat")));
         // Append adds 400 records after the two old ones, so here too the new file must outgrow
         // the limit for the failure to show.
         const bool ok = file.append(manyDraws(400));
         error = file.errorString();
         return ok;
     }},
    {"TipFile", "tips.tlt", 100,
     [](const QString &folder, QString &error) {
         return tipfile::save(QDir(folder).filePath(QStringLiteral("tips.tlt")), fullSheet(), &error);
     }},
    {"HandoverFile", "Tipps/20260110.tlt", 100,
     [](const QString &folder, QString &error) {
         // writeHandover takes the test folder itself rather than a file path; the case's file
         // entry names where the written tip file is expected, under the Tipps subfolder.
         return tipfile::writeHandover(folder, fullSheet(), QDate(2026, 1, 3), nullptr, &error);
     }},
    {"NumberList", "list.tlw", 50,
     [](const QString &folder, QString &error) {
         NumberList list;
         // Marks each number from 1 to NumberList::Numbers with the text "25", so the list is full
         // and its saved form passes the 50-byte limit.
         for (int n = 1; n <= NumberList::Numbers; ++n)
             list.set(n, true, QStringLiteral("25"));
         return numberlist::save(QDir(folder).filePath(QStringLiteral("list.tlw")), list, &error);
     }},
    {"SettingsStore", "settings.conf", 100,
     [](const QString &folder, QString &error) {
         SettingsStore store(QDir(folder).filePath(QStringLiteral("settings.conf")));
         // Twenty values, Edit0 to Edit19, under the same key path, enough for the saved settings
         // to pass 100 bytes.
         for (int i = 0; i < 20; ++i)
             store.key(SettingsStore::zahloraKeyPath()).setValue(QStringLiteral("Edit%1").arg(i), StoredValue::string(QStringLiteral("17")));
         const bool ok = store.save();
         error = store.errorString();
         return ok;
     }},
    {"Printout", "Tipp.txt", 50,
     [](const QString &folder, QString &error) {
         // lines() returns an optional; if it is empty the && stops the case before
         // printout::write, and the case counts as failed.
         const auto lines = printout::lines(fullSheet(), QDate(2026, 1, 3), QLocale(QLocale::German));
         return lines && printout::write(folder, *lines, nullptr, &error);
     }},
};

// gtest calls this overload to print a parameter in failure output and test listings, so only the
// case name is shown rather than the struct's raw bytes.
void PrintTo(const WriterCase &c, std::ostream *os)
{
    *os << c.name;
}

// Draw files (names ending in ".dat") get the first and third encoded records of manyDraws(3);
// every other writer gets one fixed text line. It is called again after the write to compare byte
// for byte, so it must give the same bytes each time.
QByteArray oldContentOf(const WriterCase &c)
{
    return QString::fromLatin1(c.file).endsWith(QLatin1String(".dat")) ? manyDraws(3)[0].encode() + manyDraws(3)[2].encode()
                                                                         : QByteArray("the old content\n");
}

QStringList entriesBeside(const QString &file)
{
    // Lists every entry in the folder of file, hidden ones included, without "." and "..".
    // Comparing the lists before and after a write shows whether a temporary file was left, even
    // one with a hidden name.
    return QDir(QFileInfo(file).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class EveryWriter : public ::testing::TestWithParam<WriterCase>
{
protected:
    // An invalid temporary folder ends the test here; target is the case's file joined to that
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        target = dir.filePath(QString::fromLatin1(GetParam().file));
    }
    void putOldFile() const
    {
        // Creates the parent folder first, for cases whose file lies in a subfolder.
        QDir().mkpath(QFileInfo(target).absolutePath());
        writeBytes(target, oldContentOf(GetParam()));
    }

    QTemporaryDir dir;
    QString target;
};

} // namespace

// Files may not grow beyond a limit: the writer says so with the system's words, the old file
// stays byte for byte and no temporary file is left behind.
TEST_P(EveryWriter, FileSizeLimitIsReportedAndTheOldFileStays)
{
    const WriterCase &c = GetParam();
    putOldFile();
    const QStringList before = entriesBeside(target);

    // underFileSizeLimit returns an empty optional when the limit cannot be set; otherwise it
    // holds whether the write succeeded and its error text, with the write run under c.limit
    // bytes.
    const auto result = test::underFileSizeLimit(c.limit, [&](QString &error) { return c.write(dir.path(), error); });
    if (!result)
        GTEST_SKIP() << "this system does not let a test limit the size of files";
    // All four checks together: failure reported, the system's own too-large text in the message,
    // old bytes unchanged and no new entry beside the target.
    EXPECT_FALSE(result->succeeded) << "a write that did not reach the disk is reported as success";
    EXPECT_TRUE(result->error.contains(test::fileTooLargeText())) << result->error.toStdString();
    EXPECT_EQ(readBytes(target), oldContentOf(c));
    EXPECT_EQ(entriesBeside(target), before);

    // With room enough the same writer succeeds.
    QString error;
    // The second write runs without the limit on the same folder, so it overwrites the old file
    // that the failed write had to keep.
    EXPECT_TRUE(c.write(dir.path(), error)) << error.toStdString();
    EXPECT_NE(readBytes(target), oldContentOf(c));
}

// A real full disk: a small tmpfs, filled up. The check runs in the child, where the tmpfs is.
TEST_P(EveryWriter, FullDiskIsReportedAndTheOldFileStays)
{
    const WriterCase &c = GetParam();
    // The first callable puts the old file in place; the second runs in the child on the filled
    // tmpfs. Only the report string comes back, so the child packs the error and both checks into
    // it.
    const auto result = test::onFullTmpfs(
        dir.path(), [&] { putOldFile(); },
        [&](QString &report) {
            const QStringList before = entriesBeside(target);
            QString error;
            const bool ok = c.write(dir.path(), error);
            // Report layout: the writer's error, then "|old file kept" or "changed", then
            // "|entries kept" or "changed". The suffix check below passes only when both read
            // kept.
            report = error + QStringLiteral("|old file %1|entries %2")
                                 .arg(readBytes(target) == oldContentOf(c) ? QStringLiteral("kept") : QStringLiteral("changed"),
                                      entriesBeside(target) == before ? QStringLiteral("kept") : QStringLiteral("changed"));
            return ok;
        });
    if (!result)
        GTEST_SKIP() << "this system does not let a test mount a small file system";
    EXPECT_FALSE(result->succeeded) << "a write that did not reach the disk is reported as success";
    EXPECT_TRUE(result->error.contains(test::diskFullText())) << result->error.toStdString();
    EXPECT_TRUE(result->error.endsWith(QStringLiteral("|old file kept|entries kept"))) << result->error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AtomicFile, EveryWriter, ::testing::ValuesIn(writerCases),
                         [](const ::testing::TestParamInfo<WriterCase> &info) { return std::string(info.param.name); });

// The writer replaces regular files only: a FIFO, a device node, a socket or a folder in its
// place is refused with a message and stays what it was, and nothing is left beside it.
TEST(AtomicFile, RefusesToReplaceWhatIsNotARegularFile)
{
    ZAHLORA_NEEDS_POSIX();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo.csv"));
    ASSERT_TRUE(test::makeFifo(fifo));
    const QString folder = dir.filePath(QStringLiteral("folder.csv"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString socket = dir.filePath(QStringLiteral("socket.csv"));
    ASSERT_TRUE(test::makeSocketNode(socket));
    const QString device = dir.filePath(QStringLiteral("null.csv"));
    // Making a character device can fail for an unprivileged user. The device is then left out of
    // targets, the other nodes are still checked, and the test ends in a skip.
    const bool haveDevice = test::makeCharDevice(device, 1, 3);
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    // A symbolic link to the FIFO: the write must refuse it as well, and the link itself must
    // stay, pointing at the FIFO.
    ASSERT_TRUE(QFile::link(fifo, link));

    QStringList targets{fifo, folder, socket, link};
    if (haveDevice)
        targets << device;
    for (const QString &target : targets) {
        const std::string kind = test::nodeKind(target);
        QString error;
        EXPECT_FALSE(atomicfile::write(target, "date\n", &error)) << target.toStdString();
        // A folder may be refused with a message naming a folder rather than "not a regular file",
        // so either text passes.
        EXPECT_TRUE(error.contains(QStringLiteral("not a regular file")) || error.contains(QStringLiteral("folder")))
            << target.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(test::nodeKind(target), kind) << target.toStdString();
    }
    EXPECT_EQ(test::nodeKind(QFileInfo(link).symLinkTarget()), "fifo");
    // The folder must hold exactly the nodes made above: four, or five with the device. Any
    // leftover temporary file would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(),
              targets.size());
    if (!haveDevice)
        GTEST_SKIP() << "this user may not make a device node; FIFO, socket and folder were refused";
}

// A write killed between writing and renaming leaves its temporary file; the next write of the
// same file removes it, but nothing else beside it and no temporary file a running write holds.
TEST(AtomicFile, LeftoverOfAKilledWriteIsRemovedByTheNextWrite)
{
    ZAHLORA_NEEDS_POSIX();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    writeBytes(target, "old");
    // In a child process, the callback runs between writing and renaming and ends the child with
    // std::_Exit(0), which skips all cleanup, so the temporary file stays and the target keeps
    // "old".
    ASSERT_EQ(test::exitCodeOfChild([&] { atomicfile::writeCalling(target, "new", nullptr, [](const QString &) { std::_Exit(0); }); }),
              0);

    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.removeOne(QStringLiteral("ZahlenAU.dat"));
    // Exactly one leftover besides the target, and isTemporaryName must recognise it as a
    // temporary name for ZahlenAU.dat.
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(atomicfile::isTemporaryName(left.first(), QStringLiteral("ZahlenAU.dat"))) << left.first().toStdString();
    EXPECT_EQ(readBytes(target), QByteArray("old"));

    // Files that only look alike stay, and so does the temporary file of a write still running.
    const QStringList others{QStringLiteral("ZahlenAU.dat~"), QStringLiteral("ZahlenAU.dat~zahlora-ab"),
                             QStringLiteral("ZahlenAU.dat.bak"), QStringLiteral("Tipp.txt~zahlora-abcdef")};
    for (const QString &other : others)
        writeBytes(dir.filePath(other), "keep");
    const QString running = dir.filePath(QStringLiteral("ZahlenAU.dat~zahlora-Run123"));
    writeBytes(running, "in use");
    {
        // Holds a lock on the running write's file for the whole write below; the cleanup must
        // leave a locked temporary file alone.
        const test::HeldLock held(running);
        ASSERT_TRUE(held.held());
        QString error;
        ASSERT_TRUE(atomicfile::write(target, "new", &error)) << error.toStdString();
    }
    EXPECT_EQ(readBytes(target), QByteArray("new"));
    QStringList expected = others;
    expected << QStringLiteral("ZahlenAU.dat") << QStringLiteral("ZahlenAU.dat~zahlora-Run123");
    expected.sort();
    // Expected result: the killed write's leftover is gone, while the look-alikes, the target and
    // the locked file remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

TEST(AtomicFile, SameFileSeesThroughPathsAndLinks)
{
    ZAHLORA_NEEDS_POSIX();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString drawPath = dir.filePath(QStringLiteral("home/ZahlenAU.dat"));
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    QDir().mkpath(dir.filePath(QStringLiteral("other")));
    // Both ZahlenAU.dat files hold the same 24 zero bytes, so telling them apart cannot rest on
    // content or name.
    writeBytes(drawPath, QByteArray(24, '\0'));
    ASSERT_TRUE(QFile::link(drawPath, dir.filePath(QStringLiteral("other/link.csv"))));
    // The dangling link points at home/new.dat, which does not exist yet; it is checked against
    // sameFile below.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("home/new.dat")), dir.filePath(QStringLiteral("other/dangling"))));
    // A hard link is the same file under another name and folder, so the check must see through it
    // as well as through symbolic links.
    ASSERT_TRUE(test::makeHardLink(drawPath, dir.filePath(QStringLiteral("other/hard.csv"))));
    writeBytes(dir.filePath(QStringLiteral("other/ZahlenAU.dat")), QByteArray(24, '\0'));

    // Each path is joined to the test folder. A different file with the same name and bytes, a
    // path that does not exist and a folder must all read as not the same.
    const struct
    {
        const char *path;
        bool same;
    } cases[] = {
        {"home/ZahlenAU.dat", true},
        {"home/../home/./ZahlenAU.dat", true},
        {"other/../home//ZahlenAU.dat", true},
        {"other/link.csv", true},
        {"other/hard.csv", true},
        {"other/ZahlenAU.dat", false},
        {"home/ZahlenAU.csv", false},
        {"home", false},
    };
    const DrawFile file(drawPath);
    for (const auto &c : cases)
        EXPECT_EQ(file.isSameFile(dir.filePath(QString::fromLatin1(c.path))), c.same) << c.path;

    // A link whose target does not exist yet leads a write to that target.
    EXPECT_TRUE(atomicfile::sameFile(dir.filePath(QStringLiteral("other/dangling")), dir.filePath(QStringLiteral("home/new.dat"))));

    // A path relative to the working folder.
    const QString previous = QDir::currentPath();
    // Relative paths resolve against the working folder, here "other". The EXPECTs below do not
    // abort, so the old working folder is always restored.
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("other"))));
    EXPECT_TRUE(file.isSameFile(QStringLiteral("../home/ZahlenAU.dat")));
    EXPECT_TRUE(file.isSameFile(QStringLiteral("link.csv")));
    EXPECT_FALSE(file.isSameFile(QStringLiteral("ZahlenAU.dat")));
    QDir::setCurrent(previous);
}

namespace {

// Every reader of a file the user can point at: whether it read the file, and its message.
struct ReaderCase
{
    const char *name;
    // Gets the path, returns whether the reader produced a value and fills error with its message.
    std::function<bool(const QString &path, QString &error)> read;
};

const ReaderCase readerCases[] = {
    {"DrawFile",
     [](const QString &path, QString &error) {
         DrawFile file(path);
         // The error text is read after readAll whatever the result.
         const bool ok = file.readAll().has_value();
         error = file.errorString();
         return ok;
     }},
    {"TipFile", [](const QString &path, QString &error) { return tipfile::read(path, &error).has_value(); }},
    {"NumberList", [](const QString &path, QString &error) { return numberlist::load(path, &error).has_value(); }},
    {"LanguageFile", [](const QString &path, QString &error) { return language::readLines(path, &error).has_value(); }},
    {"InputFile", [](const QString &path, QString &error) { return inputfile::read(path, inputfile::MaxSize, &error).has_value(); }},
};

void PrintTo(const ReaderCase &c, std::ostream *os)
{
    *os << c.name;
}

class EveryReader : public ::testing::TestWithParam<ReaderCase>
{
protected:
    QTemporaryDir dir;
};

} // namespace

TEST_P(EveryReader, ReadsOnlyRegularFilesOfASaneSize)
{
    ZAHLORA_NEEDS_POSIX();
    const ReaderCase &c = GetParam();
    ASSERT_TRUE(dir.isValid());

    // A FIFO without a writer: refused at once instead of waiting for data that never comes.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_TRUE(test::makeFifo(fifo));
    QElapsedTimer timer;
    timer.start();
    QString error;
    EXPECT_FALSE(c.read(fifo, error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a regular file"))) << error.toStdString();
    // A reader that opened the FIFO and waited for data would block here with no writer; the
    // ten-second bound also catches a refusal that comes only after a long wait.
    EXPECT_LT(timer.elapsed(), 10000);

    // A device.
    EXPECT_FALSE(c.read(QStringLiteral("/dev/zero"), error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a regular file"))) << error.toStdString();

    // A folder.
    EXPECT_FALSE(c.read(dir.path(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("folder"))) << error.toStdString();

    // A file beyond the size limit (sparse: it takes no room on the disk).
    const QString huge = dir.filePath(QStringLiteral("huge"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resized to one byte past inputfile::MaxSize, the same limit for every reader, so each
        // must refuse it with "larger than".
        ASSERT_TRUE(f.resize(inputfile::MaxSize + 1));
    }
    EXPECT_FALSE(c.read(huge, error));
    EXPECT_TRUE(error.contains(QStringLiteral("larger than"))) << error.toStdString();

    // A small regular file is read, through a symbolic link too.
    const QString small = dir.filePath(QStringLiteral("small"));
    // An empty file must be read successfully by every reader, so empty content counts as valid
    // for all of them.
    writeBytes(small, QByteArray());
    EXPECT_TRUE(c.read(small, error)) << error.toStdString();
    ASSERT_TRUE(QFile::link(small, dir.filePath(QStringLiteral("link"))));
    EXPECT_TRUE(c.read(dir.filePath(QStringLiteral("link")), error)) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(InputFile, EveryReader, ::testing::ValuesIn(readerCases),
                         [](const ::testing::TestParamInfo<ReaderCase> &info) { return std::string(info.param.name); });

TEST(InputFile, SizeLimitIsSixtyFourMebibytes)
{
    // 64 * 1024 * 1024 = 67108864 bytes; sizeText shows it as "64 MiB", and 65536 bytes as "64
    // KiB".
    EXPECT_EQ(inputfile::MaxSize, 64 * 1024 * 1024);
    EXPECT_EQ(inputfile::sizeText(inputfile::MaxSize), QStringLiteral("64 MiB"));
    EXPECT_EQ(inputfile::sizeText(64 * 1024), QStringLiteral("64 KiB"));
}

// The lock around every change of the draw file and of the settings: a second writer waits a
// bounded time, then says the history is busy and changes nothing.

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include "files/FileLock.h"
#include "history/DrawEntry.h"
#include "history/DrawFile.h"
#include "history/DrawUpdate.h"
#include "history/HistoryCheck.h"
#include "sheet/TipSheet.h"
#include "i18n/MessageIndex.h"
#include "storage/Settings.h"
#include "storage/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <chrono>

#include <gtest/gtest.h>

using namespace zahlora;
using namespace std::chrono_literals;

namespace {

class Locked : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileLock::setWaitTime(200ms);
        test::writeBytes(path(), before());
    }
    void TearDown() override { FileLock::setWaitTime(10000ms); }

    QString path() const { return dir.filePath(QStringLiteral("ZahlenAU.dat")); }
    static QByteArray before() { return test::draw(2025, 12, 27, {3, 11, 19, 27, 35, 43, 8, 40}).encode(); }

    QTemporaryDir dir;
};

// Another copy of the program holds the lock for longer than the wait.
TEST_F(Locked, EntryAndDeletionSayTheHistoryIsBusyAndChangeNothing)
{
    QLockFile other(FileLock::lockFileFor(path()));
    ASSERT_TRUE(other.tryLock(0));

    QString error;
    drawentry::Placement placement{};
    EXPECT_FALSE(drawentry::enter(path(), test::draw(2026, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8}), &placement, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("busy"))) << error.toStdString();
    EXPECT_TRUE(error.contains(path())) << error.toStdString();

    int removed = 0;
    error.clear();
    EXPECT_FALSE(drawentry::deleteDate(path(), QDate(2025, 12, 27), &removed, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("busy"))) << error.toStdString();

    // The text follows the language of the window.
    QStringList lines(message::historyBusy + 1);
    lines.last() = QStringLiteral("besetzt: %1");
    const MessageTable german(lines);
    EXPECT_FALSE(drawentry::enter(path(), test::draw(2026, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8}), &placement, &error, german));
    EXPECT_EQ(error, QStringLiteral("besetzt: ") + path());

    EXPECT_FALSE(DrawFile(path()).replaceAll({}));
    EXPECT_EQ(test::readBytes(path()), before());
}

// Where the lock file cannot be made the change says why, at once, and does not blame another
// copy of the program: a folder in the lock file's place, or a full disk.
TEST_F(Locked, SomethingInTheLockFilesPlaceIsNamedNotCalledBusy)
{
    FileLock::setWaitTime(10000ms);   // a folder is never released: no change waits for it
    ASSERT_TRUE(QDir().mkdir(FileLock::lockFileFor(path())));
    QString error;
    drawentry::Placement placement{};
    FileLock lock(path());
    EXPECT_EQ(lock.acquire(), FileLock::Result::Failed);
    EXPECT_FALSE(drawentry::enter(path(), test::draw(2026, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8}), &placement, &error));
    EXPECT_FALSE(error.contains(QStringLiteral("busy"))) << error.toStdString();
    EXPECT_TRUE(error.contains(FileLock::lockFileFor(path()))) << error.toStdString();
    EXPECT_EQ(test::readBytes(path()), before());
}

TEST_F(Locked, AFullDiskIsCalledSoByTheUpdate)
{
    const auto result = test::onFullTmpfs(
        dir.path(), [&] { test::writeBytes(path(), before()); },
        [&](QString &report) {
            DrawUpdate update(path(), QDate(2026, 1, 10), QDate(2026, 1, 10), DrawUpdate::Origin::OnDemand);
            if (!update.begin()) {
                report = update.errorString();
                return false;
            }
            update.nextRequest();
            const UpdateStep step = update.takeAnswer({200, QStringLiteral("OK"), "x,1,2,3,4,5,6,7,8;000000\n"});
            report = step.message;
            return step.kind != UpdateStep::Kind::WriteFailed;
        });
    if (!result)
        GTEST_SKIP() << "this system does not let a test mount a small file system";
    EXPECT_FALSE(result->succeeded);
    EXPECT_TRUE(result->error.contains(test::diskFullText())) << result->error.toStdString();
}

// A lock whose process has ended is taken over at once: a crashed window blocks nothing.
TEST_F(Locked, ALockLeftByAnEndedProcessIsTakenOver)
{
    test::writeBytes(FileLock::lockFileFor(path()), "2147483000\nzahlora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    QString error;
    drawentry::Placement placement{};
    ASSERT_TRUE(drawentry::enter(path(), test::draw(2026, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8}), &placement, &error))
        << error.toStdString();
    EXPECT_EQ(placement, drawentry::Placement::Appended);
    EXPECT_FALSE(QFileInfo::exists(FileLock::lockFileFor(path())));
}

// Two updates that began on the same file (two windows started together) store each draw once,
// in date order, whichever stores first.
TEST_F(Locked, TwoUpdatesOfOneFileStoreEachDrawOnceInDateOrder)
{
    const QDate today(2026, 1, 10);
    DrawUpdate first(path(), today, today, DrawUpdate::Origin::OnDemand);
    DrawUpdate second(path(), today, today, DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(first.begin());
    ASSERT_TRUE(second.begin());
    const auto answerFor = [](const QDate &date) {
        const QByteArray line = date.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                                + (date.dayOfWeek() == 6 ? ",5,10,15,20,25,30,35,40;123456" : ",2,4,6,8,10,12,14,16;000000");
        return ServerAnswer{200, QStringLiteral("OK"), line};
    };
    // The first stores every date; the second answers arrive afterwards, the second one's
    // first answer after the first's later dates.
    QVector<QDate> asked;
    while (auto date = first.nextRequest()) {
        asked << *date;
        first.takeAnswer(answerFor(*date));
    }
    ASSERT_GE(asked.size(), 2);
    int storedBySecond = 0;
    while (auto date = second.nextRequest())
        storedBySecond += int(second.takeAnswer(answerFor(*date)).stored.size());
    EXPECT_EQ(storedBySecond, 0);

    const QByteArray bytes = test::readBytes(path());
    EXPECT_EQ(bytes.size(), (1 + asked.size()) * DrawRecord::Size);
    EXPECT_TRUE(historycheck::check(bytes).findings.isEmpty()) << historycheck::summary(historycheck::check(bytes)).join(QLatin1Char('\n')).toStdString();
}

// A draw of a date before one that another copy stored meanwhile goes before it.
TEST_F(Locked, ADrawOlderThanOneStoredMeanwhileGoesInDateOrder)
{
    const QDate today(2026, 1, 10);
    DrawUpdate update(path(), today, today, DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(update.begin());
    const auto date = update.nextRequest();
    ASSERT_TRUE(date.has_value());
    ASSERT_EQ(*date, QDate(2025, 12, 29));
    // Meanwhile another copy stored Saturday 3 January.
    QString error;
    ASSERT_TRUE(drawentry::enter(path(), test::draw(2026, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8}), nullptr, &error));
    const UpdateStep step = update.takeAnswer({200, QStringLiteral("OK"), "20251229,5,10,15,20,25,30,35,40;000000"});
    ASSERT_EQ(step.stored.size(), 1);
    const QVector<DrawRecord> draws = DrawFile(path()).readAll().value();
    ASSERT_EQ(draws.size(), 3);
    EXPECT_EQ(drawdate::toDate(draws[1].date), QDate(2025, 12, 29));
    EXPECT_EQ(drawdate::toDate(draws[2].date), QDate(2026, 1, 3));
}

// The settings: a save re-reads the file and keeps what another window stored meanwhile.
TEST(SettingsMerge, EachWindowWritesWhatItChangedAndKeepsTheOthers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.conf"));
    settings::SettingsSnapshot start;
    start.set(QStringLiteral("Chekcbox1"), false);
    start.set(QStringLiteral("UpDown8"), 5);
    start.set(QStringLiteral("Edit1"), QString());
    ASSERT_TRUE(settings::saveToFile(path, start));

    // Two windows load the same store.
    settings::SaveBase a, b;
    settings::loadFromFile(path, QDate(2026, 1, 10), nullptr, &a.stored);
    settings::loadFromFile(path, QDate(2026, 1, 10), nullptr, &b.stored);
    a.shown = b.shown = start;
    a.valid = b.valid = true;

    settings::SettingsSnapshot changedByA = start;
    changedByA.set(QStringLiteral("Chekcbox1"), true);
    settings::SettingsSnapshot changedByB = start;
    changedByB.set(QStringLiteral("UpDown8"), 9);
    ASSERT_TRUE(settings::saveToFile(path, changedByA, nullptr, &a));
    ASSERT_TRUE(settings::saveToFile(path, changedByB, nullptr, &b));

    SettingsStore store(path);
    store.load();
    const SettingsKey *key = store.findKey(SettingsStore::zahloraKeyPath());
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->value(u"Chekcbox1")->toInteger(), 1);
    EXPECT_EQ(key->value(u"UpDown8")->toInteger(), 9);
}

// A value stored with a wrong type, which the window could not read, is repaired by its save
// as before: nobody else changed it.
TEST(SettingsMerge, AValueNobodyElseChangedIsWrittenAsTheWindowShowsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.conf"));
    SettingsStore damaged(path);
    damaged.key(SettingsStore::zahloraKeyPath()).setValue(QStringLiteral("UpDown8"), StoredValue::string(QStringLiteral("x")));
    ASSERT_TRUE(damaged.save());

    settings::SaveBase base;
    settings::loadFromFile(path, QDate(2026, 1, 10), nullptr, &base.stored);
    base.shown.set(QStringLiteral("UpDown8"), 5);
    base.valid = true;
    ASSERT_TRUE(settings::saveToFile(path, base.shown, nullptr, &base));

    SettingsStore store(path);
    store.load();
    const StoredValue *v = store.findKey(SettingsStore::zahloraKeyPath())->value(u"UpDown8");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isInteger());
    EXPECT_EQ(v->toInteger(), 5);
}

// The tip sheet is one value of the merge: the window that changed it last writes all of it, so
// no row ends up mixed from two windows. Both windows load the same sheet; the first saves its
// sheet, then the second saves its own.
struct SheetMergeCase
{
    const char *name;
    QStringList loaded;   // rows "a,b,c,d,e,f" from row 1 on; rows not named are empty
    QStringList first;
    QStringList second;
    QStringList expected;
};

class SheetMerge : public ::testing::TestWithParam<SheetMergeCase>
{
protected:
    static settings::SettingsSnapshot sheet(const QStringList &rows, int tips)
    {
        settings::SettingsSnapshot s;
        s.set(QStringLiteral("UpDown8"), tips);
        for (int r = 0; r < TipSheet::Rows; ++r) {
            const QStringList fields = r < rows.size() ? rows[r].split(u',') : QStringList();
            for (int f = 0; f < TipSheet::Fields; ++f)
                s.set(sheet::fieldName(r, f), f < fields.size() ? fields[f] : QString());
        }
        return s;
    }
    static QStringList storedRows(const SettingsKey &key)
    {
        QStringList rows;
        for (int r = 0; r < TipSheet::Rows; ++r) {
            QStringList fields;
            for (int f = 0; f < TipSheet::Fields; ++f) {
                const StoredValue *v = key.value(sheet::fieldName(r, f));
                fields << (v ? v->toString() : QStringLiteral("?"));
            }
            rows << fields.join(u',');
        }
        while (!rows.isEmpty() && rows.last() == QStringLiteral(",,,,,"))
            rows.removeLast();
        return rows;
    }
};

TEST_P(SheetMerge, TheLastWindowThatChangedTheSheetWritesAllOfIt)
{
    const SheetMergeCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.conf"));
    const settings::SettingsSnapshot start = sheet(c.loaded, 5);
    ASSERT_TRUE(settings::saveToFile(path, start));

    settings::SaveBase a, b;
    settings::loadFromFile(path, QDate(2026, 1, 10), nullptr, &a.stored);
    settings::loadFromFile(path, QDate(2026, 1, 10), nullptr, &b.stored);
    a.shown = b.shown = start;
    a.valid = b.valid = true;

    // The second window also changes a value beside the sheet, which stays its own.
    ASSERT_TRUE(settings::saveToFile(path, sheet(c.first, 5), nullptr, &a));
    ASSERT_TRUE(settings::saveToFile(path, sheet(c.second, 9), nullptr, &b));

    SettingsStore store(path);
    store.load();
    const SettingsKey *key = store.findKey(SettingsStore::zahloraKeyPath());
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(storedRows(*key), c.expected);
    EXPECT_EQ(key->value(u"UpDown8")->toInteger(), 9);
}

const QStringList tips = {QStringLiteral("1,2,3,4,5,6"), QStringLiteral("7,8,9,10,11,12")};

INSTANTIATE_TEST_SUITE_P(
    Windows, SheetMerge,
    ::testing::Values(
        // One window clears the sheet, the other then changes one number of row 1.
        SheetMergeCase{"PartOfARow", tips, {}, {QStringLiteral("9,2,3,4,5,6"), tips[1]},
                       {QStringLiteral("9,2,3,4,5,6"), tips[1]}},
        // Each window replaces a different whole row.
        SheetMergeCase{"AWholeRow", tips, {QStringLiteral("20,21,22,23,24,25"), tips[1]},
                       {tips[0], QStringLiteral("30,31,32,33,34,35")}, {tips[0], QStringLiteral("30,31,32,33,34,35")}},
        // A computation kept the locked row 1 and filled row 2 and 3; the other window typed one
        // number into row 3.
        SheetMergeCase{"ALockedRowAndAComputation", tips,
                       {tips[0], QStringLiteral("13,14,15,16,17,18"), QStringLiteral("19,20,21,22,23,24")},
                       {tips[0], tips[1], QStringLiteral("40,,,,,")}, {tips[0], tips[1], QStringLiteral("40,,,,,")}},
        // One window changed a number of row 1 that the other one's sort of row 1 left in place.
        SheetMergeCase{"TheSort", {QStringLiteral("9,2,3,4,5,1")}, {QStringLiteral("9,2,33,4,5,1")},
                       {QStringLiteral("1,2,3,4,5,9")}, {QStringLiteral("1,2,3,4,5,9")}},
        // The second window left the sheet alone: the first one's sheet stays whole.
        SheetMergeCase{"SecondLeftTheSheetAlone", tips, {{}, QStringLiteral("2,,,,,")}, tips,
                       {QStringLiteral(",,,,,"), QStringLiteral("2,,,,,")}},
        // Neither changed it.
        SheetMergeCase{"NeitherChangedIt", tips, tips, tips, tips}),
    [](const ::testing::TestParamInfo<SheetMergeCase> &info) { return std::string(info.param.name); });

TEST(SettingsMerge, ABusyStoreIsNotWritten)
{
    FileLock::setWaitTime(100ms);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.conf"));
    QLockFile other(FileLock::lockFileFor(path));
    ASSERT_TRUE(other.tryLock(0));
    settings::SettingsSnapshot s;
    s.set(QStringLiteral("UpDown8"), 7);
    QString error;
    EXPECT_FALSE(settings::saveToFile(path, s, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("busy"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    FileLock::setWaitTime(10000ms);
}

} // namespace

// The draws zahlora-site serves: a file rewritten in place is never served half-written. The
// clock of the settling is passed in, so nothing waits.

#include "DrawSource.h"

#include "history/DrawDate.h"
#include "history/DrawRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

const QByteArray first = "date,n1,n2,n3,n4,n5,n6,s1,s2\n2010-03-06,1,2,3,4,5,6,7,8\n";
const QByteArray second = "date,n1,n2,n3,n4,n5,n6,s1,s2\n2010-03-06,1,2,3,4,5,6,7,8\n2010-03-13,9,10,11,12,13,14,1,2\n";

qint64 day(int y, int m, int d)
{
    return qint64(drawdate::fromDate(QDate(y, m, d)));
}

// Writes into the same file (no rename), as an editor or a careless script would.
void writeInPlace(const QString &path, const QByteArray &bytes, bool append = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(append ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate)));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The moment the file last changed, and a time `ms` after it.
QDateTime after(const QString &path, qint64 ms)
{
    const QFileInfo info(path);
    return std::max(info.lastModified().toUTC(), info.metadataChangeTime().toUTC()).addMSecs(ms);
}

class Source : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeInPlace(path, first);
        QString problem;
        ASSERT_TRUE(source.refresh(&problem, after(path, 0)));
        ASSERT_EQ(source.drawsOn(day(2010, 3, 6)).size(), 1);
    }
    bool servesTheSecondVersion() const { return source.drawsOn(day(2010, 3, 13)).size() == 1; }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("draws.csv"));
    DrawSource source{path};
};

} // namespace

TEST_F(Source, AFileStillBeingWrittenIsNotServed)
{
    // Cut at a line boundary, the half file would read as a whole CSV: only the quiet tells.
    writeInPlace(path, second.left(second.indexOf("2010-03-13")));
    QString problem;
    EXPECT_TRUE(source.refresh(&problem, after(path, 100)));
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(source.drawsOn(day(2010, 3, 6)).size(), 1) << "the last complete reading is served";

    writeInPlace(path, second.mid(second.indexOf("2010-03-13")), true);
    EXPECT_TRUE(source.refresh(&problem, after(path, 100)));
    EXPECT_FALSE(servesTheSecondVersion()) << "still changing a moment ago";
    EXPECT_TRUE(source.refresh(&problem, after(path, DrawSource::SettleMs + 100)));
    EXPECT_TRUE(servesTheSecondVersion());
    EXPECT_TRUE(problem.isEmpty());
}

TEST_F(Source, AVersionTheReaderRefusesKeepsTheDrawsReadBefore)
{
    // A CSV cut inside a line.
    writeInPlace(path, second.left(second.size() - 5));
    QString problem;
    EXPECT_TRUE(source.refresh(&problem, after(path, DrawSource::SettleMs + 100)));
    EXPECT_TRUE(problem.contains(QStringLiteral("not usable"))) << problem.toStdString();
    EXPECT_EQ(source.drawsOn(day(2010, 3, 6)).size(), 1);
    problem.clear();
    EXPECT_TRUE(source.refresh(&problem, after(path, DrawSource::SettleMs + 200)));
    EXPECT_TRUE(problem.isEmpty()) << "reported once";

    // A draw file that ends inside a record.
    DrawRecord r;
    r.date = drawdate::fromDate(QDate(2010, 3, 13));
    r.numbers = {9, 10, 11, 12, 13, 14, 1, 2};
    writeInPlace(path, r.encode() + r.encode().left(10));
    EXPECT_TRUE(source.refresh(&problem, after(path, DrawSource::SettleMs + 100)));
    EXPECT_TRUE(problem.contains(QStringLiteral("inside a record"))) << problem.toStdString();
    EXPECT_FALSE(servesTheSecondVersion());

    writeInPlace(path, r.encode());
    EXPECT_TRUE(source.refresh(&problem, after(path, DrawSource::SettleMs + 100)));
    EXPECT_TRUE(servesTheSecondVersion());
    EXPECT_TRUE(source.drawsOn(day(2010, 3, 6)).isEmpty()) << "the new version replaces the old one whole";
}

TEST_F(Source, AMissingFileKeepsTheDrawsAndIsReportedOnce)
{
    ASSERT_TRUE(QFile::remove(path));
    QString problem;
    EXPECT_TRUE(source.refresh(&problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("missing")));
    problem.clear();
    EXPECT_TRUE(source.refresh(&problem));
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(source.drawsOn(day(2010, 3, 6)).size(), 1);
}

namespace {

// A new version that has been quiet for long: whether it is taken.
struct Version
{
    const char *name;
    QByteArray bytes;
    bool taken;
    const char *problem;   // a part of the problem reported, or empty
};

void PrintTo(const Version &v, std::ostream *os)
{
    *os << v.name;
}

class Versions : public Source, public ::testing::WithParamInterface<Version>
{
};

} // namespace

TEST_P(Versions, AreTakenOnlyWhole)
{
    const Version &v = GetParam();
    writeInPlace(path, v.bytes);
    QString problem;
    EXPECT_TRUE(source.refresh(&problem, after(path, DrawSource::SettleMs + 100)));
    EXPECT_EQ(servesTheSecondVersion(), v.taken);
    EXPECT_EQ(source.drawsOn(day(2010, 3, 6)).size(), 1);
    EXPECT_TRUE(problem.contains(QString::fromLatin1(v.problem))) << problem.toStdString();
    EXPECT_EQ(problem.isEmpty(), *v.problem == 0) << problem.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Versions,
    ::testing::Values(Version{"whole", second, true, ""},
                      Version{"whole with carriage returns", QByteArray(second).replace("\n", "\r\n"), true, ""},
                      // The writer paused inside the last line: "...,1,2" of "...,1,23" reads as a draw.
                      Version{"last line without line feed", second.chopped(1), false, "no line feed"},
                      Version{"cut inside the last number", second.chopped(2), false, "no line feed"}),
    [](const ::testing::TestParamInfo<Version> &info) {
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

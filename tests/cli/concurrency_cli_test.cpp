// Two copies of the program at once lose nothing: real zahlora-cli processes side by side on
// one draw file.

#include "CliSupport.h"
#include "SiteSupport.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "history/DrawRecord.h"

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <memory>

#include <gtest/gtest.h>

using zahlora::DrawFile;
using zahlora::DrawRecord;
using zahlora::test::cli;
using zahlora::test::CliRun;
using zahlora::test::readFile;
using zahlora::test::SiteProcess;
using zahlora::test::writeFile;

namespace {

// The full history placed beside the program by the build; each update round must rebuild it
// exactly.
const QString bundled = QStringLiteral(ZAHLORA_BIN_DIR "/ZahlenAU.dat");

// Starts zahlora-cli with these arguments; wait() collects it.
class CliProcess
{
public:
    // The process starts in the constructor, so building two CliProcess objects runs both programs
    // before either is waited for.
    explicit CliProcess(const QStringList &arguments)
    {
        m_process = std::make_unique<QProcess>();
        m_process->start(QStringLiteral(ZAHLORA_CLI), arguments);
    }
    // Waits up to 120 seconds. A run that times out is killed and, like one that crashed, reports
    // exit code -1 with whatever output it wrote.
    CliRun wait()
    {
        if (!m_process->waitForFinished(120000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
            return {-1, m_process->readAllStandardOutput(), m_process->readAllStandardError()};
        }
        return {m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1,
                m_process->readAllStandardOutput(), m_process->readAllStandardError()};
    }

private:
    std::unique_ptr<QProcess> m_process;
};

// Two entries of different dates at the same moment, round after round: both are kept.
TEST(Concurrency, TwoConcurrentEntriesOfDifferentDatesAreBothKept)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("ZahlenAU.dat"));
    ASSERT_TRUE(writeFile(path, QByteArray()));
    const QDate first(2024, 1, 6);   // a Saturday; the rounds enter Saturdays and Wednesdays
    constexpr int rounds = 10;
    for (int round = 0; round < rounds; ++round) {
        // Each round enters one Saturday and the Wednesday 4 days after it, both started before
        // either is collected.
        const QDate saturday = first.addDays(7 * round);
        const QDate wednesday = saturday.addDays(4);
        std::array<CliProcess, 2> runs{
            CliProcess({QStringLiteral("--home"), home.path(), QStringLiteral("enter"), saturday.toString(Qt::ISODate),
                 QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                 QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}),
            CliProcess({QStringLiteral("--home"), home.path(), QStringLiteral("enter"), wednesday.toString(Qt::ISODate),
                 QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15"),
                 QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18")}),
        };
        for (CliProcess &run : runs) {
            const CliRun r = run.wait();
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }
    const auto draws = DrawFile(path).readAll();
    ASSERT_TRUE(draws.has_value());
    ASSERT_EQ(draws->size(), 2 * rounds);
    // The draws must be in date order: index i is round i / 2, plus 4 days when i is odd. For
    // example, i = 3 gives 2024-01-06 + 7 + 4 = 2024-01-17.
    for (int i = 0; i < 2 * rounds; ++i)
        EXPECT_EQ(zahlora::drawdate::toDate(draws->at(i).date), first.addDays(7 * (i / 2) + 4 * (i % 2))) << i;
    // Neither run may leave its .lock file behind.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".lock")));
}

// Two updates of the same history at the same moment: every draw stored once, in order.
TEST(Concurrency, TwoConcurrentUpdatesLeaveAHistoryThatVerifies)
{
    // A local site serving the history CSV, from which update fetches through --site.
    SiteProcess site({QStringLiteral("--draws"), QStringLiteral(ZAHLORA_HISTORY_CSV)});
    ASSERT_TRUE(site.running());
    const QByteArray all = readFile(bundled);
    // More than 40 records, so cutting 12 still leaves a history to update.
    ASSERT_GT(all.size(), 40 * DrawRecord::Size);
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir home;
        // The bundled history without its last 12 draws.
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("ZahlenAU.dat")), all.left(all.size() - 12 * DrawRecord::Size)));
        const QStringList update{QStringLiteral("--home"), home.path(), QStringLiteral("update"), QStringLiteral("--site"),
                                 site.address(), QStringLiteral("--today"), QStringLiteral("2025-12-31")};
        std::array<CliProcess, 2> runs{CliProcess(update), CliProcess(update)};
        int stored = 0;
        for (CliProcess &run : runs) {
            const CliRun r = run.wait();
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            // The count follows the last "stored: " on standard output; 8 is the length of that
            // marker.
            const qsizetype at = r.out.lastIndexOf("stored: ");
            ASSERT_GE(at, 0) << r.out.toStdString();
            stored += r.out.mid(at + 8).trimmed().toInt();
        }
        // A draw stored by both runs would push the sum above 12, and a lost draw would drop it
        // below.
        EXPECT_EQ(stored, 12) << "each draw is stored by one of the two";
        const CliRun verify = cli({QStringLiteral("--home"), home.path(), QStringLiteral("verify")});
        // The result must equal the bundled file byte for byte; verify's output is shown only when
        // it does not.
        EXPECT_EQ(readFile(home.filePath(QStringLiteral("ZahlenAU.dat"))), all) << verify.out.toStdString();
    }
}

} // namespace

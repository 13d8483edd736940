// A year of draw requests (about 150) against a local zahlora-site, through the HTTP client and
// the update state machine, as the window and zahlora-cli run them.

#include "DrawUpdateRun.h"
#include "HttpClient.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zahlora;

namespace {

QVector<DrawRecord> historyUpTo(const QDate &last)
{
    // A draw file that cannot be read gives an empty history.
    QVector<DrawRecord> records = DrawFile(QStringLiteral(ZAHLORA_BIN_DIR "/ZahlenAU.dat")).readAll().value_or(QVector<DrawRecord>{});
    // Records are removed from the end only while they are dated after the given day, so this
    // trims a date-ordered file to that day.
    while (!records.isEmpty() && records.last().date > drawdate::fromDate(last))
        records.removeLast();
    return records;
}

void BM_UpdateOneYear(benchmark::State &state)
{
    QProcess site;
    site.setStandardErrorFile(QProcess::nullDevice());
    // Port 0 lets the site choose a free port, which it reports on its standard output.
    site.start(QStringLiteral(ZAHLORA_SITE), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--draws"),
                                              QStringLiteral(ZAHLORA_HISTORY_CSV)});
    QByteArray line;
    // Output is gathered until a whole line arrives, or until 10 seconds pass with nothing new.
    while (!line.contains('\n') && site.waitForReadyRead(10000))
        line += site.readAllStandardOutput();
    const auto m = QRegularExpression(QStringLiteral("(http://127\\.0\\.0\\.1:[0-9]+/)")).match(QString::fromLatin1(line));
    if (!m.hasMatch()) {
        state.SkipWithError("zahlora-site did not start");
        return;
    }
    const QString address = m.captured(1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    // The file starts at the end of 2024 and the run updates up to 2025-12-31, so each iteration
    // requests one year of draws.
    const QVector<DrawRecord> start = historyUpTo(QDate(2024, 12, 28));
    int requests = 0;
    int stored = 0;
    for (auto _ : state) {
        // Rewriting the file and creating the client are left out of the time, so each timed run
        // starts from the same file.
        state.PauseTiming();
        DrawFile(path).rewrite(start);
        net::HttpClient client;
        state.ResumeTiming();

        net::DrawUpdateRun run(std::make_unique<DrawUpdate>(path, QDate(2025, 12, 31), QDate(), DrawUpdate::Origin::OnDemand),
                               &client, address, {});
        QEventLoop loop;
        QObject::connect(&run, &net::DrawUpdateRun::finished, &loop, [&](const UpdateEnd &end) {
            requests = end.requests;
            stored = end.stored;
            loop.quit();
        });
        run.start();
        // The loop runs only while the run is still going, so a run that has already stopped
        // inside start does not wait forever.
        if (run.isRunning())
            loop.exec();
    }
    // The counters hold the values from the last iteration.
    state.counters["requests"] = requests;
    state.counters["stored"] = stored;
    site.kill();
    site.waitForFinished();
}
BENCHMARK(BM_UpdateOneYear)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The QCoreApplication is created before the benchmarks, for the event loop and QProcess they
    // use.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Load on zahlora-site: N keep-alive connections on 127.0.0.1, each asking for the draws of a
// date as soon as its previous answer is complete, until a fixed number of answers has come.
// Reports answers per second, the 99th percentile of the time an answer takes, and the site's
// resident memory before and after (Linux). Goal: at least 5,000 answers per second at 50
// connections, and less than 5 MB more memory after 100,000 requests.

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class Site
{
public:
    Site()
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(ZAHLORA_SITE), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--draws"),
                                                       QStringLiteral(ZAHLORA_HISTORY_CSV), QStringLiteral("--max-connections"),
                                                       QStringLiteral("1000")});
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(10000))
            line += m_process.readAllStandardOutput();
        const auto m = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:([0-9]+)/")).match(QString::fromLatin1(line));
        if (m.hasMatch())
            m_port = quint16(m.captured(1).toUInt());
    }
    ~Site()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    quint16 port() const { return m_port; }

    // Resident memory in KiB (0 where /proc is not there).
    qint64 residentKiB() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        return 0;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// One keep-alive connection that sends a request whenever its answer is complete.
class Client
{
public:
    // `remaining` counts the requests still to send over all connections, `open` the connections
    // still waiting for an answer; the loop ends with the last answer.
    Client(quint16 port, int id, int *remaining, int *open, std::vector<qint64> *latencies, QEventLoop *loop)
        : m_id(id)
        , m_remaining(remaining)
        , m_open(open)
        , m_latencies(latencies)
        , m_loop(loop)
    {
        QObject::connect(&m_socket, &QTcpSocket::connected, [this] { send(); });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { read(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

private:
    void send()
    {
        if (*m_remaining <= 0)
            return;
        --*m_remaining;
        // Saturdays of 2010, one after the other.
        static const QDate first(2010, 1, 2);
        const QDate date = first.addDays(7 * ((m_id + m_sent++) % 52));
        m_socket.write("GET /zahlen/lotto_neu.asp?Programm=Zahlora&Datum=" + date.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                       + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        m_clock.start();
    }
    void read()
    {
        m_buffer += m_socket.readAll();
        for (;;) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const qsizetype at = m_buffer.indexOf("Content-Length: ");
            const qsizetype nl = m_buffer.indexOf("\r\n", at);
            const qsizetype length = m_buffer.mid(at + 16, nl - at - 16).toLongLong();
            if (m_buffer.size() < end + 4 + length)
                return;
            m_buffer.remove(0, end + 4 + length);
            m_latencies->push_back(m_clock.nsecsElapsed());
            if (*m_remaining > 0) {
                send();
                continue;
            }
            if (--*m_open == 0)
                m_loop->quit();
            return;
        }
    }

    QTcpSocket m_socket;
    int m_id;
    int m_sent = 0;
    int *m_remaining;
    int *m_open;
    std::vector<qint64> *m_latencies;
    QEventLoop *m_loop;
    QElapsedTimer m_clock;
    QByteArray m_buffer;
};

// Runs `requests` requests over `connections` connections; false when they did not all finish.
bool load(quint16 port, int connections, int requests, std::vector<qint64> *latencies, double *seconds)
{
    QEventLoop loop;
    int remaining = requests;
    int open = connections;
    std::vector<std::unique_ptr<Client>> clients;
    latencies->clear();
    latencies->reserve(size_t(requests));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < connections; ++i)
        clients.push_back(std::make_unique<Client>(port, i, &remaining, &open, latencies, &loop));
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    *seconds = double(clock.nsecsElapsed()) / 1e9;
    return int(latencies->size()) == requests;
}

void report(benchmark::State &state, const std::vector<qint64> &latencies, double seconds, qint64 rssBefore, qint64 rssAfter)
{
    std::vector<qint64> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    const qint64 p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["answers_per_s"] = double(latencies.size()) / seconds;
    state.counters["p99_ms"] = double(p99) / 1e6;
    state.counters["rss_before_MiB"] = double(rssBefore) / 1024;
    state.counters["rss_after_MiB"] = double(rssAfter) / 1024;
    state.counters["rss_growth_MiB"] = double(rssAfter - rssBefore) / 1024;
}

void BM_SiteLoad(benchmark::State &state)
{
    const int connections = int(state.range(0));
    const int requests = int(state.range(1));
    Site site;
    if (site.port() == 0) {
        state.SkipWithError("zahlora-site did not start");
        return;
    }
    std::vector<qint64> latencies;
    double seconds = 0;
    // A short warm-up, so that "before" is the site at work rather than freshly started.
    load(site.port(), connections, 1000, &latencies, &seconds);
    const qint64 before = site.residentKiB();
    for (auto _ : state) {
        if (!load(site.port(), connections, requests, &latencies, &seconds)) {
            state.SkipWithError("not every request was answered");
            return;
        }
        state.SetIterationTime(seconds);
    }
    report(state, latencies, seconds, before, site.residentKiB());
}
BENCHMARK(BM_SiteLoad)
    ->ArgNames({"connections", "requests"})
    ->Args({1, 20000})
    ->Args({50, 20000})
    ->Args({50, 100000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

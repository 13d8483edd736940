// zahlora-site under load on 127.0.0.1, side by side with nginx serving the same bytes when
// nginx is installed (a configuration of its own: one process, otherwise nginx's defaults):
//   BM_Load      N keep-alive connections, each asking for the draws of a date as soon as its
//                previous answer is complete: answers per second, the 99th percentile of the
//                time an answer takes, resident memory (the best of five alternating rounds).
//   BM_Crowds    300 idle keep-alive clients and 500 clients sending their heads at a byte a
//                second hold the site (at its default cap) while a normal client asks 20 times:
//                the longest time it waited, and how many of its requests were answered.
//   BM_SlowReaders  250 clients ask for a 4 MB click script and read nothing: resident memory.
// Goals: answers per second at least 0.9 times nginx's at 1 and 50 connections; the normal
// client answered within 1 s every time; less than 64 MB resident with the slow readers.
// Without nginx, only the site's figures are reported. SITE_BENCH_LOG=FILE keeps the site's log.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QByteArray drawPath = "/zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20100313";
const QByteArray drawRequest = "GET " + drawPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
const QByteArray scriptRequest = "GET /scripts/big.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

QString nginxProgram()
{
    for (const QString &path : {QStringLiteral("/usr/sbin/nginx"), QStandardPaths::findExecutable(QStringLiteral("nginx"))})
        if (!path.isEmpty() && QFileInfo(path).isExecutable())
            return path;
    return {};
}

// The files both servers serve: the draws answer of one date as nginx's static file, and a
// 4 MB click script.
class Files
{
public:
    Files()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("www/zahlen"));
        QDir(m_dir.path()).mkpath(QStringLiteral("www/scripts"));
        QFile script(m_dir.filePath(QStringLiteral("www/scripts/big.txt")));
        if (script.open(QIODevice::WriteOnly)) {
            QByteArray line = "klick 100 200\n";
            QByteArray body;
            while (body.size() + line.size() <= 4 * 1024 * 1024 - 1024)
                body += line;
            script.write(body);
        }
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // nginx serves the site's own answer for the date.
    void setDrawAnswer(const QByteArray &body)
    {
        QFile f(path(QStringLiteral("www/zahlen/lotto_neu.asp")));
        if (f.open(QIODevice::WriteOnly))
            f.write(body);
    }

private:
    QTemporaryDir m_dir;
};

Files &files()
{
    static Files f;
    return f;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class Server
{
public:
    enum class Kind { Site, Nginx };

    // A zahlora-site (with `siteArguments`), or an nginx.
    Server(Kind kind, const QStringList &siteArguments = {})
        : m_kind(kind)
    {
        m_process.setStandardErrorFile(qEnvironmentVariableIsSet("SITE_BENCH_LOG") && kind == Kind::Site ? qEnvironmentVariable("SITE_BENCH_LOG") : QProcess::nullDevice());
        if (kind == Kind::Site) {
            m_process.start(QStringLiteral(ZAHLORA_SITE),
                            QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--draws"),
                                        QStringLiteral(ZAHLORA_HISTORY_CSV), QStringLiteral("--scripts"),
                                        files().path(QStringLiteral("www/scripts"))}
                                + siteArguments);
            QByteArray line;
            while (!line.contains('\n') && m_process.waitForReadyRead(10000))
                line += m_process.readAllStandardOutput();
            const auto m = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:([0-9]+)/")).match(QString::fromLatin1(line));
            if (m.hasMatch())
                m_port = quint16(m.captured(1).toUInt());
            return;
        }
        const QString program = nginxProgram();
        if (program.isEmpty())
            return;
        const quint16 port = freePort();
        const QString prefix = files().path(QStringLiteral("nginx-%1").arg(port));
        QDir().mkpath(prefix);
        QFile conf(prefix + QStringLiteral("/nginx.conf"));
        if (!conf.open(QIODevice::WriteOnly))
            return;
        conf.write(QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\npid %1/nginx.pid;\n"
                                  "error_log %1/error.log;\nevents {}\nhttp {\n"
                                  "  access_log %1/access.log;\n  default_type text/plain;\n"
                                  "  client_body_temp_path %1/body;\n  proxy_temp_path %1/proxy;\n"
                                  "  fastcgi_temp_path %1/fastcgi;\n  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                                  "  server {\n    listen 127.0.0.1:%2;\n    root %3;\n  }\n}\n")
                       .arg(prefix)
                       .arg(port)
                       .arg(files().path(QStringLiteral("www")))
                       .toUtf8());
        conf.close();
        m_process.start(program, {QStringLiteral("-p"), prefix, QStringLiteral("-c"), prefix + QStringLiteral("/nginx.conf"),
                                  QStringLiteral("-e"), prefix + QStringLiteral("/error.log")});
        if (!m_process.waitForStarted(5000))
            return;
        // Ready once it answers.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && m_process.state() == QProcess::Running) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            if (probe.waitForConnected(200)) {
                m_port = port;
                return;
            }
            QThread::msleep(50);
        }
    }
    ~Server()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    quint16 port() const { return m_port; }
    const char *name() const { return m_kind == Kind::Site ? "site" : "nginx"; }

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
    Kind m_kind;
    QProcess m_process;
    quint16 m_port = 0;
};

// The length of the first whole answer in `buffer` and its status, or -1 while it is not whole.
qsizetype wholeAnswer(const QByteArray &buffer, int *status)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return -1;
    const qsizetype at = buffer.indexOf("Content-Length: ");
    if (at < 0 || at > end)
        return -1;
    const qsizetype nl = buffer.indexOf("\r\n", at);
    const qsizetype length = buffer.mid(at + 16, nl - at - 16).toLongLong();
    if (buffer.size() < end + 4 + length)
        return -1;
    *status = buffer.mid(9, 3).toInt();
    return end + 4 + length;
}

// One keep-alive connection that sends a request whenever its answer is complete.
class Client
{
public:
    // `remaining` counts the requests still to send over all connections, `open` the connections
    // still waiting for an answer; the loop ends with the last answer.
    Client(quint16 port, int *remaining, int *open, std::vector<qint64> *latencies, QEventLoop *loop)
        : m_remaining(remaining)
        , m_open(open)
        , m_latencies(latencies)
        , m_loop(loop)
    {
        QObject::connect(&m_socket, &QTcpSocket::connected, [this] { send(); });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { read(); });
        // A server that ends a keep-alive connection (nginx after 1,000 requests) is called
        // again, and a request without answer goes again.
        QObject::connect(&m_socket, &QTcpSocket::disconnected, [this, port] {
            m_buffer.clear();
            if (m_waiting) {
                m_waiting = false;
                ++*m_remaining;
            }
            if (*m_remaining > 0)
                QTimer::singleShot(0, &m_socket, [this, port] { m_socket.connectToHost(QHostAddress::LocalHost, port); });
        });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }
    ~Client() { m_socket.disconnect(); }

private:
    void send()
    {
        if (*m_remaining <= 0)
            return;
        --*m_remaining;
        m_waiting = true;
        m_socket.write(drawRequest);
        m_clock.start();
    }
    void read()
    {
        m_buffer += m_socket.readAll();
        int status = 0;
        for (qsizetype n; (n = wholeAnswer(m_buffer, &status)) > 0;) {
            m_buffer.remove(0, n);
            m_waiting = false;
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
    int *m_remaining;
    int *m_open;
    std::vector<qint64> *m_latencies;
    QEventLoop *m_loop;
    QElapsedTimer m_clock;
    QByteArray m_buffer;
    bool m_waiting = false;
};

struct LoadResult
{
    double answersPerSecond = 0;
    double p99Ms = 0;
    double residentMiB = 0;
    bool whole = false;
};

// Runs `requests` requests over `connections` connections.
LoadResult load(const Server &server, int connections, int requests)
{
    QEventLoop loop;
    int remaining = requests;
    int open = connections;
    std::vector<qint64> latencies;
    latencies.reserve(size_t(requests));
    std::vector<std::unique_ptr<Client>> clients;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < connections; ++i)
        clients.push_back(std::make_unique<Client>(server.port(), &remaining, &open, &latencies, &loop));
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    LoadResult r;
    r.whole = int(latencies.size()) == requests;
    r.answersPerSecond = double(latencies.size()) / seconds;
    std::sort(latencies.begin(), latencies.end());
    r.p99Ms = latencies.empty() ? 0 : double(latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)]) / 1e6;
    r.residentMiB = double(server.residentKiB()) / 1024;
    return r;
}

// The site's answer for the date, which nginx then serves as a file.
bool prepareAnswer(const Server &site)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, site.port());
    if (!s.waitForConnected(5000))
        return false;
    s.write(drawRequest);
    QByteArray buffer;
    int status = 0;
    qsizetype n = -1;
    while ((n = wholeAnswer(buffer, &status)) < 0 && s.waitForReadyRead(5000))
        buffer += s.readAll();
    if (n < 0 || status != 200)
        return false;
    files().setDrawAnswer(buffer.mid(buffer.indexOf("\r\n\r\n") + 4, n - buffer.indexOf("\r\n\r\n") - 4));
    return true;
}

void BM_Load(benchmark::State &state)
{
    constexpr int Rounds = 5;
    const int connections = int(state.range(0));
    const int requests = int(state.range(1));
    Server site(Server::Kind::Site, {QStringLiteral("--max-connections"), QStringLiteral("1000")});
    if (site.port() == 0 || !prepareAnswer(site)) {
        state.SkipWithError("zahlora-site did not start");
        return;
    }
    std::unique_ptr<Server> nginx = std::make_unique<Server>(Server::Kind::Nginx);
    if (nginx->port() == 0) {
        nginx.reset();
        state.SetLabel("nginx is not installed: no comparison");
    }
    // Side by side: the site and nginx take turns, five rounds after a warm-up each, and the
    // best round of each counts (the machine's other work comes and goes).
    load(site, connections, 1000);
    if (nginx)
        load(*nginx, connections, 1000);
    for (auto _ : state) {
        LoadResult s, n;
        for (int round = 0; round < Rounds; ++round) {
            const LoadResult sr = load(site, connections, requests);
            if (!sr.whole) {
                state.SkipWithError("not every request was answered");
                return;
            }
            if (sr.answersPerSecond > s.answersPerSecond)
                s = sr;
            if (!nginx)
                continue;
            const LoadResult nr = load(*nginx, connections, requests);
            if (nr.whole && nr.answersPerSecond > n.answersPerSecond)
                n = nr;
        }
        state.SetIterationTime(double(requests) / s.answersPerSecond);
        state.counters["site_answers_per_s"] = s.answersPerSecond;
        state.counters["site_p99_ms"] = s.p99Ms;
        state.counters["site_rss_MiB"] = s.residentMiB;
        if (n.whole) {
            state.counters["nginx_answers_per_s"] = n.answersPerSecond;
            state.counters["nginx_p99_ms"] = n.p99Ms;
            state.counters["nginx_rss_MiB"] = n.residentMiB;
            state.counters["ratio"] = s.answersPerSecond / n.answersPerSecond;
        }
    }
}
BENCHMARK(BM_Load)
    ->ArgNames({"connections", "requests"})
    ->Args({1, 20000})
    ->Args({50, 50000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- crowds -----------------------------------------------------------------------------------

struct CrowdResult
{
    qint64 longestMs = 0;
    int answered = 0;   // with 200
    int asked = 0;
};

CrowdResult underCrowds(const Server &server)
{
    constexpr int Idle = 300;
    constexpr int Slow = 500;
    constexpr int Asks = 20;
    QEventLoop loop;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < Idle; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QTcpSocket *p = s.get();
        QObject::connect(p, &QTcpSocket::connected, p, [p] { p->write(drawRequest); });
        QObject::connect(p, &QTcpSocket::readyRead, p, [p] { p->readAll(); });
        p->connectToHost(QHostAddress::LocalHost, server.port());
        idle.push_back(std::move(s));
    }
    const QByteArray head = "GET " + drawPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    std::vector<int> sent(Slow, 0);
    for (int i = 0; i < Slow; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QObject::connect(s.get(), &QTcpSocket::readyRead, s.get(), [p = s.get()] { p->readAll(); });
        s->connectToHost(QHostAddress::LocalHost, server.port());
        slow.push_back(std::move(s));
    }
    // A byte a second from each slow head; one that was closed comes back at once.
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, &loop, [&] {
        for (int i = 0; i < Slow; ++i) {
            QTcpSocket &s = *slow[size_t(i)];
            if (s.state() == QAbstractSocket::UnconnectedState) {
                sent[size_t(i)] = 0;
                s.connectToHost(QHostAddress::LocalHost, server.port());
            } else if (s.state() == QAbstractSocket::ConnectedState) {
                const int k = sent[size_t(i)]++;
                s.write(QByteArray(1, k < head.size() ? head[k] : 'z'));
            }
        }
    });
    trickle.start(1000);
    // Idle clients that were closed come back as well, and ask once more.
    QTimer comeBack;
    QObject::connect(&comeBack, &QTimer::timeout, &loop, [&] {
        for (auto &s : idle)
            if (s->state() == QAbstractSocket::UnconnectedState)
                s->connectToHost(QHostAddress::LocalHost, server.port());
    });
    comeBack.start(1000);

    CrowdResult result;
    std::unique_ptr<QTcpSocket> normal;
    QByteArray buffer;
    QElapsedTimer asked;
    QTimer ask;
    const auto finishAsk = [&](int status) {
        result.longestMs = std::max(result.longestMs, asked.elapsed());
        result.answered += status == 200 ? 1 : 0;
        normal.reset();
    };
    QObject::connect(&ask, &QTimer::timeout, &loop, [&] {
        if (normal)
            finishAsk(0);   // not answered in the 500 ms
        if (result.asked == Asks) {
            loop.quit();
            return;
        }
        ++result.asked;
        buffer.clear();
        normal = std::make_unique<QTcpSocket>();
        QTcpSocket *p = normal.get();
        asked.start();
        QObject::connect(p, &QTcpSocket::connected, p, [p] { p->write(drawRequest); });
        QObject::connect(p, &QTcpSocket::readyRead, p, [&, p] {
            buffer += p->readAll();
            int status = 0;
            if (wholeAnswer(buffer, &status) > 0)
                QTimer::singleShot(0, &loop, [&, status] { finishAsk(status); });
        });
        p->connectToHost(QHostAddress::LocalHost, server.port());
    });
    // The crowds gather first.
    QTimer::singleShot(3000, &loop, [&] { ask.start(1000); });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

void BM_Crowds(benchmark::State &state)
{
    for (auto _ : state) {
        Server site(Server::Kind::Site);
        if (site.port() == 0 || !prepareAnswer(site)) {
            state.SkipWithError("zahlora-site did not start");
            return;
        }
        const CrowdResult s = underCrowds(site);
        state.counters["site_longest_ms"] = double(s.longestMs);
        state.counters["site_answered"] = s.answered;
        state.counters["asked"] = s.asked;
        Server nginx(Server::Kind::Nginx);
        if (nginx.port() == 0) {
            state.SetLabel("nginx is not installed: no comparison");
            continue;
        }
        const CrowdResult n = underCrowds(nginx);
        state.counters["nginx_longest_ms"] = double(n.longestMs);
        state.counters["nginx_answered"] = n.answered;
    }
}
BENCHMARK(BM_Crowds)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- slow readers -----------------------------------------------------------------------------

// The most resident memory while 250 clients ask for the 4 MB script and read nothing.
double withSlowReaders(const Server &server)
{
    constexpr int Readers = 250;
    std::vector<std::unique_ptr<QTcpSocket>> readers;
    for (int i = 0; i < Readers; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->setReadBufferSize(4096);
        QObject::connect(s.get(), &QTcpSocket::connected, s.get(), [p = s.get()] { p->write(scriptRequest); });
        s->connectToHost(QHostAddress::LocalHost, server.port());
        readers.push_back(std::move(s));
    }
    qint64 most = 0;
    QEventLoop loop;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, &loop, [&] { most = std::max(most, server.residentKiB()); });
    sample.start(250);
    QTimer::singleShot(4000, &loop, &QEventLoop::quit);
    loop.exec();
    return double(most) / 1024;
}

void BM_SlowReaders(benchmark::State &state)
{
    for (auto _ : state) {
        Server site(Server::Kind::Site);
        if (site.port() == 0) {
            state.SkipWithError("zahlora-site did not start");
            return;
        }
        state.counters["site_rss_before_MiB"] = double(site.residentKiB()) / 1024;
        state.counters["site_rss_MiB"] = withSlowReaders(site);
        Server nginx(Server::Kind::Nginx);
        if (nginx.port() == 0) {
            state.SetLabel("nginx is not installed: no comparison");
            continue;
        }
        state.counters["nginx_rss_MiB"] = withSlowReaders(nginx);
    }
}
BENCHMARK(BM_SlowReaders)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

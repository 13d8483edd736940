// zahlora-site when others hold its places: idle keep-alive clients, clients that never speak,
// heads that trickle in, clients that end their side after asking, and a process with few
// descriptors. A normal client is answered in each case.

#include "../cli/SiteSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using zahlora::test::SiteProcess;
using zahlora::test::writeFile;

namespace {

// What a loaded CI machine may add to a wait before the end is noticed.
constexpr int SlackMs = 4000;

const QByteArray drawRequest = "GET /zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20100313 HTTP/1.1\r\nHost: s\r\n\r\n";

// A client's whole exchange: connect, send, read until the site closes or the answer is whole.
struct Exchange
{
    QByteArray answer;
    qint64 ms = 0;
};

Exchange ask(int port, const QByteArray &request, int waitMs)
{
    Exchange e;
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(waitMs))
        return e;
    socket.write(request);
    while (clock.elapsed() < waitMs && !e.answer.contains("\r\n\r\n")) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(50) && socket.state() != QAbstractSocket::ConnectedState)
            break;
        e.answer += socket.readAll();
    }
    e.ms = clock.elapsed();
    return e;
}

std::unique_ptr<QTcpSocket> connectTo(int port)
{
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!s->waitForConnected(5000))
        return nullptr;
    return s;
}

// Reads what arrives on each socket and tells how many the site has closed.
int closedCount(std::vector<std::unique_ptr<QTcpSocket>> &crowd)
{
    int closed = 0;
    for (auto &s : crowd) {
        s->waitForReadyRead(0);
        s->readAll();
        closed += s->state() != QAbstractSocket::ConnectedState ? 1 : 0;
    }
    return closed;
}

enum class Crowd { IdleKeepAlive, Silent, SlowHeads, Busy };

struct CrowdCase
{
    const char *name;
    Crowd crowd;
    const char *answer;    // the start of the normal client's answer
    bool crowdCutEarly;    // every one of the crowd is cut long before the idle time-out
};

void PrintTo(const CrowdCase &c, std::ostream *os)
{
    *os << c.name;
}

class Crowds : public ::testing::TestWithParam<CrowdCase>
{
};

} // namespace

TEST_P(Crowds, ANormalClientIsAnsweredWhileTheyHoldEveryPlace)
{
    const CrowdCase &c = GetParam();
    constexpr int Cap = 8;
    constexpr int IdleSeconds = 30;
    QTemporaryDir scripts;
    ASSERT_TRUE(writeFile(scripts.filePath(QStringLiteral("big")), QByteArray(4 * 1024 * 1024, 'k')));
    SiteProcess site({QStringLiteral("--draws"), QStringLiteral(ZAHLORA_HISTORY_CSV), QStringLiteral("--max-connections"),
                      QString::number(Cap), QStringLiteral("--idle-timeout"), QString::number(IdleSeconds),
                      QStringLiteral("--scripts"), scripts.path()});
    ASSERT_TRUE(site.running());

    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < Cap; ++i) {
        crowd.push_back(connectTo(site.port()));
        ASSERT_TRUE(crowd.back());
        QTcpSocket &s = *crowd.back();
        switch (c.crowd) {
        case Crowd::IdleKeepAlive:
            // One request answered, then the connection is kept and nothing more is asked.
            s.write(drawRequest);
            ASSERT_TRUE(s.waitForReadyRead(5000));
            s.readAll();
            break;
        case Crowd::Silent:
            break;
        case Crowd::SlowHeads:
            s.write("GET /zahlen/lotto_neu.asp?Datum=2010");
            s.waitForBytesWritten(1000);
            break;
        case Crowd::Busy:
            // A large script that is never read: the site is answering.
            s.setReadBufferSize(1024);
            s.write("GET /scripts/big.txt HTTP/1.1\r\nHost: s\r\n\r\n");
            ASSERT_TRUE(s.waitForReadyRead(5000));
            break;
        }
    }
    // The site has taken them all, and a silent crowd has had the time a client needs to ask.
    QThread::msleep(c.crowd == Crowd::Silent ? 1500 : 300);

    const Exchange normal = ask(site.port(), drawRequest, 1000 + SlackMs);
    EXPECT_TRUE(normal.answer.startsWith(c.answer)) << normal.answer.left(200).toStdString();
    EXPECT_LT(normal.ms, 1000 + SlackMs);

    if (c.crowdCutEarly) {
        // A silent client takes the normal client's place: every place is taken, and a request
        // may take no more than a second to arrive.
        const std::unique_ptr<QTcpSocket> silent = connectTo(site.port());
        QElapsedTimer clock;
        clock.start();
        while (closedCount(crowd) < Cap && clock.elapsed() < 1000 + SlackMs)
            QThread::msleep(100);
        EXPECT_EQ(closedCount(crowd), Cap) << "slow heads are cut long before the idle time-out of " << IdleSeconds << " s";
    }
    if (c.crowd == Crowd::Busy) {
        QByteArray log;
        QElapsedTimer waited;
        waited.start();
        while (!log.contains("refused 1 connection") && waited.elapsed() < 3000) {
            QThread::msleep(50);
            log += site.log();
        }
        EXPECT_TRUE(log.contains("refused 1 connection")) << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Crowds,
                         ::testing::Values(CrowdCase{"idle keep-alive", Crowd::IdleKeepAlive, "HTTP/1.1 200 OK", false},
                                           CrowdCase{"silent", Crowd::Silent, "HTTP/1.1 200 OK", false},
                                           CrowdCase{"slow heads", Crowd::SlowHeads, "HTTP/1.1 200 OK", true},
                                           // Only when every place is answering is a new client refused, at once.
                                           CrowdCase{"busy answering", Crowd::Busy, "HTTP/1.1 503 ", false}),
                         [](const ::testing::TestParamInfo<CrowdCase> &info) {
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// ---- clients that end their side after asking --------------------------------------------------

namespace {

struct HalfClose
{
    const char *name;
    QByteArray request;
    int answers;          // whole answers expected
    qint64 bodyBytes;     // of all answers together (-1: as they announce)
};

void PrintTo(const HalfClose &c, std::ostream *os)
{
    *os << c.name;
}

class HalfCloses : public ::testing::TestWithParam<HalfClose>
{
};

} // namespace

TEST_P(HalfCloses, GetEveryAnswer)
{
    const HalfClose &c = GetParam();
    QTemporaryDir scripts;
    ASSERT_TRUE(writeFile(scripts.filePath(QStringLiteral("big")), QByteArray(1024 * 1024, 'k')));
    SiteProcess site({QStringLiteral("--draws"), QStringLiteral(ZAHLORA_HISTORY_CSV), QStringLiteral("--scripts"), scripts.path()});
    ASSERT_TRUE(site.running());
    // As "nc -N" does: the request, then the end of the client's side, then the answer is read.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(site.port()));
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(c.request);
        ASSERT_TRUE(socket.waitForBytesWritten(5000));
        ASSERT_EQ(::shutdown(int(socket.socketDescriptor()), SHUT_WR), 0);
        QByteArray answer;
        QElapsedTimer clock;
        clock.start();
        while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 2000 + SlackMs) {
            socket.waitForReadyRead(100);
            answer += socket.readAll();
        }
        answer += socket.readAll();
        EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState) << "the site ends the connection after the answers";
        ASSERT_EQ(answer.count("HTTP/1.1 "), c.answers) << "attempt " << attempt << ": " << answer.left(200).toStdString();
        // Each body is as long as its answer announced.
        qint64 body = 0;
        for (qsizetype start = answer.indexOf("HTTP/1.1 "); start >= 0;) {
            const qsizetype end = answer.indexOf("\r\n\r\n", start);
            ASSERT_GT(end, 0);
            const qsizetype length = answer.indexOf("Content-Length: ", start);
            ASSERT_GT(length, 0);
            const qint64 announced = answer.mid(length + 16, answer.indexOf('\r', length) - length - 16).toLongLong();
            const qsizetype next = answer.indexOf("HTTP/1.1 ", end);
            EXPECT_EQ((next < 0 ? answer.size() : next) - (end + 4), announced) << "attempt " << attempt;
            body += announced;
            start = next;
        }
        if (c.bodyBytes >= 0) {
            EXPECT_EQ(body, c.bodyBytes) << "attempt " << attempt;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HalfCloses,
    ::testing::Values(HalfClose{"one request", drawRequest, 1, -1},
                      HalfClose{"two requests", drawRequest + drawRequest, 2, -1},
                      HalfClose{"HTTP 1.0", "GET /zahlen/lotto_neu.asp?Datum=20100313 HTTP/1.0\r\n\r\n", 1, -1},
                      HalfClose{"a script of a megabyte", "GET /scripts/big.txt HTTP/1.1\r\nHost: s\r\n\r\n", 1, 1024 * 1024},
                      // A request that can never be finished gets no answer; the connection ends.
                      HalfClose{"a request cut short", "GET /zahlen/lotto_neu.asp?Datum=20100313 HTTP/1.1\r\nHo", 0, 0}),
    [](const ::testing::TestParamInfo<HalfClose> &info) {
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// ---- descriptors and the backlog ----------------------------------------------------------------

namespace {

// The CPU time (user and system) of a process so far, in milliseconds.
qint64 cpuMs(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (fields[11].toLongLong() + fields[12].toLongLong()) * 1000 / ::sysconf(_SC_CLK_TCK);
}

} // namespace

TEST(SiteDescriptors, FewDescriptorsLowerTheCapAndTheSiteStaysOpen)
{
    constexpr rlim_t Limit = 64;
    SiteProcess site({QStringLiteral("--draws"), QStringLiteral(ZAHLORA_HISTORY_CSV), QStringLiteral("--max-connections"),
                      QStringLiteral("1000")},
                     [] {
                         const rlimit low{Limit, Limit};
                         ::setrlimit(RLIMIT_NOFILE, &low);
                     });
    ASSERT_TRUE(site.running());
    // More connections than the process has descriptors for, all idle.
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (rlim_t i = 0; i < Limit + 10; ++i) {
        crowd.push_back(connectTo(site.port()));
        ASSERT_TRUE(crowd.back());
    }
    QThread::msleep(300);
    const qint64 before = cpuMs(site.processId());
    QThread::msleep(2000);
    const qint64 spent = cpuMs(site.processId()) - before;
    EXPECT_LT(spent, 1000) << "the site does not spin on connections it cannot take";

    const Exchange normal = ask(site.port(), drawRequest, 1000 + SlackMs);
    EXPECT_TRUE(normal.answer.startsWith("HTTP/1.1 200 OK")) << normal.answer.left(200).toStdString();
    const QByteArray log = site.log();
    EXPECT_TRUE(log.contains("may hold 64 descriptors")) << log.toStdString();
}

TEST(SiteDescriptors, TheBacklogHoldsABurstOfConnections)
{
    SiteProcess site({QStringLiteral("--draws"), QStringLiteral(ZAHLORA_HISTORY_CSV)});
    ASSERT_TRUE(site.running());
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-ltnH"), QStringLiteral("sport = :%1").arg(site.port())});
    if (!ss.waitForStarted(5000) || !ss.waitForFinished(5000) || ss.exitCode() != 0)
        GTEST_SKIP() << "no ss to read the backlog with";
    // "LISTEN 0 511 127.0.0.1:port 0.0.0.0:*": the third column is the backlog.
    const QList<QByteArray> columns = ss.readAllStandardOutput().simplified().split(' ');
    ASSERT_GE(columns.size(), 3);
    QFile somaxconn(QStringLiteral("/proc/sys/net/core/somaxconn"));
    const int systemMax = somaxconn.open(QIODevice::ReadOnly) ? somaxconn.readAll().trimmed().toInt() : 4096;
    EXPECT_EQ(columns[2].toInt(), qMin(511, systemMax));
}

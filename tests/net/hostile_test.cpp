// Slow, broken and hostile peers on 127.0.0.1: the update against a scripted site that trickles,
// redirects into silence, cuts its answer or breaks its framing or coding, and zahlora-site
// against clients that send too much, too slowly or not at all. Each ends within its deadline
// with the right error, and nothing is stored.

#include "../cli/FixtureServer.h"
#include "../cli/SiteSupport.h"

#include "DrawUpdateRun.h"
#include "HttpClient.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>

#include <zlib.h>

#include <gtest/gtest.h>

using namespace zahlora;
using zahlora::test::FixtureServer;
using zahlora::test::Script;
using zahlora::test::SiteProcess;
using zahlora::test::Step;
using zahlora::test::writeFile;

namespace {

// The client's deadline in the parameterised test; each case aimed at the update must end within
// it plus SlackMs.
constexpr int DeadlineMs = 1500;
// What a loaded CI machine may add to a deadline before the end is noticed.
constexpr int SlackMs = 4000;

// Compresses into a gzip stream: windowBits 15 + 16 makes deflate write the gzip header and
// trailer. The buffer of deflateBound plus 64 bytes lets one deflate call with Z_FINISH complete,
// and it is then cut to total_out.
QByteArray gzip(const QByteArray &in)
{
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&s, uLong(in.size()))) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    s.avail_in = uInt(in.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

// The whole file, or empty if it cannot be opened; compared before and after a run to show nothing
// was stored.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 37 bytes with its line feed, hence the short-body case's "closed after 37 of 100 bytes".
const QByteArray drawLine = "20100313,9,10,11,12,13,14,1,2;123456\n";

// A client row: the script the site plays for every request. A site row: the bytes a client
// sends to zahlora-site.
struct Case
{
    const char *name;
    // Builds the fixture server's script from each request head; empty for cases aimed at
    // zahlora-site, which is how the test picks its branch.
    std::function<Script(const QByteArray &head)> site;
    QByteArray toSite;
    const char *expected;   // a part of the error the update shows, or of the site's answer
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

QList<Case> cases()
{
    // XOR damages two middle bytes and leaves the gzip header whole, so the fault shows only while
    // inflating the body.
    QByteArray brokenGz = gzip(drawLine);
    brokenGz[brokenGz.size() / 2] = char(brokenGz[brokenGz.size() / 2] ^ 0x5a);
    brokenGz[brokenGz.size() / 2 + 1] = char(brokenGz[brokenGz.size() / 2 + 1] ^ 0x5a);
    // Wraps a script that ignores the request head: the lambda keeps a copy and returns it for
    // every request.
    const auto fixed = [](Script s) { return [s](const QByteArray &) { return s; }; };
    return {
        {"trickle", fixed({Step::send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n"), Step::trickle("2", 300)}), {},
         "in time (2 s)"},
        {"announces 5 GB and trickles",
         fixed({Step::send("HTTP/1.1 200 OK\r\nContent-Length: 5368709120\r\n\r\n"), Step::trickle("2", 300)}), {},
         "too large"},
        {"redirect then silence",
         [](const QByteArray &head) {
             // Only the first request is redirected; the followed one to /silent is held
             // unanswered, so the time-out must cover the redirected fetch too.
             return head.startsWith("GET /silent ")
                        ? Script{Step::hold()}
                        : Script{Step::send("HTTP/1.1 302 Found\r\nLocation: /silent\r\nContent-Length: 0\r\n\r\n"), Step::hold()};
         },
         {}, "in time (2 s)"},
        {"silence", fixed({Step::hold()}), {}, "in time (2 s)"},
        {"short body",
         fixed({Step::send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + drawLine), Step::close()}), {},
         "closed after 37 of 100 bytes"},
        {"broken chunk",
         fixed({Step::send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + drawLine.left(16) + "\r\nzz\r\n"
                           + drawLine.mid(16) + "\r\n0\r\n\r\n"),
                Step::close()}),
         {}, "chunk size"},
        {"broken gzip",
         fixed({Step::send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + QByteArray::number(brokenGz.size())
                           + "\r\n\r\n" + brokenGz),
                Step::close()}),
         {}, "compressed body"},
        {"huge header from the site",
         fixed({Step::send("HTTP/1.1 200 OK\r\nX-Big: " + QByteArray(100 * 1024, 'a') + "\r\n\r\n"), Step::hold()}), {},
         "head is larger"},
        {"huge header against the site", {}, "GET / HTTP/1.1\r\nHost: s\r\nX-Big: " + QByteArray(20 * 1024, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 "},
        {"no request line against the site", {}, "\x16\x03\x01 hello\r\n\r\n",
         "HTTP/1.1 400 "},
    };
}

class Hostile : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // One record of 10 March 2010, so an update to 20 March has dates left to ask for.
        DrawRecord first;
        first.date = drawdate::fromDate(QDate(2010, 3, 10));
        first.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_TRUE(DrawFile(drawFile()).rewrite({first}));
    }
    QString drawFile() const { return dir.filePath(QStringLiteral("ZahlenAU.dat")); }

    QTemporaryDir dir;
};

// What came back from zahlora-site for raw bytes, read until it closed the connection.
struct RawExchange
{
    QByteArray answer;
    bool closed = false;
    qint64 ms = 0;
};

// Reads until the site closes or waitMs has passed since before the connect. If connecting fails
// within 5 s it returns an empty exchange with closed false.
RawExchange sendRaw(int port, const QByteArray &bytes, int waitMs)
{
    RawExchange e;
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(5000))
        return e;
    socket.write(bytes);
    while (clock.elapsed() < waitMs) {
        // Nothing buffered and nothing new within 100 ms: if the socket has left the connected
        // state the site closed it, so reading stops early.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(100)) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                break;
            continue;
        }
        e.answer += socket.readAll();
    }
    // Takes bytes that came in with the close.
    e.answer += socket.readAll();
    e.closed = socket.state() != QAbstractSocket::ConnectedState;
    e.ms = clock.elapsed();
    return e;
}

} // namespace

TEST_P(Hostile, EndsWithinItsDeadlineWithTheRightErrorAndNothingStored)
{
    const Case &c = GetParam();
    QElapsedTimer clock;
    clock.start();
    // Cases without a script test zahlora-site itself with a 2 s idle time-out; answer and close
    // must both come within 2000 + SlackMs.
    if (!c.site) {
        SiteProcess site({QStringLiteral("--draws"), QStringLiteral(ZAHLORA_HISTORY_CSV), QStringLiteral("--idle-timeout"),
                          QStringLiteral("2")});
        ASSERT_TRUE(site.running());
        const RawExchange e = sendRaw(site.port(), c.toSite, 2000 + SlackMs);
        EXPECT_TRUE(e.answer.startsWith(c.expected)) << e.answer.left(200).toStdString();
        EXPECT_TRUE(e.closed) << "the site ends the connection after its answer";
        EXPECT_LT(e.ms, 2000 + SlackMs);
        return;
    }

    FixtureServer server(c.site);
    const QByteArray before = readBytes(drawFile());
    net::HttpClient client;
    client.setDeadline(DeadlineMs);
    // An on-demand update from the draw file up to 20 March 2010 against the fixture server, with
    // no proxy setting.
    net::DrawUpdateRun run(std::make_unique<DrawUpdate>(drawFile(), QDate(2010, 3, 20), QDate(), DrawUpdate::Origin::OnDemand),
                           &client, QString::fromLatin1(server.url()), {});
    QVector<UpdateStep> steps;
    UpdateEnd end;
    QEventLoop loop;
    QObject::connect(&run, &net::DrawUpdateRun::stepped, &loop, [&](const UpdateStep &s) { steps << s; });
    QObject::connect(&run, &net::DrawUpdateRun::finished, &loop, [&](const UpdateEnd &e) {
        end = e;
        loop.quit();
    });
    // A fallback far past the limit, so a run that never finishes fails the checks below instead
    // of hanging the test.
    QTimer::singleShot(DeadlineMs + SlackMs + 10000, &loop, &QEventLoop::quit);
    run.start();
    // If start already ended the run, finished fired before exec and exec would sit until the
    // fallback timer; so the loop runs only while the run does.
    if (run.isRunning())
        loop.exec();

    EXPECT_LT(clock.elapsed(), DeadlineMs + SlackMs);
    EXPECT_TRUE(end.failed);
    EXPECT_EQ(end.stored, 0);
    // The first request fails, so the run ends after one NoAnswer step that names the site.
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].kind, UpdateStep::Kind::NoAnswer);
    EXPECT_TRUE(steps[0].message.contains(QString::fromLatin1(c.expected))) << steps[0].message.toStdString();
    EXPECT_TRUE(steps[0].message.contains(QStringLiteral("127.0.0.1"))) << "the message names the site";
    EXPECT_EQ(readBytes(drawFile()), before) << "nothing stored";
}

// Test names allow only letters, digits and underscores, so "broken gzip" becomes broken_gzip.
INSTANTIATE_TEST_SUITE_P(Table, Hostile, ::testing::ValuesIn(cases()), [](const ::testing::TestParamInfo<Case> &info) {
    std::string name;
    for (const char *p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// ---- zahlora-site's connections ----------------------------------------------------------------

namespace {

class SiteConnections : public ::testing::Test
{
protected:
    QStringList arguments(const QStringList &more = {}) const
    {
        return QStringList{QStringLiteral("--draws"), QStringLiteral(ZAHLORA_HISTORY_CSV)} + more;
    }
};

// HTTP/1.1 without a Connection header, so the site may keep the connection open.
const QByteArray drawRequest = "GET /zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20100313 HTTP/1.1\r\nHost: s\r\n\r\n";

} // namespace

TEST_F(SiteConnections, EndAfterTheAnswerWhenTheClientSaysSo)
{
    SiteProcess site(arguments());
    ASSERT_TRUE(site.running());
    // Three ways to ask for the end after one answer; in the last, a second request is pipelined
    // behind Upgrade: h2c, and one 200 plus a closed socket show it is never served.
    for (const QByteArray &request :
         {QByteArray("GET /zahlen/lotto_neu.asp?Datum=20100313 HTTP/1.0\r\n\r\n"),
          QByteArray("GET /zahlen/lotto_neu.asp?Datum=20100313 HTTP/1.1\r\nHost: s\r\nConnection: close\r\n\r\n"),
          QByteArray("GET /zahlen/lotto_neu.asp?Datum=20100313 HTTP/1.1\r\nHost: s\r\nUpgrade: h2c\r\n\r\n" + drawRequest)}) {
        const RawExchange e = sendRaw(site.port(), request, 10000);
        EXPECT_TRUE(e.closed) << request.toStdString();
        EXPECT_EQ(e.answer.count("HTTP/1.1 200 OK\r\n"), 1) << e.answer.toStdString();
        EXPECT_LT(e.ms, 5000);
    }
    // Keep-alive: two requests on one connection, two answers, and the connection stays.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(site.port()));
    ASSERT_TRUE(socket.waitForConnected(5000));
    // Two pipelined requests in one write; reading stops at two status lines or after 5 s without
    // data.
    socket.write(drawRequest + drawRequest);
    QByteArray answers;
    while (answers.count("HTTP/1.1 200 OK") < 2 && socket.waitForReadyRead(5000))
        answers += socket.readAll();
    // One draw of 13 March per body, so two full answers, and the connection is still open after
    // them.
    EXPECT_EQ(answers.count("20100313,"), 2);
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(SiteConnections, IdleAndSlowClientsAreCutOff)
{
    SiteProcess site(arguments({QStringLiteral("--idle-timeout"), QStringLiteral("1")}));
    ASSERT_TRUE(site.running());
    // Says nothing at all.
    RawExchange e = sendRaw(site.port(), {}, 1000 + SlackMs);
    // Sending nothing is met by the 1 s idle time-out: closed, no answer.
    EXPECT_TRUE(e.closed);
    EXPECT_TRUE(e.answer.isEmpty());
    // Sends its head one byte at a time, never finishing within the time-out.
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, quint16(site.port()));
    ASSERT_TRUE(slow.waitForConnected(5000));
    QElapsedTimer clock;
    clock.start();
    const QByteArray head = "GET /zahlen/lotto_neu.asp?Datum=20100313 HTTP/1.1\r\nHost: s\r\nX-Slow: ";
    // About one byte per 200 ms; after the prepared head it sends 'z' into the X-Slow header, so
    // the head never ends. The loop stops once the site drops the connection or the limit passes.
    for (int i = 0; slow.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 1000 + SlackMs; ++i) {
        slow.write(QByteArray(1, i < head.size() ? head[i] : 'z'));
        slow.waitForBytesWritten(100);
        slow.waitForReadyRead(100);
    }
    EXPECT_NE(slow.state(), QAbstractSocket::ConnectedState) << "a head that trickles in is cut off";
    EXPECT_LT(clock.elapsed(), 1000 + SlackMs);
}

TEST_F(SiteConnections, BeyondTheCapNewConnectionsAreRefusedAtOnceWhileAllAreAnswering)
{
    QTemporaryDir scripts;
    ASSERT_TRUE(writeFile(scripts.filePath(QStringLiteral("big")), QByteArray(4 * 1024 * 1024, 'k')));
    SiteProcess site(arguments({QStringLiteral("--max-connections"), QStringLiteral("2"), QStringLiteral("--scripts"),
                                scripts.path()}));
    ASSERT_TRUE(site.running());
    QTcpSocket a, b;
    for (QTcpSocket *s : {&a, &b}) {
        s->connectToHost(QHostAddress::LocalHost, quint16(site.port()));
        ASSERT_TRUE(s->waitForConnected(5000));
        // A 1 KiB read buffer keeps Qt from draining the socket, so the site's 4 MiB answer backs
        // up and stays unfinished.
        s->setReadBufferSize(1024);
    }
    // Both are busy answering (a large script nobody reads) before the third arrives.
    const QByteArray scriptRequest = "GET /scripts/big.txt HTTP/1.1\r\nHost: s\r\n\r\n";
    a.write(scriptRequest);
    // Waiting for the first answer bytes makes both connections busy before the third arrives.
    ASSERT_TRUE(a.waitForReadyRead(5000));
    b.write(scriptRequest);
    ASSERT_TRUE(b.waitForReadyRead(5000));
    const RawExchange third = sendRaw(site.port(), drawRequest, 5000);
    // The refusal is immediate: a 503 and a close, not a wait for a free place.
    EXPECT_TRUE(third.answer.startsWith("HTTP/1.1 503 ")) << third.answer.toStdString();
    EXPECT_TRUE(third.closed);
    EXPECT_LT(third.ms, 3000);
    // The log says so with the next look at the time-outs.
    QByteArray log;
    QElapsedTimer waited;
    waited.start();
    // site.log() gives what was written since the last call, so the log is gathered in pieces for
    // up to 3 s.
    while (!log.contains("refused 1 connection") && waited.elapsed() < 3000) {
        QThread::msleep(50);
        log += site.log();
    }
    EXPECT_TRUE(log.contains("refused 1 connection")) << log.toStdString();

    // A place is free again once one of them ends.
    a.disconnectFromHost();
    // The place frees only once the site notices a's close, so requests are retried for up to 5 s.
    QElapsedTimer clock;
    clock.start();
    RawExchange again;
    do {
        again = sendRaw(site.port(), drawRequest, 1000);
    } while (!again.answer.startsWith("HTTP/1.1 200 ") && clock.elapsed() < 5000);
    EXPECT_TRUE(again.answer.startsWith("HTTP/1.1 200 ")) << again.answer.left(100).toStdString();
}

TEST_F(SiteConnections, AClientThatDoesNotReadDoesNotHoldUpOthers)
{
    SiteProcess site(arguments());
    ASSERT_TRUE(site.running());
    // 20 MB of requests, and never a byte read.
    QTcpSocket greedy;
    greedy.connectToHost(QHostAddress::LocalHost, quint16(site.port()));
    ASSERT_TRUE(greedy.waitForConnected(5000));
    QByteArray burst;
    // About 1 MiB of pipelined draw requests; written twenty times, about 20 MiB from a client
    // that never reads.
    while (burst.size() < 1024 * 1024)
        burst += drawRequest;
    for (int i = 0; i < 20; ++i)
        greedy.write(burst);
    greedy.waitForBytesWritten(500);

    // Another client is still answered within 3 s while the first one's answers back up.
    const RawExchange other = sendRaw(site.port(), "GET /zahlen/lotto_neu.asp?Datum=20100313 HTTP/1.0\r\n\r\n", 5000);
    EXPECT_TRUE(other.answer.startsWith("HTTP/1.1 200 OK")) << other.answer.left(100).toStdString();
    EXPECT_LT(other.ms, 3000);
}

TEST_F(SiteConnections, ListensOnAHostNameAndNamesItselfAsConfigured)
{
    SiteProcess site(arguments({QStringLiteral("--listen"), QStringLiteral("localhost")}));
    ASSERT_TRUE(site.running());
    // The Host header of the request has no say in the basket address.
    const RawExchange e = sendRaw(site.port(),
                                  "GET /lotto/lotto.asp?Spiel=Zahlorc&Wo=Lottoland&Tipps=5 HTTP/1.1\r\nHost: evil.example\r\n"
                                  "Connection: close\r\n\r\n",
                                  5000);
    EXPECT_TRUE(e.answer.startsWith("HTTP/1.1 200 OK")) << e.answer.toStdString();
    // The basket address uses the configured name and the site's port; nothing of the Host header
    // evil.example appears.
    EXPECT_TRUE(e.answer.endsWith(QStringLiteral("http://localhost:%1/lotto/warenkorb2.asp?").arg(site.port()).toLatin1()))
        << e.answer.toStdString();
    EXPECT_FALSE(e.answer.contains("evil"));
}

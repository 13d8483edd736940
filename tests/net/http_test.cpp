// The HTTP client, the update driver and zahlora-site, over real sockets on 127.0.0.1.

#include "../cli/FixtureServer.h"
#include "../cli/SiteSupport.h"

#include "DrawUpdateRun.h"
#include "HttpClient.h"

#include "history/DrawFile.h"
#include "history/DrawRecord.h"
#include "history/DrawDate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zahlora;
using zahlora::test::FixtureServer;
using zahlora::test::Script;
using zahlora::test::SiteProcess;
using zahlora::test::Step;
using zahlora::test::writeFile;

namespace {

// Runs one GET on a local event loop until the call finishes; after 20 s the loop quits and a
// default HttpResult is returned.
net::HttpResult fetch(net::HttpClient &client, const QUrl &url)
{
    net::HttpResult result;
    QEventLoop loop;
    net::HttpCall *call = client.get(url);
    QObject::connect(call, &net::HttpCall::finished, &loop, [&](const net::HttpResult &r) {
        result = r;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

// Answers every request itself and keeps the request heads: /jump redirects to /landing with a
// cookie, everything else answers 200 with the head it received as the body.
class RecordingServer : public QTcpServer
{
public:
    // Listens on port 0 of localhost, so the system picks a free port, read back through
    // serverPort.
    RecordingServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes every connection that is waiting, not only one per signal.
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Bytes are gathered per socket until the blank line that ends a head arrives.
                    m_pending[s] += s->readAll();
                    const qsizetype end = m_pending[s].indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // For "GET / HTTP/1.1\r\nHost: a\r\n\r\n" the head keeps "...Host: a\r\n" and
                    // all 4 bytes of the blank line leave the buffer; anything after stays there
                    // for the next readyRead.
                    const QByteArray head = m_pending[s].left(end + 2);
                    m_pending[s].remove(0, end + 4);
                    heads << head;
                    // 2 MiB, twice the 1 MiB cap set in RefusesAnOversizedBody.
                    if (head.startsWith("GET /big ")) {
                        const QByteArray body(2 * 1024 * 1024, 'x');
                        s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    } else if (head.startsWith("GET /jump ")) {
                        // A redirect that sets a cookie, to check that the followed request
                        // carries it.
                        s->write("HTTP/1.1 302 Found\r\nLocation: /landing\r\nSet-Cookie: sid=42; Path=/\r\nContent-Length: 0\r\n\r\n");
                    } else {
                        // Echoes the received head as the body, so a test reads what the client
                        // sent from the result.
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(head.size())
                                 + "\r\n\r\n" + head);
                    }
                });
                // Each socket deletes itself once the client disconnects.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path)); }
    // Every request head in arrival order; proxy tests count and inspect them.
    QList<QByteArray> heads;

private:
    // Unfinished input per connection.
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// The body echoes the head of the request after the redirect, so the cookie and default headers
// are checked as sent to /landing.
TEST(HttpClient, FollowsRedirectsKeepsCookiesAndSendsItsHeaders)
{
    RecordingServer server;
    net::HttpClient client;
    const net::HttpResult r = fetch(client, server.url(QStringLiteral("/jump")));
    ASSERT_TRUE(r.answered) << r.error.toStdString();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.reason, QStringLiteral("OK"));
    EXPECT_EQ(r.finalUrl.path(), QStringLiteral("/landing"));
    EXPECT_TRUE(r.body.startsWith("GET /landing ")) << r.body.toStdString();
    EXPECT_TRUE(r.body.contains("Cookie: sid=42"));
    EXPECT_TRUE(r.body.contains("Accept: text/html, */*"));
    EXPECT_TRUE(r.body.contains("User-Agent: Zahlora/"));
}

TEST(HttpClient, RefusesAnOversizedBody)
{
    RecordingServer server;
    net::HttpClient client;
    client.setMaximumBodySize(1024 * 1024);
    const net::HttpResult r = fetch(client, server.url(QStringLiteral("/big")));
    EXPECT_FALSE(r.answered);
    EXPECT_TRUE(r.error.contains(QStringLiteral("too large"))) << r.error.toStdString();
}

// The proxy gets the absolute URL in its request line and answers it itself, so the .invalid host
// does not need to exist.
TEST(HttpClient, GoesThroughTheProxy)
{
    RecordingServer proxy;
    net::HttpClient client;
    QString error;
    ASSERT_TRUE(client.setProxy({QStringLiteral("127.0.0.1"), QString::number(proxy.serverPort())}, &error));
    const net::HttpResult r = fetch(client, QUrl(QStringLiteral("http://draws.example.invalid/zahlen/lotto_neu.asp?Datum=20100313")));
    ASSERT_TRUE(r.answered) << r.error.toStdString();
    ASSERT_EQ(proxy.heads.size(), 1);
    EXPECT_TRUE(proxy.heads[0].startsWith("GET http://draws.example.invalid/zahlen/lotto_neu.asp?Datum=20100313 HTTP/1.1"))
        << proxy.heads[0].toStdString();
}

namespace {

// Sets an environment variable for the length of a test.
class EnvironmentVariable
{
public:
    // Remembers whether the variable was set and its old value before overwriting it, and the
    // destructor puts that back or unsets it, so later tests see the environment as before.
    EnvironmentVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

struct ProxyCase
{
    const char *name;
    const char *httpProxy;     // the environment's http_proxy ("PORT" for the recording server's)
    const char *noProxy;
    bool playerProxy;          // the player's setting names the recording server
    // Whether the request should reach the recording proxy and so be answered.
    bool viaProxy;
};

void PrintTo(const ProxyCase &c, std::ostream *os)
{
    *os << c.name;
}

class SystemProxy : public ::testing::TestWithParam<ProxyCase>
{
};

} // namespace

TEST_P(SystemProxy, IsTakenUnlessThePlayerNamesOne)
{
    const ProxyCase &c = GetParam();
    RecordingServer proxy;
    RecordingServer other;
    const QByteArray port = QByteArray::number(proxy.serverPort());
    const QByteArray otherPort = QByteArray::number(other.serverPort());
    // PORT becomes the proxy's port and OTHER the second server's, which only the player's-setting
    // case names.
    EnvironmentVariable http("http_proxy", QByteArray(c.httpProxy).replace("OTHER", otherPort).replace("PORT", port));
    EnvironmentVariable none("no_proxy", c.noProxy);
    net::HttpClient client;
    QString error;
    // An empty setting leaves the choice to the system proxy from the environment.
    ASSERT_TRUE(client.setProxy(c.playerProxy ? net::ProxySetting{QStringLiteral("127.0.0.1"), QString::fromLatin1(port)}
                                              : net::ProxySetting{},
                                &error));
    const net::HttpResult r = fetch(client, QUrl(QStringLiteral("http://draws.example.invalid/zahlen/lotto_neu.asp?Datum=20100313")));
    // With no proxy used, draws.example.invalid is not reached, so answered matches viaProxy.
    EXPECT_EQ(r.answered, c.viaProxy) << r.error.toStdString();
    ASSERT_EQ(proxy.heads.size(), c.viaProxy ? 1 : 0);
    // other is named only by the environment in the last case; no head there shows the player's
    // setting won.
    EXPECT_TRUE(other.heads.isEmpty()) << "the player's proxy goes before the system's";
    if (c.viaProxy) {
        EXPECT_TRUE(proxy.heads[0].startsWith("GET http://draws.example.invalid/zahlen/lotto_neu.asp?Datum=20100313 HTTP/1.1"))
            << proxy.heads[0].toStdString();
    }

    // This machine is reached directly whatever the system's proxy (the player's goes for all).
    if (c.playerProxy)
        return;
    RecordingServer local;
    const net::HttpResult direct = fetch(client, local.url(QStringLiteral("/here")));
    EXPECT_TRUE(direct.answered) << direct.error.toStdString();
    EXPECT_EQ(local.heads.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, SystemProxy,
                         ::testing::Values(ProxyCase{"from the environment", "http://127.0.0.1:PORT", "", false, true},
                                           ProxyCase{"not for hosts in no_proxy", "http://127.0.0.1:PORT",
                                                     "localhost,draws.example.invalid", false, false},
                                           ProxyCase{"none set", "", "", false, false},
                                           ProxyCase{"the player's setting goes first", "http://127.0.0.1:OTHER", "", true,
                                                     true}),
                         [](const ::testing::TestParamInfo<ProxyCase> &info) {
                             // Letters, digits and underscores only; "none set" becomes none_set.
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(HttpClient, ProxyPortThatIsNotANumber)
{
    QString error;
    // Letters, an empty port, 0 and 70000, which is above the largest TCP port 65535, are all
    // refused with the same kind of error.
    for (const char *port : {"80a", "", "0", "70000"}) {
        EXPECT_FALSE(net::ProxySetting({QStringLiteral("proxy.local"), QString::fromLatin1(port)}).toProxy(&error)) << port;
        EXPECT_TRUE(error.contains(QStringLiteral("proxy port")));
    }
    EXPECT_EQ(net::ProxySetting({QString(), QStringLiteral("80a")}).toProxy(&error)->type(), QNetworkProxy::DefaultProxy)
        << "without a host the port does not matter: the system's proxy is used";
}

TEST(HttpClient, ClosedPortIsNoAnswer)
{
    // A port that was just listening and is closed again when s leaves the block, so nothing
    // should answer there.
    int port = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        port = s.serverPort();
    }
    net::HttpClient client;
    const net::HttpResult r = fetch(client, QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    EXPECT_FALSE(r.answered);
    EXPECT_FALSE(r.error.isEmpty());
}

class Site : public ::testing::Test
{
protected:
    // Each test gets a folder with answers and scripts subfolders and a CSV of the draws of 6 and
    // 13 March 2010.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("answers"));
        QDir(dir.path()).mkdir(QStringLiteral("scripts"));
        ASSERT_TRUE(writeFile(csv(), "date,n1,n2,n3,n4,n5,n6,s1,s2\n2010-03-06,1,2,3,4,5,6,7,8\n2010-03-13,9,10,11,12,13,14,1,2\n"));
    }
    QString csv() const { return dir.filePath(QStringLiteral("draws.csv")); }
    QString answers() const { return dir.filePath(QStringLiteral("answers")); }
    QString scripts() const { return dir.filePath(QStringLiteral("scripts")); }
    QStringList arguments() const
    {
        return {QStringLiteral("--draws"), csv(), QStringLiteral("--answers"), answers(), QStringLiteral("--scripts"), scripts()};
    }
    QUrl url(const SiteProcess &site, const QString &pathAndQuery) const
    {
        // site.address() ends with a slash, as BasketAddressAndPage shows, so it is dropped before
        // a path that starts with one.
        return QUrl(site.address().chopped(1) + pathAndQuery);
    }

    QTemporaryDir dir;
    net::HttpClient client;
};

TEST_F(Site, AnswersDrawsNotYetAndBadQueries)
{
    SiteProcess site(arguments());
    ASSERT_TRUE(site.running());
    net::HttpResult r = fetch(client, url(site, QStringLiteral("/zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20100313")));
    EXPECT_EQ(r.status, 200);
    // The 13 March row of the CSV as the site writes a draw line.
    EXPECT_EQ(r.body, QByteArray("20100313,9,10,11,12,13,14,1,2;000000\n"));
    // 15 March is neither in the CSV nor a prepared answer, which the site answers with 500.
    r = fetch(client, url(site, QStringLiteral("/zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20100315")));
    EXPECT_TRUE(r.answered);
    EXPECT_EQ(r.status, 500);
    // No Datum, seven digits, 31 February and a letter o for a zero: each is a bad query, 400.
    for (const char *query : {"Programm=Zahlora", "Datum=2010031", "Datum=20100231", "Datum=2010o313"}) {
        r = fetch(client, url(site, QStringLiteral("/zahlen/lotto_neu.asp?") + QString::fromLatin1(query)));
        EXPECT_EQ(r.status, 400) << query;
    }
    // The site writes its log once per pass of its event loop: the last line may follow the answer.
    QByteArray log;
    QElapsedTimer waited;
    waited.start();
    // Six requests were made above, so six log lines are awaited, read in pieces until all have
    // come or 5 s pass.
    while (log.count('\n') < 6 && waited.elapsed() < 5000) {
        log += site.log();
        if (log.count('\n') < 6)
            QThread::msleep(20);
    }
    EXPECT_EQ(log.count('\n'), 6) << log.toStdString();
    EXPECT_TRUE(log.contains("GET /zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20100313 200"));
}

TEST_F(Site, PreparedAnswerKeepsItsCodeAndReason)
{
    // A prepared answer for 20 March: its first line gives the status code and reason, the rest is
    // the body.
    ASSERT_TRUE(writeFile(answers() + QStringLiteral("/20100320.txt"), "418 Kaffee alle\nBitte warten\n"));
    SiteProcess site(arguments());
    const net::HttpResult r = fetch(client, url(site, QStringLiteral("/zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20100320")));
    EXPECT_EQ(r.status, 418);
    EXPECT_EQ(r.reason, QStringLiteral("Kaffee alle"));
    EXPECT_EQ(r.body, QByteArray("Bitte warten\n"));
}

TEST_F(Site, ReadsTheDrawsAgainWhenTheFileChanges)
{
    const QString dat = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    ASSERT_TRUE(DrawFile(dat).rewrite({}));
    SiteProcess site({QStringLiteral("--draws"), dat});
    ASSERT_TRUE(site.running());
    const QUrl u = url(site, QStringLiteral("/zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20211231"));
    // The file starts empty, so 31 December 2021 is not yet a draw: 500.
    EXPECT_EQ(fetch(client, u).status, 500);

    DrawRecord r;
    r.date = drawdate::fromDate(QDate(2021, 12, 31));
    r.numbers = {8, 14, 15, 20, 32, 43, 31, 35};
    r.super66 = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(DrawFile(dat).rewrite({r}));   // replaced by rename, as whoever runs the site would
    // The new version is served once it has been quiet for a moment.
    QElapsedTimer clock;
    // The site takes a new version only after it has been quiet for a while, so the request is
    // repeated every 200 ms for up to 10 s.
    clock.start();
    net::HttpResult after = fetch(client, u);
    while (after.status != 200 && clock.elapsed() < 10000) {
        QThread::msleep(200);
        after = fetch(client, u);
    }
    EXPECT_EQ(after.status, 200);
    // Super66 digits 1 to 6 appear after the semicolon as 123456.
    EXPECT_EQ(after.body, QByteArray("20211231,8,14,15,20,32,43,31,35;123456\n"));
}

TEST_F(Site, BasketAddressAndPage)
{
    SiteProcess site(arguments());
    // The basket address is built from the site's own address; Tipps=13 is refused with 400.
    net::HttpResult r = fetch(client, url(site, QStringLiteral("/lotto/lotto.asp?Spiel=Zahlorc&Wo=Lottoland&Tipps=5")));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, (site.address() + QStringLiteral("lotto/warenkorb2.asp?")).toUtf8());
    EXPECT_EQ(fetch(client, url(site, QStringLiteral("/lotto/lotto.asp?Tipps=13"))).status, 400);

    // Decoded, the query is &kasten1=1,2,3,4,5,6&kasten2=<script>alert(1)</script>&kasten3=. Box 1
    // becomes a table row, the markup of box 2 is escaped, and a box not given, such as 12, shows
    // a dash.
    r = fetch(client, url(site, QStringLiteral("/lotto/warenkorb2.asp?%26kasten1%3D1%2C2%2C3%2C4%2C5%2C6"
                                               "%26kasten2%3D%3Cscript%3Ealert(1)%3C%2Fscript%3E%26kasten3%3D")));
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.contains("<tr><td>1</td><td>1, 2, 3, 4, 5, 6</td></tr>")) << r.body.toStdString();
    EXPECT_TRUE(r.body.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_FALSE(r.body.contains("<script>"));
    EXPECT_TRUE(r.body.contains("<tr><td>12</td><td>-</td></tr>"));
}

TEST_F(Site, ScriptsWithLastModifiedAndNothingOutsideTheFolder)
{
    ASSERT_TRUE(writeFile(scripts() + QStringLiteral("/Lotto.tks"), "klick 1\n"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("secret.txt")), "geheim\n"));
    SiteProcess site(arguments());
    // The script Lotto.tks is served under its name with .txt added, with a Last-Modified equal to
    // the file's time to the second, the precision of an HTTP date.
    net::HttpResult r = fetch(client, url(site, QStringLiteral("/scripts/Lotto.tks.txt")));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray("klick 1\n"));
    const QDateTime mtime = QFileInfo(scripts() + QStringLiteral("/Lotto.tks")).lastModified().toUTC();
    EXPECT_EQ(r.lastModified.toSecsSinceEpoch(), mtime.toSecsSinceEpoch());

    // A missing script, dot-dot paths with encoded slash or dots, a hidden name and an encoded
    // absolute path each get 404, and secret.txt beside the folder never shows.
    for (const char *path : {"/scripts/Fehlt.tks.txt", "/scripts/..%2Fsecret.txt.txt", "/scripts/%2E%2E%2Fsecret.txt",
                             "/scripts/.hidden.txt", "/scripts/%2Fetc%2Fpasswd.txt"}) {
        r = fetch(client, url(site, QString::fromLatin1(path)));
        EXPECT_EQ(r.status, 404) << path;
        EXPECT_FALSE(r.body.contains("geheim")) << path;
    }
}

// The driver over a real site: stop between requests, and a proxy port that is not a number.
class Driver : public Site
{
protected:
    QString drawFile() const { return dir.filePath(QStringLiteral("ZahlenAU.dat")); }

    // Runs the update on a local loop, collecting every step in steps and passing it to onStep, so
    // a test can act during the run; after 30 s the loop quits.
    UpdateEnd run(net::DrawUpdateRun &r, const std::function<void(const UpdateStep &)> &onStep = {})
    {
        UpdateEnd end;
        QEventLoop loop;
        QObject::connect(&r, &net::DrawUpdateRun::stepped, &loop, [&](const UpdateStep &s) {
            steps << s;
            if (onStep)
                onStep(s);
        });
        QObject::connect(&r, &net::DrawUpdateRun::finished, &loop, [&](const UpdateEnd &e) {
            end = e;
            loop.quit();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        r.start();
        // If start already ended the run, finished came before exec, which would then wait for the
        // time-out.
        if (r.isRunning())
            loop.exec();
        return end;
    }
    QVector<UpdateStep> steps;
};

TEST_F(Driver, StopsBetweenRequests)
{
    DrawRecord first;
    first.date = drawdate::fromDate(QDate(2010, 2, 27));
    first.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    // The file ends on 27 February 2010, so the update asks for the draw days after it, 1, 3 and 6
    // March.
    ASSERT_TRUE(DrawFile(drawFile()).rewrite({first}));
    SiteProcess site(arguments());
    net::DrawUpdateRun r(std::make_unique<DrawUpdate>(drawFile(), QDate(2010, 12, 31), QDate(), DrawUpdate::Origin::OnDemand),
                         &client, site.address(), {});
    const UpdateEnd end = run(r, [&r](const UpdateStep &s) {
        // Stopping from the step of 6 March ends the run before a fourth request.
        if (s.date == QDate(2010, 3, 6))
            r.stop();
    });
    EXPECT_TRUE(end.stopped);
    EXPECT_EQ(end.requests, 3);   // 1, 3 and 6 March
    // Only 6 March is in the site's CSV, so one draw is stored and the file holds two records.
    EXPECT_EQ(end.stored, 1);
    EXPECT_EQ(DrawFile(drawFile()).recordCount(), 2);
}

TEST_F(Driver, ProxyPortThatIsNotANumberEndsTheUpdateBeforeAnyRequest)
{
    ASSERT_TRUE(DrawFile(drawFile()).rewrite({}));
    SiteProcess site(arguments());
    // The letters in the proxy port end the run with a NoAnswer naming it, and the empty site log
    // shows no request went out.
    net::DrawUpdateRun r(std::make_unique<DrawUpdate>(drawFile(), QDate(2010, 3, 20), QDate(2010, 3, 1), DrawUpdate::Origin::OnDemand),
                         &client, site.address(), {QStringLiteral("127.0.0.1"), QStringLiteral("8o8o")});
    const UpdateEnd end = run(r);
    EXPECT_TRUE(end.failed);
    EXPECT_EQ(end.stored, 0);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].kind, UpdateStep::Kind::NoAnswer);
    EXPECT_TRUE(steps[0].message.contains(QStringLiteral("8o8o")));
    EXPECT_TRUE(site.log().isEmpty()) << "nothing was sent";
}

TEST_F(Driver, UnreachableSiteAtStartUpIsOnlyAStatus)
{
    DrawRecord first;
    first.date = drawdate::fromDate(QDate(2010, 3, 6));
    first.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(DrawFile(drawFile()).rewrite({first}));
    int port = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        port = s.serverPort();
    }
    // Nothing listens on the port; an update at start-up reports that only as a status text, with
    // an empty message.
    net::DrawUpdateRun r(std::make_unique<DrawUpdate>(drawFile(), QDate(2010, 3, 20), QDate(), DrawUpdate::Origin::StartUp),
                         &client, QStringLiteral("http://127.0.0.1:%1/").arg(port), {});
    const UpdateEnd end = run(r);
    EXPECT_TRUE(end.failed);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].kind, UpdateStep::Kind::NoAnswer);
    EXPECT_TRUE(steps[0].message.isEmpty());
    EXPECT_FALSE(steps[0].statusText.isEmpty());
}

} // namespace

namespace {

// How a scripted site answers the dates of an update, and how many connections that takes.
struct Reuse
{
    const char *name;
    std::function<Script(int answer, const QByteArray &body)> answer;   // the n-th answer (from 0)
    // Expected connection count for the number of requests made.
    std::function<int(int requests)> connections;
};

void PrintTo(const Reuse &c, std::ostream *os)
{
    *os << c.name;
}

// Builds a whole answer: status line with the given version, Content-Type, Content-Length of body,
// any extra header lines in more, each ending in CRLF, then the blank line and the body.
QByteArray answerHead(const QByteArray &version, const QByteArray &body, const QByteArray &more = {})
{
    return version + " 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n"
           + more + "\r\n" + body;
}

class Reuses : public Driver, public ::testing::WithParamInterface<Reuse>
{
};

} // namespace

TEST_P(Reuses, AnUpdateOfAYearKeepsItsConnection)
{
    const Reuse &c = GetParam();
    std::atomic<int> answered = 0;
    FixtureServer server([&](const QByteArray &head) {
        // The body answers with the date asked for, so every date gets a draw and is stored.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Datum=([0-9]{8})")).match(QString::fromLatin1(head));
        const QByteArray body = m.captured(1).toLatin1() + ",1,2,3,4,5,6,7,8;123456\n";
        return c.answer(answered++, body);
    });
    DrawRecord first;
    // From 30 December 2009 to 31 December 2010 is a year of dates, more than 100 requests.
    first.date = drawdate::fromDate(QDate(2009, 12, 30));
    first.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(DrawFile(drawFile()).rewrite({first}));
    net::DrawUpdateRun r(std::make_unique<DrawUpdate>(drawFile(), QDate(2010, 12, 31), QDate(), DrawUpdate::Origin::OnDemand),
                         &client, QString::fromLatin1(server.url()), {});
    const UpdateEnd end = run(r);
    EXPECT_FALSE(end.failed);
    const int requests = int(server.requests().size());
    EXPECT_GT(requests, 100) << "a year of dates";
    EXPECT_EQ(end.requests, requests);
    EXPECT_EQ(end.stored, requests);
    // The server's count and the client's own count of opened connections must both match.
    EXPECT_EQ(server.connections(), c.connections(requests));
    EXPECT_EQ(client.connectionsOpened(), c.connections(requests));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Reuses,
    ::testing::Values(
        Reuse{"kept", [](int, const QByteArray &body) { return Script{Step::send(answerHead("HTTP/1.1", body))}; },
              [](int) { return 1; }},
        // Every tenth answer ends its connection: the client opens the next one.
        Reuse{"closed by the site now and then",
              [](int n, const QByteArray &body) {
                  // Answers 9, 19, 29 and so on close their connection, so 104 requests need (104
                  // + 9) / 10 = 11 connections: ten closed by the site, the eleventh carrying the
                  // last four.
                  return n % 10 == 9 ? Script{Step::send(answerHead("HTTP/1.1", body, "Connection: close\r\n")), Step::close()}
                                     : Script{Step::send(answerHead("HTTP/1.1", body))};
              },
              [](int requests) { return (requests + 9) / 10; }},
        // The site drops each connection after its answer without saying so: the request goes
        // again on a new connection, and nothing is lost.
        Reuse{"dropped silently",
              [](int, const QByteArray &body) { return Script{Step::send(answerHead("HTTP/1.1", body)), Step::close()}; },
              [](int requests) { return requests; }},
        Reuse{"HTTP/1.0", [](int, const QByteArray &body) { return Script{Step::send(answerHead("HTTP/1.0", body)), Step::close()}; },
              [](int requests) { return requests; }}),
    [](const ::testing::TestParamInfo<Reuse> &info) {
        // "HTTP/1.0" becomes HTTP_1_0.
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

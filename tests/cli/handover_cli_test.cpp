/*
 * Runs zahlora-cli basket and fill-script against a local fixture server and a temporary folder
 * that holds a three-line tip file and an empty settings store. basket() builds each call with
 * --home, --site, --tips and --store and appends extra options. The fixture's status and body
 * decide the outcome: the CLI prints a basket address, saves a message page, builds an address of
 * its own, or fails. Further checks cover the request the site receives, proxy and deadline
 * handling, escaping in the saved page, and fill-script's output.
 */
#include "CliSupport.h"
#include "FixtureServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zahlora::test;

namespace {

QString s(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The encoded box part, boxes one to twelve, that the CLI appends to a basket address for the tip
// file written in SetUp; the expected outputs are compared whole against it.
const QByteArray items5 =
    "%26kasten1%3D3%2C9%2C17%2C22%2C30%2C41%26kasten2%3D1%2C2%2C3%2C4%2C5%2C6%26kasten3%3D%2C%2C%2C%2C%2C"
    "%26kasten4%3D%2C%2C%2C%2C%2C%26kasten5%3D%2C%2C%2C%2C%2C%26kasten6%3D%26kasten7%3D%26kasten8%3D"
    "%26kasten9%3D%26kasten10%3D%26kasten11%3D%26kasten12%3D";

class HandoverCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeBytes(path("t.tlt"), "3,9,17,22,30,41\r\n1,2,3,4,5,6\r\n,,,,,\r\n");
        writeBytes(path("store.conf"), "ZahloraSettings 1\n");   // an empty store: design values
    }
    QString path(const char *name) const { return QDir(home.path()).filePath(QString::fromLatin1(name)); }

    // Extra options go after the fixed ones; every call reads the tips and the store from the test
    // folder, so a test changes them by rewriting those files before it calls.
    CliRun basket(const QByteArray &site, QStringList more = {})
    {
        return cli(QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("basket"), QStringLiteral("--site"),
                               s(site), QStringLiteral("--tips"), path("t.tlt"), QStringLiteral("--store"),
                               path("store.conf")}
                   + more);
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(HandoverCli, BasketPrintsThePrefixWithTheBoxes)
{
    FixtureServer site(200, "https://shop.example/basket?p=1\n");
    const CliRun run = basket(site.url());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A 200 answer's body is the address prefix: it is printed without its line end and followed
    // directly by the boxes.
    EXPECT_EQ(run.out, "https://shop.example/basket?p=1" + items5 + "\n");
    ASSERT_EQ(site.requests().size(), 1);
    const QByteArray request = site.requests().first();
    // Tipps carries the count per sheet, 5 without --per-sheet; the user agent line is fixed.
    EXPECT_TRUE(request.startsWith("GET /lotto/lotto.asp?Spiel=Zahlorc&Wo=Lottoland&Tipps=5 HTTP/1.1\r\n"));
    EXPECT_TRUE(request.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"));
    // Without --page, no page is written.
    EXPECT_FALSE(QFile::exists(path("tipp.htm")));
}

TEST_F(HandoverCli, BasketMessageAnswerSavesTheMessagePageAndNoBasket)
{
    // A 404 answer is treated as a message: with --page its body ends up in Meldung.htm, that path
    // is printed, and the command exits 1 without writing a basket page.
    FixtureServer site(404, "<html>Mitteilung: Wartung bis 18 Uhr</html>");
    const CliRun run = basket(site.url(), {QStringLiteral("--page")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(s(run.out).trimmed(), QDir::toNativeSeparators(path("Meldung.htm")));
    EXPECT_TRUE(readFile(path("Meldung.htm")).endsWith("<html>Mitteilung: Wartung bis 18 Uhr</html>"));
    EXPECT_FALSE(QFile::exists(path("tipp.htm")));
}

TEST_F(HandoverCli, BasketErrorAnswerFallsBackWithTheTips)
{
    FixtureServer site(500, "Internal Server Error");
    const CliRun run = basket(site.url());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // On a 500 answer the CLI builds the basket address itself from the site address, a fixed path
    // and the boxes, and still exits 0.
    EXPECT_EQ(run.out, site.url() + "lotto/warenkorb2.asp?" + items5 + "\n");
}

TEST_F(HandoverCli, BasketPageCarriesTheAddressEscaped)
{
    // The answer tries to close the href attribute and inject a script.
    FixtureServer site(200, "https://shop.example/b?x=\"><script>alert(1)</script>");
    const CliRun run = basket(site.url(), {QStringLiteral("--page"), QStringLiteral("--per-sheet"), QStringLiteral("1")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(s(run.out).trimmed(), QDir::toNativeSeparators(path("tipp.htm")));
    const QByteArray page = readFile(path("tipp.htm"));
    EXPECT_FALSE(page.contains("\"><script>"));
    // Exactly one "<script" remains in the page, so the injected one did not come through as
    // markup.
    EXPECT_EQ(page.count("<script"), 1);
    // The quote and the angle brackets are percent-encoded inside the href and the boxes follow,
    // so the link stays a single attribute value.
    EXPECT_TRUE(page.contains("<a href=\"https://shop.example/b?x=%22%3E%3Cscript%3Ealert(1)%3C/script%3E%26kasten1%3D3%2C9"));
    EXPECT_TRUE(site.requests().first().contains("Tipps=1 "));
}

TEST_F(HandoverCli, BasketWithoutASiteOpensNothing)
{
    // The server lives only inside the block, so its port is known but nothing listens on it when
    // basket runs.
    int closedPort = 0;
    {
        FixtureServer gone(200, "");
        closedPort = gone.port();
    }
    const CliRun run = basket("http://127.0.0.1:" + QByteArray::number(closedPort) + "/", {QStringLiteral("--page")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_FALSE(QFile::exists(path("tipp.htm")));
}

TEST_F(HandoverCli, BasketThatGetsNoAnswerInTimeOpensNothing)
{
    // The fixture holds the request without answering, so only the one-second --deadline ends the
    // call; six seconds bounds the wall time allowed.
    FixtureServer site([](const QByteArray &) { return Script{Step::hold()}; });
    QElapsedTimer clock;
    clock.start();
    const CliRun run = basket(site.url(), {QStringLiteral("--page"), QStringLiteral("--deadline"), QStringLiteral("1")});
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("in time (1 s)")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("tipp.htm")));
}

TEST_F(HandoverCli, BasketProxyPortThatIsNoNumberStopsBeforeTheRequest)
{
    FixtureServer site(200, "https://shop.example/?");
    // A proxy port containing letters must fail with the value in the message before any request
    // reaches the site.
    writeBytes(path("store.conf"), "ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Zahlora]\n"
                                   "ProxyHostEdit=string:127.0.0.1\nProxyPortEdit=string:80a\n");
    const CliRun run = basket(site.url());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("80a")) << run.err.toStdString();
    EXPECT_TRUE(site.requests().isEmpty());
}

TEST_F(HandoverCli, BasketGoesThroughTheStoredProxy)
{
    // The fixture plays the proxy: it receives the request with the site's full address.
    FixtureServer proxy(200, "https://shop.example/?");
    // The store points the proxy at the fixture while the site name cannot resolve, so a
    // successful run shows the request went through the proxy.
    writeBytes(path("store.conf"), "ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Zahlora]\n"
                                   "ProxyHostEdit=string:127.0.0.1\nProxyPortEdit=string:"
                                       + QByteArray::number(proxy.port()) + "\n");
    const CliRun run = basket("http://tessmar.invalid:8045/");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(proxy.requests().size(), 1);
    // A request sent to a proxy carries the site's absolute address in its request line.
    EXPECT_TRUE(proxy.requests().first().startsWith("GET http://tessmar.invalid:8045/lotto/lotto.asp?"));
}

TEST_F(HandoverCli, FillScriptPrintsTheScriptWithTheTips)
{
    // The sample script from the program folder is filled with the tips; --lottery wednesday gives
    // SAMSTAG NEIN, while the second run without it gives SAMSTAG JA.
    const QString sample = QStringLiteral(ZAHLORA_BIN_DIR "/Script/Lottohelden.tks");
    CliRun run = cli({QStringLiteral("fill-script"), sample, QStringLiteral("--tips"), path("t.tlt"),
                      QStringLiteral("--lottery"), QStringLiteral("wednesday")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("SAMSTAG NEIN\r\n"));
    EXPECT_TRUE(run.out.contains("TIPP 1 3 9 17 22 30 41\r\n"));
    // A row without a tip still gets its TIPP line padded with blanks, and no bracketed
    // placeholder is left in the output.
    EXPECT_TRUE(run.out.contains("TIPP 12      \r\n"));
    EXPECT_FALSE(run.out.contains('['));

    // The Tipps folder does not exist yet, so a passing run shows fill-script creates it; with
    // --out, nothing goes to standard output.
    const QString out = path("Tipps/20250308.tks");
    run = cli({QStringLiteral("fill-script"), sample, QStringLiteral("--tips"), path("t.tlt"), QStringLiteral("--out"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    const QByteArray written = readFile(out);
    EXPECT_TRUE(written.contains("SAMSTAG JA\r\n"));
    // The message line is written with its umlauts as UTF-8 bytes.
    EXPECT_TRUE(written.contains("MELDUNG Bitte \xC3\xBC" "berpr\xC3\xBC" "fen Sie jetzt den Tipp"));
}

TEST_F(HandoverCli, FillScriptRefusesWhatItCannotUse)
{
    CliRun run = cli({QStringLiteral("fill-script"), path("none.tks"), QStringLiteral("--tips"), path("t.tlt"),
                      QStringLiteral("--out"), path("out.tks")});
    // A missing script fails with exit 1 and names the file, and no output file is created.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("none.tks"));
    EXPECT_FALSE(QFile::exists(path("out.tks")));

    // The output replaces regular files only.
    for (const auto &[special, kind] : specialFiles(home.path())) {
        run = cli({QStringLiteral("fill-script"), QStringLiteral(ZAHLORA_BIN_DIR "/Script/Lottohelden.tks"), QStringLiteral("--tips"),
                   path("t.tlt"), QStringLiteral("--out"), special},
                  20000);
        EXPECT_EQ(run.exitCode, 1) << special.toStdString();
        EXPECT_TRUE(run.err.contains("not a regular file")) << run.err.toStdString();
        // Each special node must keep its kind afterwards, so the refusal left it in place.
        EXPECT_EQ(nodeLetter(special), kind) << special.toStdString();
    }

    // Without --tips, and with no arguments at all, fill-script reports a usage error with exit 2.
    run = cli({QStringLiteral("fill-script"), path("t.tlt"), QStringLiteral("--lottery"), QStringLiteral("monday")});
    EXPECT_EQ(run.exitCode, 2);
    run = cli({QStringLiteral("fill-script")});
    EXPECT_EQ(run.exitCode, 2);
}

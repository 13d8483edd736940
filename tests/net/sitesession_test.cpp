// zahlora-site's handling of one connection, without sockets: what each kind of request is
// answered with, whether the connection ends after it, and that a peer cannot make it hold
// more than its limits.

#include "SiteSession.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Answers every GET with its path and query, so that the routing can be seen.
SiteResponse echo(const SiteRequest &request)
{
    SiteResponse r;
    // The echo body is the path, a '?' and the query, so a target without a query still ends in
    // '?': "/a" answers "/a?", which the table looks for, and a HEAD for "/a" announces
    // "Content-Length: 3" for those three bytes.
    r.body = request.path + '?' + request.query;
    return r;
}

// Everything one session wrote for an input, and whether it then wanted the connection closed.
struct Exchange
{
    QByteArray output;
    bool closing = false;
};

// A fixed date makes every Date header the same text, so the test can count it exactly in the
// output.
const QByteArray fixedDate = "Sun, 06 Nov 1994 08:49:37 GMT";

// Gives `input` to a new session, never more than room() says it will take; input left over once
// room() reaches 0 is not offered at all.
Exchange run(const QByteArray &input, bool byteByByte = false)
{
    SiteSession session(echo);
    session.setDateSource([] { return fixedDate; });
    // Byte by byte, every field and line ending is split across receive calls, so the answer must
    // not depend on where reads end.
    if (byteByByte) {
        for (char c : input)
            if (session.room() > 0)
                session.receive(QByteArrayView(&c, 1));
    } else {
        for (qsizetype pos = 0; pos < input.size() && session.room() > 0;) {
            // Each piece is bounded by both the room and what is left: with room 4096 and 10000
            // bytes left, 4096 bytes go in and the loop asks again.
            const qsizetype n = qMin(session.room(), input.size() - pos);
            session.receive(QByteArrayView(input).sliced(pos, n));
            pos += n;
        }
    }
    // 1 << 30 bytes is far more than any case here writes, so one call takes the whole output.
    return {session.takeOutput(1 << 30), session.closing()};
}

// One row of the request table: the bytes a peer sends and what the session must answer.
struct Case
{
    const char *name;
    QByteArray request;
    const char *statusLine;   // the first answer's
    bool closes;
    const char *contains;     // a part of the whole output
};

// GoogleTest prints a parameter with PrintTo in its messages; printing only the name keeps a
// 20000-byte request out of the log.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

QList<Case> cases()
{
    const QByteArray host = "Host: site\r\n";
    // Host plus 101 fields "X-0" to "X-100" makes 102 header lines, which the "too many header
    // lines" row expects to be refused with 431.
    QByteArray manyFields = "GET / HTTP/1.1\r\n" + host;
    for (int i = 0; i < 101; ++i)
        manyFields += "X-" + QByteArray::number(i) + ": 1\r\n";
    // Some rows check more than their status: "upgrade gets one answer" expects a close after the
    // first GET, so the second GET gets no answer; "small body dropped" expects the five body
    // bytes to be read and skipped so that "/b" is answered; an HTTP/1.0 request stays open only
    // with a keep-alive header, answered in lower case.
    return {
        {"keep alive", "GET /zahlen/lotto_neu.asp?Datum=20100313 HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 200 OK", false,
         "/zahlen/lotto_neu.asp?Datum=20100313"},
        {"connection close", "GET / HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", "HTTP/1.1 200 OK", true,
         "Connection: close\r\n"},
        {"HTTP/1.0", "GET / HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK", true, "Connection: close\r\n"},
        {"HTTP/1.0 keep alive", "GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", "HTTP/1.1 200 OK", false,
         "Connection: keep-alive\r\n"},
        {"upgrade gets one answer", "GET / HTTP/1.1\r\n" + host + "Upgrade: websocket\r\nConnection: Upgrade\r\n\r\n"
                                        "GET /second HTTP/1.1\r\n" + host + "\r\n",
         "HTTP/1.1 200 OK", true, "Connection: close\r\n"},
        {"absolute target", "GET http://site:8045/lotto/lotto.asp?Tipps=5 HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 200 OK",
         false, "/lotto/lotto.asp?Tipps=5"},
        {"empty lines before", "\r\n\r\nGET /a HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 200 OK", false, "/a?"},
        {"head has no body", "HEAD /a HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 200 OK", false, "Content-Length: 3\r\n"},
        {"small body dropped", "GET /a HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nhelloGET /b HTTP/1.1\r\n" + host + "\r\n",
         "HTTP/1.1 200 OK", false, "/b?"},
        {"post", "POST / HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\nhi", "HTTP/1.1 405 Method Not Allowed", false,
         "Allow: GET, HEAD\r\n"},
        {"unknown method", "BREW / HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 405 Method Not Allowed", false, "Only GET"},
        {"huge header", "GET / HTTP/1.1\r\n" + host + "X-Big: " + QByteArray(20000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large", true, "too large"},
        {"huge request line", "GET /" + QByteArray(20000, 'a') + " HTTP/1.1\r\n" + host + "\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large", true, "too large"},
        {"too many header lines", manyFields + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large", true, "too many"},
        {"large body", "GET / HTTP/1.1\r\n" + host + "Content-Length: 1000000\r\n\r\n", "HTTP/1.1 413 Content Too Large",
         true, "no request body"},
        {"chunked body", "POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         "HTTP/1.1 501 Not Implemented", true, "Transfer-Encoding"},
        {"garbage", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request", true, "request line"},
        {"a blank in the target", "GET /a b HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 400 Bad Request", true, "request line"},
        {"a target without slash", "GET a HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 400 Bad Request", true, "request line"},
        {"another version", "GET / HTTP/2.0\r\n" + host + "\r\n", "HTTP/1.1 505 HTTP Version Not Supported", true, "HTTP/1.0"},
        {"another protocol", "GET / FTP/1.0\r\n\r\n", "HTTP/1.1 400 Bad Request", true, "request line"},
        {"no host", "GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request", true, "Host"},
        {"two lengths", "GET / HTTP/1.1\r\n" + host + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n",
         "HTTP/1.1 400 Bad Request", true, "Content-Length"},
        {"a control character in a header", "GET / HTTP/1.1\r\n" + host + "X-A: a\x01z\r\n\r\n", "HTTP/1.1 400 Bad Request",
         true, "control character"},
    };
}

// Each Case row becomes one test of the suite below.
class Requests : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(Requests, GetTheirAnswer)
{
    const Case &c = GetParam();
    // Each row is run twice, in whole pieces and byte by byte, and both runs must meet the same
    // expectations.
    for (bool byByte : {false, true}) {
        const Exchange e = run(c.request, byByte);
        // Only the first 200 bytes of the output go into a failure message, so a 20000-byte echo
        // does not flood the log.
        EXPECT_TRUE(e.output.startsWith(QByteArray(c.statusLine) + "\r\n")) << byByte << ": " << e.output.left(200).toStdString();
        EXPECT_EQ(e.closing, c.closes) << byByte;
        EXPECT_TRUE(e.output.contains(c.contains)) << byByte << ": " << e.output.left(300).toStdString();
        // Every answer says when it was made.
        EXPECT_EQ(e.output.count("\r\nDate: " + fixedDate + "\r\n"), e.output.count("Server: zahlora-site\r\n")) << byByte;
        // One answer per request, and none after the connection is to close.
        if (c.closes) {
            // A closing answer is the last one, so the output holds exactly one Server header; for
            // the upgrade row this shows the second GET went unanswered.
            EXPECT_EQ(e.output.count("Server: zahlora-site\r\n"), 1) << byByte;
        }
    }
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "HTTP/1.0 keep alive" becomes "HTTP_1_0_keep_alive".
INSTANTIATE_TEST_SUITE_P(Table, Requests, ::testing::ValuesIn(cases()), [](const ::testing::TestParamInfo<Case> &info) {
    std::string name;
    for (const char *p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// Three requests arrive in a single input, so they are all parsed before any answer is taken.
TEST(SiteSession, AnswersPipelinedRequestsInOrder)
{
    const Exchange e = run("GET /1 HTTP/1.1\r\nHost: s\r\n\r\nGET /2 HTTP/1.1\r\nHost: s\r\n\r\nGET /3 HTTP/1.1\r\nHost: s\r\n\r\n");
    EXPECT_EQ(e.output.count("HTTP/1.1 200 OK"), 3);
    // The positions of the echoed paths in the output show the answers come in request order.
    EXPECT_LT(e.output.indexOf("/1?"), e.output.indexOf("/2?"));
    EXPECT_LT(e.output.indexOf("/2?"), e.output.indexOf("/3?"));
    EXPECT_FALSE(e.closing);
}

TEST(SiteSession, APeerThatDoesNotReadCannotMakeItHoldMore)
{
    // 10 KiB answers to a stream of requests that never stops, while nobody takes the output.
    SiteLimits limits;
    // Every answer carries a 10 KiB body, so the output grows much faster than the input.
    SiteSession session([](const SiteRequest &) {
        SiteResponse r;
        r.body = QByteArray(10 * 1024, 'x');
        return r;
    }, limits);
    const QByteArray request = "GET /zahlen/lotto_neu.asp?Datum=20100313 HTTP/1.1\r\nHost: s\r\n\r\n";
    qint64 offered = 0;
    // The million-round bound only ends the loop if room() never reaches 0; `offered` counts the
    // request bytes the session accepted.
    for (int i = 0; i < 1000000 && session.room() > 0; ++i) {
        session.receive(request);
        offered += request.size();
    }
    EXPECT_EQ(session.room(), 0);
    EXPECT_LT(offered, 1024 * 1024) << "it stops taking requests long before 50 MB";
    // The held output may exceed limits.output by one answer at most: its 10 KiB body and up to 1
    // KiB for its head.
    EXPECT_LE(session.pendingOutput(), limits.output + 10 * 1024 + 1024);
    EXPECT_LE(session.bufferedInput(), limits.head + 1);

    // Once the peer takes the answers, the session takes requests again.
    session.takeOutput(limits.output);
    // Taking the output alone does not reopen the room; pump() lets the session go on with the
    // requests it holds.
    session.pump();
    EXPECT_GT(session.room(), 0);
}

TEST(SiteSession, AfterTheEndNothingMoreIsTaken)
{
    SiteSession session(echo);
    // A "Connection: close" request ends the session at once: closing() is true and room() is 0.
    session.receive("GET / HTTP/1.1\r\nHost: s\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(session.closing());
    EXPECT_EQ(session.room(), 0);
    const qsizetype before = session.pendingOutput();
    // A request offered after the end must add no output.
    session.receive("GET /more HTTP/1.1\r\nHost: s\r\n\r\n");
    EXPECT_EQ(session.pendingOutput(), before);
}

namespace {

// A body from a file of `size` bytes; `announced` is the length the answer gives it.
struct FileCase
{
    const char *name;
    QByteArray requests;
    qint64 size;
    qint64 announced;
    qint64 bodyBytes;   // of the file answer, as sent
    // How many "200 OK" status lines the whole output must hold.
    int answers;
    bool closing;
};

void PrintTo(const FileCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileBodies : public ::testing::TestWithParam<FileCase>
{
};

} // namespace

// The content repeats the letters a to z, so a lost, doubled or shifted byte shows up when the
// body is compared.
TEST_P(FileBodies, AreSentInPiecesAndNeverHeldWhole)
{
    const FileCase &c = GetParam();
    QByteArray content(c.size, '\0');
    for (qint64 i = 0; i < c.size; ++i)
        content[i] = char('a' + i % 26);
    // The handler captures `content` and `c` by reference; both outlive the session, which lives
    // only in this test. Each request for "/file" gets its own buffer, opened read-only at its
    // start, and the announced length may differ from the buffer's size.
    SiteSession session([&](const SiteRequest &request) {
        SiteResponse r;
        if (request.path == "/file") {
            auto buffer = std::make_shared<QBuffer>();
            buffer->setData(content);
            buffer->open(QIODevice::ReadOnly);
            r.file = buffer;
            r.fileLength = c.announced;
        } else {
            r.body = "small";
        }
        return r;
    });
    session.receive(c.requests);
    // pendingOutput() counts bytes still to be sent, including those not yet read from the file,
    // while heldOutput() counts only bytes in memory; a GET of 4 MiB therefore pends at least 4
    // MiB yet holds under 1 KiB.
    EXPECT_GE(session.pendingOutput(), c.requests.startsWith("HEAD") ? 0 : qMin(c.size, c.announced));
    EXPECT_LT(session.heldOutput(), 1024) << "the file is not copied into memory";

    // The peer takes 16 KiB at a time: the session never holds more than a piece besides heads.
    QByteArray out;
    // Ten thousand rounds of 16 KiB is far more than the 4 MiB case needs; each pump() after a
    // take lets the session read the next piece.
    for (int i = 0; i < 10000 && session.pendingOutput() > 0; ++i) {
        out += session.takeOutput(16 * 1024);
        session.pump();
        EXPECT_LT(session.heldOutput(), 2048);
    }
    EXPECT_EQ(out.count("HTTP/1.1 200 OK\r\n"), c.answers);
    EXPECT_EQ(session.closing(), c.closing);
    // The header always gives the announced length, even when the file turns out shorter.
    EXPECT_TRUE(out.contains("Content-Length: " + QByteArray::number(c.announced) + "\r\n")) << out.left(300).toStdString();
    // The body starts after the first blank line; the file's answer is always the first one.
    const qsizetype body = out.indexOf("\r\n\r\n") + 4;
    EXPECT_EQ(out.mid(body, c.bodyBytes), content.left(c.bodyBytes));
    // An answer after the file's comes after all of its body.
    if (c.answers == 2) {
        // The second answer's status line starts exactly where the file's body ends: 300000 bytes
        // after the body start in the "followed by another request" row.
        EXPECT_EQ(out.indexOf("HTTP/1.1 200 OK\r\n", body), body + c.bodyBytes);
        EXPECT_TRUE(out.endsWith("small"));
    } else {
        // With one answer nothing follows the body; for HEAD, bodyBytes is 0 and the output ends
        // at the blank line.
        EXPECT_EQ(out.size(), body + c.bodyBytes);
    }
}

// In the shorter-file row the header promises 200000 bytes, only the 100000 the file has are sent,
// the session closes, and "/small" gets no answer.
INSTANTIATE_TEST_SUITE_P(
    Table, FileBodies,
    ::testing::Values(
        FileCase{"four megabytes", "GET /file HTTP/1.1\r\nHost: s\r\n\r\n", 4 << 20, 4 << 20, 4 << 20, 1, false},
        FileCase{"followed by another request",
                 "GET /file HTTP/1.1\r\nHost: s\r\n\r\nGET /small HTTP/1.1\r\nHost: s\r\n\r\n", 300000, 300000, 300000, 2,
                 false},
        FileCase{"head only", "HEAD /file HTTP/1.1\r\nHost: s\r\n\r\n", 300000, 300000, 0, 1, false},
        FileCase{"empty file", "GET /file HTTP/1.1\r\nHost: s\r\n\r\n", 0, 0, 0, 1, false},
        // The file became shorter after it was opened: the answer is cut, and nothing follows it.
        FileCase{"file shorter than announced",
                 "GET /file HTTP/1.1\r\nHost: s\r\n\r\nGET /small HTTP/1.1\r\nHost: s\r\n\r\n", 100000, 200000, 100000, 1,
                 true}),
    [](const ::testing::TestParamInfo<FileCase> &info) {
        // Same conversion as for the request table: characters other than letters and digits
        // become '_'.
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

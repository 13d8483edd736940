// The client's reader of answers: whole answers in every framing and coding, and every way an
// answer can be cut or broken, fed at once and byte by byte.

#include "AnswerReader.h"

#include <zlib.h>

#include <gtest/gtest.h>

using namespace zahlora::net;

namespace {

// Compressed with zlib: windowBits 15 + 16 gives gzip, 15 the zlib frame, -15 raw deflate.
QByteArray compress(const QByteArray &in, int windowBits)
{
    // Level 9, memory level 8 and the default strategy. windowBits alone picks the frame around
    // the deflate stream.
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus a margin leaves room for the whole output, so the single Z_FINISH call
    // below completes the stream without a second round.
    QByteArray out(int(deflateBound(&s, uLong(in.size()))) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    s.avail_in = uInt(in.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    // total_out is the number of compressed bytes written, so the spare room of the buffer is cut
    // off.
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}
QByteArray gzip(const QByteArray &in) { return compress(in, 15 + 16); }

// 32 bytes including the final line feed. Cutting 10 from an answer framed by its length leaves 22
// of them, as the "short body" case expects.
const QByteArray line = "20100313,1,2,3,4,5,6,7,8;123456\n";

// `fields` must end each field in "\r\n". The "\r\n" appended here is the empty line that closes
// the head.
QByteArray head(const QByteArray &fields)
{
    return "HTTP/1.1 200 OK\r\n" + fields + "\r\n";
}
QByteArray withLength(const QByteArray &body, const QByteArray &more = {})
{
    return head("Content-Length: " + QByteArray::number(body.size()) + "\r\n" + more) + body;
}
// Each piece becomes its size in hexadecimal (10 bytes give "a"), "\r\n", the bytes and "\r\n".
// The zero-size chunk and an empty trailer end the body.
QByteArray chunked(const QList<QByteArray> &pieces)
{
    QByteArray out = head("Transfer-Encoding: chunked\r\n");
    for (const QByteArray &p : pieces)
        out += QByteArray::number(p.size(), 16) + "\r\n" + p + "\r\n";
    return out + "0\r\n\r\n";
}

struct Case
{
    const char *name;
    QByteArray bytes;
    // If false, the reader must reach its state from the bytes alone, without being told of a
    // close.
    bool closeAfter;         // the connection closes after the bytes
    AnswerReader::State state;
    Failure failure;
    QByteArray body;         // of a whole answer
    // Matched with contains against error(), so an empty reason accepts any words.
    const char *reason;      // a part of the failure's words
};

// Without this, gtest would print the raw bytes of each parameter in failure messages.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

using State = AnswerReader::State;

QList<Case> cases()
{
    const QByteArray big(3000, 'x');
    // Each of the two middle bytes is XORed with 0x55. The reader is expected to report the
    // compressed body as broken rather than deliver a changed body.
    const QByteArray gz = gzip(line);
    QByteArray brokenGz = gz;
    brokenGz[gz.size() / 2] = char(brokenGz[gz.size() / 2] ^ 0x55);
    brokenGz[gz.size() / 2 + 1] = char(brokenGz[gz.size() / 2 + 1] ^ 0x55);
    // Five MiB of zeros shrink to a small gzip body. Its length looks harmless, and only the
    // decoded size passes the 4 MiB the reader is expected to name.
    const QByteArray bomb = gzip(QByteArray(5 * 1024 * 1024, '0'));
    return {
        {"length", withLength(line), false, State::Done, Failure::None, line, ""},
        {"length with more bytes after it", withLength(line) + "junk", false, State::Done, Failure::None, line, ""},
        {"chunked", chunked({line.left(10), line.mid(10)}), false, State::Done, Failure::None, line, ""},
        {"chunked with an extension and a trailer",
         head("Transfer-Encoding: chunked\r\n") + "5;x=1\r\nabcde\r\n0\r\nX-Trailer: 1\r\n\r\n", false, State::Done,
         Failure::None, "abcde", ""},
        {"until the close", head("") + line, true, State::Done, Failure::None, line, ""},
        {"gzip", withLength(gz, "Content-Encoding: gzip\r\n"), false, State::Done, Failure::None, line, ""},
        {"gzip in chunks", head("Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n") + "8\r\n" + gz.left(8) + "\r\n"
                               + QByteArray::number(gz.size() - 8, 16) + "\r\n" + gz.mid(8) + "\r\n0\r\n\r\n",
         false, State::Done, Failure::None, line, ""},
        {"deflate", withLength(compress(line, 15), "Content-Encoding: deflate\r\n"), false, State::Done, Failure::None, line, ""},
        {"raw deflate", withLength(compress(line, -15), "Content-Encoding: deflate\r\n"), false, State::Done, Failure::None,
         line, ""},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + withLength(line), false, State::Done, Failure::None,
         line, ""},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Done, Failure::None, "", ""},
        {"sloppy line feeds", "HTTP/1.1 200 OK\nContent-Length: 3\n\nabc", false, State::Done, Failure::None, "abc", ""},

        {"short body", withLength(line).chopped(10) , true, State::Failed, Failure::Broken, "",
         "closed after 22 of 32 bytes"},
        {"chunk size not hexadecimal", head("Transfer-Encoding: chunked\r\n") + "10\r\n" + line.left(16) + "\r\nzz\r\n"
                                           + line.mid(16) + "\r\n0\r\n\r\n",
         false, State::Failed, Failure::Broken, "", "not a hexadecimal number"},
        // Sixteen digits are a number, only far too large; leading zeros make no size larger.
        {"a chunk size of sixteen digits", head("Transfer-Encoding: chunked\r\n") + "ffffffffffffffff\r\nabcde\r\n0\r\n\r\n",
         false, State::Failed, Failure::TooLarge, "", "a chunk larger than"},
        {"a chunk size with leading zeros", head("Transfer-Encoding: chunked\r\n") + "0000000000000005\r\nabcde\r\n0\r\n\r\n",
         false, State::Done, Failure::None, "abcde", ""},
        {"negative chunk size", head("Transfer-Encoding: chunked\r\n") + "-5\r\nabcde\r\n0\r\n\r\n", false, State::Failed,
         Failure::Broken, "", "not a hexadecimal number"},
        {"chunk size line missing", head("Transfer-Encoding: chunked\r\n") + "10\r\n" + line.left(16) + "\r\n" + line.mid(16)
                                        + "\r\n0\r\n\r\n",
         false, State::Failed, Failure::Broken, "", "not a hexadecimal number"},
        {"chunk longer than its size", head("Transfer-Encoding: chunked\r\n") + "4\r\nabcdef\r\n0\r\n\r\n", false,
         State::Failed, Failure::Broken, "", "longer than its size"},
        {"no last chunk", head("Transfer-Encoding: chunked\r\n") + "4\r\nabcd\r\n", true, State::Failed, Failure::Broken, "",
         "before the last chunk"},
        {"broken gzip", withLength(brokenGz, "Content-Encoding: gzip\r\n"), false, State::Failed, Failure::Broken, "",
         "compressed body"},
        {"gzip cut short", withLength(gz.left(gz.size() - 12), "Content-Encoding: gzip\r\n"), false, State::Failed,
         Failure::Broken, "", "ends early"},
        {"bytes after the gzip", withLength(gz + "tail", "Content-Encoding: gzip\r\n"), false, State::Failed, Failure::Broken,
         "", "follow the compressed body"},
        {"a coding that cannot be decoded", withLength("abc", "Content-Encoding: br\r\n"), false, State::Failed,
         Failure::Broken, "", "\"br\""},
        {"a framing that cannot be read", head("Transfer-Encoding: gzip\r\n") + "abc", true, State::Failed, Failure::Broken,
         "", "\"gzip\""},
        {"not HTTP", "garbage\r\n\r\n", false, State::Failed, Failure::Broken, "", "status line"},
        {"a status beyond 599", "HTTP/1.1 999 Odd\r\nContent-Length: 0\r\n\r\n", false, State::Failed, Failure::Broken, "",
         "status line"},
        {"two lengths", head("Content-Length: 3\r\nContent-Length: 4\r\n") + "abcd", false, State::Failed, Failure::Broken,
         "", "Content-Length"},
        {"a length that is no number", head("Content-Length: 3a\r\n") + "abc", false, State::Failed, Failure::Broken, "",
         "Content-Length"},
        {"a folded header", head("X-A: 1\r\n  2\r\nContent-Length: 0\r\n"), false, State::Failed, Failure::Broken, "",
         "folded"},
        {"closed before any byte", "", true, State::Failed, Failure::Broken, "", "without an answer"},
        {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-Le", true, State::Failed, Failure::Broken, "",
         "head was complete"},
        {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n", false, State::Failed,
         Failure::Broken, "", "another protocol"},
        {"announced too large", head("Content-Length: 5368709120\r\n"), false, State::Failed, Failure::TooLarge, "",
         "5368709120"},
        {"a huge head", "HTTP/1.1 200 OK\r\nX-Big: " + QByteArray(70 * 1024, 'a'), false, State::Failed, Failure::TooLarge, "",
         "head is larger"},
        {"a gzip bomb", withLength(bomb, "Content-Encoding: gzip\r\n"), false, State::Failed, Failure::TooLarge, "",
         "decoded body is larger than 4 MiB"},
        {"endless interim answers", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(3000), false, State::Failed,
         Failure::TooLarge, "", "head is larger"},
        {"too large until the close", head("") + QByteArray(4 * 1024 * 1024 + 1, 'x'), true, State::Failed,
         Failure::TooLarge, "", "larger than 4 MiB"},
    };
}

class Answers : public ::testing::TestWithParam<Case>
{
protected:
    // ASSERT stops at a wrong state, so body and failure are only compared once the state matches.
    // A failed answer must also have dropped whatever body it had gathered.
    static void check(const AnswerReader &r, const Case &c, const char *how)
    {
        ASSERT_EQ(r.state(), c.state) << how << ": " << r.error().toStdString();
        if (c.state == State::Done) {
            EXPECT_EQ(r.body(), c.body) << how;
        } else {
            EXPECT_EQ(r.failure(), c.failure) << how;
            EXPECT_TRUE(r.error().contains(QString::fromLatin1(c.reason))) << how << ": " << r.error().toStdString();
            EXPECT_TRUE(r.body().isEmpty()) << how << ": a failure keeps no body";
        }
    }
};

} // namespace

TEST_P(Answers, AreWholeOrAFailure)
{
    const Case &c = GetParam();
    AnswerReader atOnce;
    atOnce.feed(c.bytes);
    if (c.closeAfter)
        atOnce.closed();
    check(atOnce, c, "at once");

    // The same bytes one at a time read the same; a close after a whole answer changes nothing.
    if (c.bytes.size() > 100000)
        return;
    AnswerReader byByte;
    for (char b : c.bytes)
        byByte.feed(QByteArrayView(&b, 1));
    // Closed even when the case has no close. A finished or failed reader must not change its
    // verdict, and the reader that waits for the close needs it.
    byByte.closed();
    check(byByte, c, "byte by byte");
}

// gtest accepts only letters, digits and underscores in a test name, so every other character of
// the case name becomes "_".
INSTANTIATE_TEST_SUITE_P(Table, Answers, ::testing::ValuesIn(cases()), [](const ::testing::TestParamInfo<Case> &info) {
    std::string name;
    for (const char *p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(AnswerReader, KeepsStatusReasonAndHeaders)
{
    AnswerReader r;
    // The reason phrase keeps its inner blank. The cookie is looked up as "set-cookie" though it
    // is sent as "Set-Cookie".
    r.feed("HTTP/1.1 418 Kaffee alle\r\nX-One: 1\r\nSet-Cookie: a=b\r\nContent-Length: 2\r\n\r\nok");
    ASSERT_EQ(r.state(), State::Done);
    EXPECT_EQ(r.status(), 418);
    EXPECT_EQ(r.reason(), QByteArray("Kaffee alle"));
    EXPECT_EQ(wire::value(r.fields(), "set-cookie"), QByteArray("a=b"));
    EXPECT_EQ(r.body(), QByteArray("ok"));
}

TEST(AnswerReader, StaysWithinItsLimitsWhateverComes)
{
    // A site that never ends its head or its body holds no more than the limits.
    AnswerReader endlessHead(AnswerReader::Limits{1024, 4096});
    // Up to 100 feeds of 100 bytes, 10,000 bytes in all, against a limit of 1024. The loop stops
    // as soon as the reader leaves Reading.
    endlessHead.feed("HTTP/1.1 200 OK\r\n");
    for (int i = 0; i < 100 && endlessHead.state() == State::Reading; ++i)
        endlessHead.feed(QByteArray(100, 'h'));
    EXPECT_EQ(endlessHead.failure(), Failure::TooLarge);

    AnswerReader endlessBody(AnswerReader::Limits{1024, 4096});
    endlessBody.feed(head("Transfer-Encoding: chunked\r\n"));
    for (int i = 0; i < 100 && endlessBody.state() == State::Reading; ++i)
        endlessBody.feed("100\r\n" + QByteArray(256, 'b') + "\r\n");
    EXPECT_EQ(endlessBody.failure(), Failure::TooLarge);
}

// Reuse is expected only after a complete answer whose end is known from its framing, with nothing
// left over. HTTP/1.0 needs "Connection: keep-alive", and "Connection: close", a close-delimited
// body, trailing bytes or a failure each rule reuse out.
TEST(AnswerReader, TellsWhetherTheConnectionCarriesTheNextRequest)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool closeAfter;
        bool reusable;
    } rows[] = {
        {"length", withLength(line), false, true},
        {"chunked", chunked({line}), false, true},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, true},
        {"after an interim answer", "HTTP/1.1 100 Continue\r\n\r\n" + withLength(line), false, true},
        {"the site closes", withLength(line, "Connection: close\r\n"), false, false},
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabc", false, false},
        {"HTTP/1.0 keep-alive", "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 3\r\n\r\nabc", false, true},
        {"until the close", head("") + line, true, false},
        {"bytes after the answer", withLength(line) + "HTTP/1.1 200 OK\r\n", false, false},
        {"a failure", withLength(line).chopped(3), true, false},
    };
    for (const auto &row : rows) {
        AnswerReader r;
        // The rows are fed at once only. Bytes after a whole answer are kept apart from it, which
        // is why "bytes after the answer" makes the connection unusable.
        r.feed(row.bytes);
        if (row.closeAfter)
            r.closed();
        EXPECT_EQ(r.reusable(), row.reusable) << row.name;
    }
}

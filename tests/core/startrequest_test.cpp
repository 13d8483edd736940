// The request a later start of the window hands to the running one: what a peer sends is read
// with a cap, and only well-formed "open" lines with absolute paths become tip files to open.

#include "storage/StartRequest.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zahlora;
using startrequest::MaxSize;
using State = startrequest::Parsed::State;

namespace {

// One row: the bytes as received from the peer, the parse state expected, and the tip files
// expected in order.
struct RequestCase
{
    const char *name;
    QByteArray received;
    State state;
    QStringList tipFiles;
};

// The fixed parts are 8 bytes, "open\t/" (6) plus "\n\n" (2), so the name gets total - 8 bytes and
// longOpen(MaxSize) is exactly at the cap.
QByteArray longOpen(qsizetype total)
{
    // "open\t/" + name + "\n\n" of exactly `total` bytes.
    return QByteArrayLiteral("open\t/") + QByteArray(total - 8, 'a') + QByteArrayLiteral("\n\n");
}

// A request ends at an empty line; until then the state is Incomplete and no files come out.
// Malformed lines are skipped while later good ones still count: a relative path, an empty name, a
// space instead of the tab, an upper-case keyword, an unknown word, or invalid UTF-8. A name with
// a zero byte or a trailing carriage return is dropped. Bytes after the first end are not read.
// MaxSize bytes are taken, one more is TooLarge, and so are MaxSize bytes with no end.
const RequestCase requestCases[] = {
    {"OneTipFile", "open\t/home/u/tips.tlt\n\n", State::Complete, {QStringLiteral("/home/u/tips.tlt")}},
    {"TwoTipFilesInOrder", "open\t/b.tlt\nopen\t/a b/\xc3\xa4.tlt\n\n", State::Complete,
     {QStringLiteral("/b.tlt"), QStringLiteral("/a b/\u00e4.tlt")}},
    {"ShowOnly", "show\n\n", State::Complete, {}},
    {"EmptyRequest", "\n", State::Complete, {}},
    {"NotEndedYet", "open\t/a.tlt\n", State::Incomplete, {}},
    {"NothingYet", "", State::Incomplete, {}},
    {"MalformedLinesPassedOver", "open\trelative.tlt\nopen\t\nopen /x.tlt\nOPEN\t/y.tlt\nhello\nopen\t/z.tlt\n\n",
     State::Complete, {QStringLiteral("/z.tlt")}},
    {"InvalidUtf8PassedOver", "open\t/\xff\xfe.tlt\nopen\t/ok.tlt\n\n", State::Complete, {QStringLiteral("/ok.tlt")}},
    {"ZeroAndCarriageReturnPassedOver", QByteArrayLiteral("open\t/a\0b.tlt\nopen\t/c.tlt\r\n\n"), State::Complete, {}},
    {"BytesAfterTheEndNotRead", "open\t/first.tlt\n\nopen\t/second.tlt\n\n", State::Complete, {QStringLiteral("/first.tlt")}},
    {"LargestRequestTaken", longOpen(MaxSize), State::Complete, {QLatin1Char('/') + QString(MaxSize - 8, QLatin1Char('a'))}},
    {"OneByteTooLarge", longOpen(MaxSize + 1), State::TooLarge, {}},
    {"NoEndWithinTheCap", QByteArray(MaxSize, 'x'), State::TooLarge, {}},
};

class StartRequestParse : public ::testing::TestWithParam<RequestCase>
{
};

TEST_P(StartRequestParse, KeepsOnlyWellFormedTipFiles)
{
    const RequestCase &c = GetParam();
    const startrequest::Parsed parsed = startrequest::parse(c.received);
    EXPECT_EQ(parsed.state, c.state);
    EXPECT_EQ(parsed.tipFiles, c.tipFiles);
}

INSTANTIATE_TEST_SUITE_P(Requests, StartRequestParse, ::testing::ValuesIn(requestCases),
                         [](const ::testing::TestParamInfo<RequestCase> &info) { return std::string(info.param.name); });

// encode followed by parse gives back the same names in order, including spaces and non-ASCII
// characters.
TEST(StartRequest, WhatAStartSendsTheRunningWindowReadsBack)
{
    const QStringList files{QStringLiteral("/tmp/a tip.tlt"), QStringLiteral("/tmp/\u00fcber/\u0436.TLT")};
    const startrequest::Parsed parsed = startrequest::parse(startrequest::encode(files));
    EXPECT_EQ(parsed.state, State::Complete);
    EXPECT_EQ(parsed.tipFiles, files);
}

// encode makes a relative name absolute against the current directory and leaves out a name
// containing a line break. With no files it sends only "show" and the ending empty line.
TEST(StartRequest, ARelativeNameIsSentAbsoluteAndANameWithALineEndNotAtAll)
{
    const startrequest::Parsed parsed
        = startrequest::parse(startrequest::encode({QStringLiteral("tips.tlt"), QStringLiteral("/tmp/two\nlines.tlt")}));
    EXPECT_EQ(parsed.state, State::Complete);
    EXPECT_EQ(parsed.tipFiles, QStringList{QDir::current().absoluteFilePath(QStringLiteral("tips.tlt"))});
    EXPECT_EQ(startrequest::encode({}), QByteArrayLiteral("show\n\n"));
}

} // namespace

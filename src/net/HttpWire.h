#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// What the HTTP client and zahlora-site share of HTTP/1.1's wire format: the end of a message
// head, header fields and the few headers that frame a message. Pure functions over bytes, so
// that both sides can be fed anything.
namespace zahlora::net::wire {

struct Field
{
    QByteArray name;    // as sent
    QByteArray value;   // without the blanks around it
};
using Fields = QList<Field>;

// The index just past the blank line that ends a head ("\r\n\r\n", or "\n\n" from a sloppy
// peer), searching from `from`; -1 when the head is not complete yet.
qsizetype headEnd(QByteArrayView bytes, qsizetype from = 0);

// The first line of a head and the rest, split at the first line break (CRLF or LF).
struct SplitHead
{
    QByteArrayView firstLine;
    QByteArrayView fieldLines;
};
SplitHead splitHead(QByteArrayView head);

// A token of RFC 9110 (method names, header names, transfer codings).
bool isToken(QByteArrayView text);

// Parses the header lines of a head (after the first line, up to and without the blank line).
// A line without a colon, a name that is no token or that has blanks before the colon, a folded
// line, or a value with a control character other than a tab is refused: false with *why.
bool parseFields(QByteArrayView lines, Fields *fields, QByteArray *why);

// The value of the first field of that name (compared without regard to case); null when absent.
QByteArray value(const Fields &fields, QByteArrayView name);
bool has(const Fields &fields, QByteArrayView name);
// Whether a comma-separated list in any field of that name holds `token` (without regard to case).
bool hasToken(const Fields &fields, QByteArrayView name, QByteArrayView token);

// Content-Length: nullopt when absent; -1 when it is unusable (not digits, several different
// values, beyond 2^53); else the length.
std::optional<qint64> contentLength(const Fields &fields);

// The hexadecimal size of a chunk line ("1a2f" or "1a2f;name=value", without the line break):
// -1 for anything that is no hexadecimal number, ChunkBeyondLimit for one beyond 2^40 (leading
// zeros do not count).
inline constexpr qint64 ChunkBeyondLimit = -2;
qint64 chunkSize(QByteArrayView line);

} // namespace zahlora::net::wire

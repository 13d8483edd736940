/*
 * Reads HTTP/1.1 message heads from raw bytes: headEnd finds where a head stops, splitHead
 * separates its first line from the field lines, and parseFields turns those lines into Fields.
 * value, has, hasToken and contentLength then query the parsed Fields, and chunkSize reads the
 * size line of a chunked body. Every function is pure and works on views, so callers can feed
 * partial or hostile input and simply call again once more bytes arrive.
 */
#include "HttpWire.h"

namespace zahlora::net::wire {

namespace {

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// Only spaces and tabs are trimmed; a stray CR inside a line stays part of the value.
QByteArrayView trimmedBlanks(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

bool equalsNoCase(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

qsizetype headEnd(QByteArrayView bytes, qsizetype from)
{
    // A line feed followed by an empty line (CRLF or LF) ends the head.
    for (qsizetype i = bytes.indexOf('\n', from); i >= 0; i = bytes.indexOf('\n', i + 1)) {
        // A "\n\r\n" run is also taken as the end, so heads that mix LF and CRLF lines are
        // accepted.
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            return i + 2;
        // The index check waits for the full CRLF: "A: b\r\n\r" gives -1 until the last "\n"
        // arrives, then "A: b\r\n\r\n" gives 8.
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
            return i + 3;
    }
    return -1;
}

SplitHead splitHead(QByteArrayView head)
{
    const qsizetype nl = head.indexOf('\n');
    // A head without a line break is all first line, with no field lines.
    if (nl < 0)
        return {head, {}};
    QByteArrayView first = head.first(nl);
    if (first.endsWith('\r'))
        first.chop(1);
    return {first, head.sliced(nl + 1)};
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

bool parseFields(QByteArrayView lines, Fields *fields, QByteArray *why)
{
    // A null `why` is allowed; the refusal is then only the false result.
    const auto refuse = [why](const QByteArray &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Fields are appended, never cleared, so on a refusal `fields` still holds the lines parsed
    // before the bad one.
    qsizetype pos = 0;
    while (pos < lines.size()) {
        qsizetype nl = lines.indexOf('\n', pos);
        // A last line without a line feed is still parsed.
        if (nl < 0)
            nl = lines.size();
        QByteArrayView line = lines.sliced(pos, nl - pos);
        pos = nl + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break;   // the blank line that ends the head
        if (line.front() == ' ' || line.front() == '\t')
            return refuse("a folded header line");
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return refuse("a header line without a name and a colon");
        const QByteArrayView name = line.first(colon);
        if (!isToken(name))
            return refuse("a header name that is not a token");
        const QByteArrayView value = trimmedBlanks(line.sliced(colon + 1));
        for (char c : value) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\t') || u == 0x7f)
                return refuse("a control character in a header value");
        }
        fields->append({name.toByteArray(), value.toByteArray()});
    }
    return true;
}

QByteArray value(const Fields &fields, QByteArrayView name)
{
    for (const Field &f : fields)
        if (equalsNoCase(f.name, name))
            return f.value.isNull() ? QByteArray("") : f.value;
    return {};
}

bool has(const Fields &fields, QByteArrayView name)
{
    return !value(fields, name).isNull();
}

bool hasToken(const Fields &fields, QByteArrayView name, QByteArrayView token)
{
    for (const Field &f : fields) {
        if (!equalsNoCase(f.name, name))
            continue;
        // "Connection: keep-alive, close" holds the token "close".
        for (const QByteArray &item : f.value.split(','))
            if (equalsNoCase(trimmedBlanks(item), token))
                return true;
    }
    return false;
}

std::optional<qint64> contentLength(const Fields &fields)
{
    std::optional<qint64> length;
    for (const Field &f : fields) {
        if (!equalsNoCase(f.name, "Content-Length"))
            continue;
        // "12, 12" (a proxy that merged two equal fields) is one length.
        for (const QByteArray &item : f.value.split(',')) {
            const QByteArrayView digits = trimmedBlanks(item);
            // Fifteen decimal digits at most keep n * 10 + 9 well inside qint64; an empty item, as
            // in "12,", is unusable.
            if (digits.isEmpty() || digits.size() > 15)
                return -1;
            qint64 n = 0;
            for (char c : digits) {
                if (c < '0' || c > '9')
                    return -1;
                n = n * 10 + (c - '0');
            }
            // Two fields "12" and "13" disagree and give -1; "12" twice gives 12.
            if (length && *length != n)
                return -1;
            length = n;
        }
    }
    return length;
}

qint64 chunkSize(QByteArrayView line)
{
    const qsizetype semicolon = line.indexOf(';');
    const QByteArrayView digits = trimmedBlanks(semicolon < 0 ? line : line.first(semicolon));
    if (digits.isEmpty())
        return -1;
    qint64 n = 0;
    int significant = 0;
    for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return -1;
        // Leading zeros are skipped: "000001a" gives 26 with two significant digits.
        if (n == 0 && d == 0)
            continue;
        // Beyond ten digits the number passes any answer; the rest is still checked.
        if (++significant <= 10)
            n = n * 16 + d;
    }
    // Eleven significant digits, as in "10000000000", give ChunkBeyondLimit even though every
    // digit was checked.
    return significant > 10 ? ChunkBeyondLimit : n;
}

} // namespace zahlora::net::wire

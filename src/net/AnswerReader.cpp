/*
 * Reads one HTTP/1.x answer from bytes handed in piece by piece. feed() appends to m_buffer and
 * run() walks the phases, starting with the head and skipping interim 1xx heads. The body is
 * framed by Content-Length, by chunks with a trailer, or by the close of the connection.
 * finishBody() then undoes a gzip or deflate Content-Encoding with zlib. m_pos marks how much of
 * the buffer is consumed, each breach of a limit or malformed byte ends in fail(), and m_keepAlive
 * records whether the connection may carry another request.
 */
#include "AnswerReader.h"

#include "files/InputFile.h"

#include <zlib.h>

namespace zahlora::net {

namespace {

// A chunk size line is a few hex digits and perhaps an extension; nothing longer is a chunk.
constexpr qsizetype MaxChunkLine = 4096;

QString sizeText(qint64 bytes)
{
    return inputfile::sizeText(bytes);
}

// "HTTP/1.1 200 OK": nullopt unless an HTTP/1.x status line with a code 100..599.
bool parseStatusLine(QByteArrayView line, int *status, QByteArray *reason)
{
    // Offsets are fixed: "HTTP/1." at 0..6, the minor digit at 7, a blank at 8 and three digits at
    // 9..11, so size 12 is the shortest line taken.
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ')
        return false;
    if (line[7] < '0' || line[7] > '9')
        return false;
    int code = 0;
    for (int i = 9; i < 12; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
        code = code * 10 + (line[i] - '0');
    }
    if (code < 100 || code > 599)
        return false;
    // After the code comes either nothing or a blank and the reason. Example: "HTTP/1.1 200 OK"
    // gives 200 and "OK", and "HTTP/1.1 200" gives 200 and an empty reason.
    if (line.size() > 12 && line[12] != ' ')
        return false;
    *status = code;
    *reason = line.size() > 13 ? line.sliced(13).toByteArray() : QByteArray("");
    return true;
}

} // namespace

std::optional<QByteArray> decodeBody(QByteArrayView coded, QByteArrayView coding, qint64 limit, QString *why,
                                     bool *tooLarge)
{
    *tooLarge = false;
    // An empty body comes back empty before its coding is looked at, so even an unknown coding
    // passes.
    if (coded.isEmpty())
        return QByteArray("");
    const QByteArray name = coding.trimmed().toByteArray().toLower();
    int windowBits = 0;
    // 15 + 16 tells zlib to expect the gzip wrapper; 15 alone expects the zlib wrapper, both with
    // the largest window.
    if (name == "gzip" || name == "x-gzip")
        windowBits = 15 + 16;
    else if (name == "deflate")
        windowBits = 15;   // zlib format; raw deflate is tried below
    else {
        *why = QStringLiteral("the body is coded as \"%1\", which cannot be decoded")
                   .arg(QString::fromLatin1(name.left(40)));
        return std::nullopt;
    }
    const auto inflateWith = [&](int bits, bool *dataError) -> std::optional<QByteArray> {
        *dataError = false;
        z_stream stream{};
        if (inflateInit2(&stream, bits) != Z_OK) {
            *why = QStringLiteral("the decoder could not start");
            return std::nullopt;
        }
        QByteArray out;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(coded.data()));
        stream.avail_in = uInt(coded.size());
        int result = Z_OK;
        char chunk[64 * 1024];
        // Output comes in 64 KiB steps through a buffer on the stack, and the limit is checked
        // before each append, so out never grows past limit.
        while (result == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            result = inflate(&stream, Z_NO_FLUSH);
            const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
            if (out.size() + produced > limit) {
                inflateEnd(&stream);
                *tooLarge = true;
                *why = QStringLiteral("the decoded body is larger than %1").arg(sizeText(limit));
                return std::nullopt;
            }
            out.append(chunk, produced);
            // Z_BUF_ERROR with no input left means the stream was cut short. With output produced
            // it is treated as Z_OK and the loop goes on.
            if (result == Z_BUF_ERROR && stream.avail_in == 0)
                break;   // all input taken without reaching the end
            if (result == Z_BUF_ERROR && produced > 0)
                result = Z_OK;
        }
        const uInt left = stream.avail_in;
        inflateEnd(&stream);
        if (result == Z_STREAM_END) {
            if (left != 0) {
                *why = QStringLiteral("other bytes follow the compressed body");
                return std::nullopt;
            }
            return out;
        }
        // Only these results count as a data error, which is what lets a "deflate" body be tried
        // again as raw deflate.
        if (result == Z_DATA_ERROR || result == Z_NEED_DICT) {
            *dataError = true;
            *why = QStringLiteral("the compressed body is broken");
        } else {
            *why = QStringLiteral("the compressed body ends early");
        }
        return std::nullopt;
    };
    bool dataError = false;
    std::optional<QByteArray> out = inflateWith(windowBits, &dataError);
    // The retry with -15 (raw deflate, no wrapper) follows only a data error of the zlib-wrapped
    // try; a cut-short stream or a size overflow is not retried.
    if (!out && dataError && windowBits == 15 && !*tooLarge) {
        // Some servers send "deflate" without the zlib frame.
        out = inflateWith(-15, &dataError);
    }
    return out;
}

AnswerReader::AnswerReader(Limits limits)
    : m_limits(limits)
{
}

void AnswerReader::fail(Failure failure, const QString &why)
{
    // Failing drops the buffered input and any body read so far, so m_body holds nothing after a
    // failure.
    m_state = State::Failed;
    m_failure = failure;
    m_error = why;
    m_buffer.clear();
    m_pos = 0;
    m_body.clear();
}

void AnswerReader::consume(qsizetype n)
{
    m_pos += n;
    // A fully consumed buffer is simply emptied. Otherwise the consumed front is removed only once
    // it passes 64 KiB, which spares a copy on every small step, and m_scanned is lowered by the
    // removed count, not below 0.
    if (m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
        m_scanned = 0;
    } else if (m_pos > 64 * 1024) {
        m_buffer.remove(0, m_pos);
        m_scanned = qMax<qsizetype>(0, m_scanned - m_pos);
        m_pos = 0;
    }
}

void AnswerReader::feed(QByteArrayView bytes)
{
    // Once Done, further non-empty bytes mean the peer sent more than this answer, so the
    // connection is not reused; a Failed reader ignores all input.
    if (m_state == State::Done && !bytes.isEmpty())
        m_keepAlive = false;   // bytes after the answer: the connection is not in step any more
    if (m_state != State::Reading || bytes.isEmpty())
        return;
    // m_started lets closed() tell a connection that sent nothing from one that closed mid-head.
    m_started = true;
    m_buffer.append(bytes.data(), bytes.size());
    run();
}

bool AnswerReader::appendBody(QByteArrayView bytes)
{
    if (m_body.size() + bytes.size() > m_limits.body) {
        fail(Failure::TooLarge, QStringLiteral("the answer is larger than %1").arg(sizeText(m_limits.body)));
        return false;
    }
    m_body.append(bytes.data(), bytes.size());
    return true;
}

bool AnswerReader::takeHead(QByteArrayView head)
{
    const wire::SplitHead split = wire::splitHead(head);
    int status = 0;
    QByteArray reason;
    if (!parseStatusLine(split.firstLine, &status, &reason)) {
        fail(Failure::Broken, QStringLiteral("the answer does not begin with an HTTP status line"));
        return false;
    }
    wire::Fields fields;
    QByteArray why;
    if (!wire::parseFields(split.fieldLines, &fields, &why)) {
        fail(Failure::Broken, QStringLiteral("the answer's head is broken (%1)").arg(QString::fromLatin1(why)));
        return false;
    }
    // 101 is refused before the interim check, since every other code below 200 is passed over.
    if (status == 101) {
        fail(Failure::Broken, QStringLiteral("the site switched to another protocol"));
        return false;
    }
    if (status < 200)
        return true;   // an interim answer: the real one follows
    m_status = status;
    // The connection can carry another request after this answer unless either side ends it.
    m_keepAlive = split.firstLine[7] == '1' ? !wire::hasToken(fields, "Connection", "close")
                                            : wire::hasToken(fields, "Connection", "keep-alive");
    m_reason = reason;
    m_fields = fields;

    if (status == 204 || status == 304) {
        m_phase = Phase::End;
        return true;
    }
    if (wire::has(m_fields, "Transfer-Encoding")) {
        const QByteArray coding = wire::value(m_fields, "Transfer-Encoding").trimmed();
        // Only a Transfer-Encoding that is exactly "chunked" (case aside, blanks trimmed) is read,
        // so a list such as "gzip, chunked" is refused.
        if (coding.compare("chunked", Qt::CaseInsensitive) != 0) {
            fail(Failure::Broken, QStringLiteral("the body is framed as \"%1\", which cannot be read")
                                      .arg(QString::fromLatin1(coding.left(40))));
            return false;
        }
        m_phase = Phase::ChunkSize;
        return true;
    }
    const std::optional<qint64> length = wire::contentLength(m_fields);
    if (length && *length < 0) {
        fail(Failure::Broken, QStringLiteral("the answer's Content-Length is not one number"));
        return false;
    }
    if (length && *length > m_limits.body) {
        fail(Failure::TooLarge, QStringLiteral("the answer announces %1 bytes, more than %2")
                                    .arg(*length)
                                    .arg(sizeText(m_limits.body)));
        return false;
    }
    if (length) {
        m_expected = *length;
        m_remaining = *length;
        m_phase = *length == 0 ? Phase::End : Phase::Length;
    } else {
        // Without a length the body runs until the connection closes, so that connection cannot
        // carry another request.
        m_phase = Phase::UntilClose;
        m_keepAlive = false;
    }
    return true;
}

void AnswerReader::run()
{
    while (m_state == State::Reading) {
        const QByteArrayView in = pending();
        switch (m_phase) {
        case Phase::Head: {
            // The heads of interim answers count: an endless stream of them is a head too large.
            const qsizetype room = m_limits.head - m_interimBytes;
            // The search restarts 3 bytes before the end of what was scanned before. An end marker
            // whose first bytes came in an earlier feed is then still found, without scanning the
            // whole head again.
            const qsizetype end = wire::headEnd(in, qMax<qsizetype>(0, m_scanned - 3));
            if (end < 0) {
                m_scanned = in.size();
                // room shrinks by the interim heads already consumed. Example: with a head limit
                // of 16384 and 1024 bytes of interim heads, the rest of the head may take at most
                // 15360 bytes.
                if (in.size() > room)
                    fail(Failure::TooLarge,
                         QStringLiteral("the answer's head is larger than %1").arg(sizeText(m_limits.head)));
                return;
            }
            if (end > room) {
                fail(Failure::TooLarge, QStringLiteral("the answer's head is larger than %1").arg(sizeText(m_limits.head)));
                return;
            }
            const QByteArray head = in.first(end).toByteArray();
            consume(end);
            m_scanned = 0;
            if (!takeHead(head))
                return;
            // m_status stays 0 only after an interim head, whose size then counts against the head
            // limit.
            if (m_status == 0)
                m_interimBytes += end;
            break;
        }
        case Phase::Length:
        case Phase::ChunkData: {
            if (in.isEmpty())
                return;
            // Takes what is available up to the bytes still owed, so a feed that also holds later
            // bytes stops at the body's end.
            const qsizetype n = qsizetype(qMin<qint64>(m_remaining, in.size()));
            if (!appendBody(in.first(n)))
                return;
            consume(n);
            m_remaining -= n;
            if (m_remaining == 0)
                m_phase = m_phase == Phase::Length ? Phase::End : Phase::ChunkEnd;
            break;
        }
        case Phase::ChunkSize: {
            const qsizetype nl = in.indexOf('\n');
            if (nl < 0) {
                if (in.size() > MaxChunkLine)
                    fail(Failure::Broken, QStringLiteral("a chunk size line that does not end"));
                return;
            }
            QByteArrayView line = in.first(nl);
            if (line.endsWith('\r'))
                line.chop(1);
            const qint64 size = wire::chunkSize(line);
            if (size == wire::ChunkBeyondLimit) {
                fail(Failure::TooLarge, QStringLiteral("a chunk larger than %1").arg(sizeText(m_limits.body)));
                return;
            }
            if (size < 0) {
                fail(Failure::Broken, QStringLiteral("a chunk size that is not a hexadecimal number"));
                return;
            }
            consume(nl + 1);
            // Checked at the size line, before the data arrives: a chunk that would push the body
            // past the limit fails at once.
            if (size > m_limits.body - m_body.size()) {
                fail(Failure::TooLarge, QStringLiteral("the answer is larger than %1").arg(sizeText(m_limits.body)));
                return;
            }
            m_remaining = size;
            m_phase = size == 0 ? Phase::Trailer : Phase::ChunkData;
            break;
        }
        case Phase::ChunkEnd: {
            if (in.isEmpty())
                return;
            // After a chunk's data only LF or CR LF may follow; a lone CR at the end of the input
            // waits for the next feed.
            if (in[0] == '\n') {
                consume(1);
            } else if (in[0] == '\r') {
                if (in.size() < 2)
                    return;
                if (in[1] != '\n') {
                    fail(Failure::Broken, QStringLiteral("a chunk is not followed by a line break"));
                    return;
                }
                consume(2);
            } else {
                fail(Failure::Broken, QStringLiteral("a chunk is longer than its size says"));
                return;
            }
            m_phase = Phase::ChunkSize;
            break;
        }
        case Phase::Trailer: {
            const qsizetype nl = in.indexOf('\n');
            if (nl < 0) {
                if (in.size() > m_limits.head)
                    fail(Failure::TooLarge, QStringLiteral("the answer's trailer is larger than %1").arg(sizeText(m_limits.head)));
                return;
            }
            // Trailer fields are read line by line and dropped, and the blank line ends the
            // answer. Only an unfinished pending line is measured against the head limit.
            const bool blank = nl == 0 || (nl == 1 && in[0] == '\r');
            consume(nl + 1);
            if (blank)
                m_phase = Phase::End;
            break;
        }
        case Phase::UntilClose:
            if (in.isEmpty())
                return;
            if (!appendBody(in))
                return;
            // Everything is taken as body and run() returns; such an answer ends only in closed().
            consume(in.size());
            return;
        case Phase::End:
            finishBody();
            return;
        }
    }
}

void AnswerReader::finishBody()
{
    const QByteArray coding = wire::value(m_fields, "Content-Encoding").trimmed();
    if (!coding.isEmpty() && coding.compare("identity", Qt::CaseInsensitive) != 0) {
        QString why;
        bool tooLarge = false;
        std::optional<QByteArray> decoded = decodeBody(m_body, coding, m_limits.body, &why, &tooLarge);
        if (!decoded) {
            fail(tooLarge ? Failure::TooLarge : Failure::Broken, why);
            return;
        }
        m_body = std::move(*decoded);
    }
    // Bytes beyond the answer are never read and are dropped with the buffer; they also keep the
    // connection from being reused.
    if (!pending().isEmpty())
        m_keepAlive = false;
    m_buffer.clear();
    m_pos = 0;
    m_state = State::Done;
}

void AnswerReader::closed()
{
    if (m_state != State::Reading)
        return;
    switch (m_phase) {
    case Phase::Head:
        // The second text also covers bytes that did arrive, interim heads included, even when
        // consume() has emptied the buffer since.
        fail(Failure::Broken, m_buffer.isEmpty() && !m_started
                                  ? QStringLiteral("the connection closed without an answer")
                                  : QStringLiteral("the connection closed before the answer's head was complete"));
        return;
    case Phase::Length:
        // Example: with Content-Length 100 and 60 bytes read, m_remaining is 40 and the text names
        // 60 of 100 bytes.
        fail(Failure::Broken, QStringLiteral("the connection closed after %1 of %2 bytes")
                                  .arg(m_expected - m_remaining)
                                  .arg(m_expected));
        return;
    case Phase::ChunkSize:
    case Phase::ChunkData:
    case Phase::ChunkEnd:
    case Phase::Trailer:
        fail(Failure::Broken, QStringLiteral("the connection closed before the last chunk"));
        return;
    case Phase::UntilClose:
    case Phase::End:
        // A close is the regular end of a body read until close, and finishBody() then decodes it.
        finishBody();
        return;
    }
}

} // namespace zahlora::net

#pragma once

#include "HttpWire.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace zahlora::net {

// Why an exchange brought no usable answer.
enum class Failure {
    None,
    NoConnection,   // name lookup, connection, TLS or proxy: the system's words
    Deadline,       // no whole answer within the deadline, redirects included
    TooLarge,       // the answer or its decoded body is larger than the cap
    Broken,         // not a whole HTTP answer: cut short, broken framing or coding, not HTTP
    Redirect,       // too many redirects, or one to an address that is not http or https
    Cancelled,
};

// Reads one HTTP/1.1 answer from the bytes of a connection, strictly: an answer is whole or it
// is a failure. A body shorter than its Content-Length, a chunk size that is not hexadecimal, a
// chunk not followed by its line break, a last chunk that never comes, a gzip or deflate body
// that is broken, cut short or followed by other bytes, a coding other than those: all end as
// Failure::Broken with the reason in plain words. The head, the body as sent and the decoded
// body each stay within the limits (Failure::TooLarge beyond them); the heads of interim answers
// (1xx), which are skipped, count towards the head's limit. Bytes after a whole answer are not
// read; the connection then carries no further request (reusable() is false).
class AnswerReader
{
public:
    struct Limits
    {
        qsizetype head = 64 * 1024;
        qint64 body = 4 * 1024 * 1024;
    };
    enum class State { Reading, Done, Failed };

    explicit AnswerReader(Limits limits);
    AnswerReader() : AnswerReader(Limits{}) {}

    // The next bytes the connection delivered.
    void feed(QByteArrayView bytes);
    // The connection ended: a body that runs until the connection closes is whole now; any
    // other answer still being read is cut short.
    void closed();

    State state() const { return m_state; }
    // Whether any byte of an answer arrived (a failure before that is the connection's).
    bool started() const { return m_started; }

    // A whole answer (state Done): status, reason text, header fields and the decoded body.
    int status() const { return m_status; }
    const QByteArray &reason() const { return m_reason; }
    const wire::Fields &fields() const { return m_fields; }
    const QByteArray &body() const { return m_body; }
    // A whole answer after which the connection can carry the next request: HTTP/1.1 without
    // "Connection: close" (or HTTP/1.0 with keep-alive), framed by its length or its chunks,
    // and not followed by any byte.
    bool reusable() const { return m_state == State::Done && m_keepAlive; }

    // A failure (state Failed): its kind and the reason in plain words.
    Failure failure() const { return m_failure; }
    const QString &error() const { return m_error; }

private:
    enum class Phase { Head, Length, ChunkSize, ChunkData, ChunkEnd, Trailer, UntilClose, End };

    void run();
    bool takeHead(QByteArrayView head);
    bool appendBody(QByteArrayView bytes);
    void finishBody();
    void fail(Failure failure, const QString &why);
    QByteArrayView pending() const { return QByteArrayView(m_buffer).sliced(m_pos); }
    void consume(qsizetype n);

    Limits m_limits;
    qsizetype m_scanned = 0;   // where the search for the end of the head goes on
    State m_state = State::Reading;
    Phase m_phase = Phase::Head;
    bool m_started = false;
    QByteArray m_buffer;   // bytes not yet taken (head, chunk lines, trailers)
    qsizetype m_pos = 0;
    qint64 m_remaining = 0;   // body or chunk bytes still to come
    qint64 m_expected = -1;   // Content-Length
    qsizetype m_interimBytes = 0;   // the heads of interim answers so far
    bool m_keepAlive = false;
    int m_status = 0;
    QByteArray m_reason;
    wire::Fields m_fields;
    QByteArray m_body;
    Failure m_failure = Failure::None;
    QString m_error;
};

// Decodes a body sent with a Content-Encoding of gzip ("x-gzip") or deflate (zlib or raw);
// nullopt with *why for broken data, data cut short, bytes after the end, a result beyond
// `limit` (*tooLarge then) or another coding.
std::optional<QByteArray> decodeBody(QByteArrayView coded, QByteArrayView coding, qint64 limit, QString *why,
                                     bool *tooLarge);

} // namespace zahlora::net

#pragma once

#include "HttpWire.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QIODevice>
#include <QList>

#include <functional>
#include <memory>

// "Sun, 06 Nov 1994 08:49:37 GMT"
QByteArray httpDate(const QDateTime &utc);
// The present second as httpDate() writes it (worked out once a second).
QByteArray currentHttpDate();

// What the site holds for one connection at most, and how long a peer may take.
struct SiteLimits
{
    qsizetype head = 16 * 1024;        // request line and headers: beyond it 431
    int fields = 100;                  // header lines: beyond it 431
    qint64 body = 8 * 1024;            // a request body read and dropped: beyond it 413
    qsizetype output = 256 * 1024;     // unsent answers before further requests wait
};

// One request as the site routes it.
struct SiteRequest
{
    QByteArray method;
    QByteArray target;     // as sent (for the log)
    QByteArray path;       // percent-encoded, as sent
    QByteArray query;      // as sent, without "?"
    int minorVersion = 1;  // HTTP/1.0 or HTTP/1.1
    zahlora::net::wire::Fields fields;
};

struct SiteResponse
{
    int status = 200;
    QByteArray reason = "OK";
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    QDateTime lastModified;   // UTC; invalid: no header
    // A body sent from an open file instead of `body`: `fileLength` bytes from the file's
    // present position, read piece by piece as the peer takes them.
    std::shared_ptr<QIODevice> file;
    qint64 fileLength = 0;
};

// The request handling of one connection, without the socket: bytes from the peer go in, the
// answers come out, and nothing in between grows without bound. A request line with its
// headers larger than SiteLimits::head gets 431, a request line that cannot be read 400, a body
// beyond SiteLimits::body 413 (smaller ones are read and dropped), a Transfer-Encoding 501, a
// version other than HTTP/1.0 and 1.1 505 - each followed by the end of the connection. Answers
// wait for the peer: while more than SiteLimits::output bytes of answers are not taken, no
// further request is handled and no further input is taken (room() is 0), so a peer that does
// not read cannot make the site hold more. A body from a file is read a piece at a time as the
// output is taken, so an answer of megabytes holds no more than the piece taken. "Connection: close", HTTP/1.0 without keep-alive and a
// request with Upgrade end the connection after their answer.
class SiteSession
{
public:
    using Answer = std::function<SiteResponse(const SiteRequest &request)>;
    struct LogEntry
    {
        QByteArray method;
        QByteArray target;
        int status = 0;
        qsizetype bodyBytes = 0;
    };
    using Log = std::function<void(const LogEntry &entry)>;
    // The text of each answer's Date header.
    using DateSource = std::function<QByteArray()>;

    explicit SiteSession(Answer answer, SiteLimits limits = {}, Log log = {});
    void setDateSource(DateSource date) { m_date = std::move(date); }

    // How many bytes receive() takes now (0 while answers wait or the session is closing).
    qsizetype room() const;
    // Bytes from the peer (at most room()); the requests they complete are answered.
    void receive(QByteArrayView bytes);
    // Answers requests already received, as far as the output limit allows: after output
    // was taken.
    void pump();

    // Up to `max` bytes of answers to send. A file that ends before its announced length cuts
    // the answer short, and the connection ends after it.
    QByteArray takeOutput(qsizetype max);
    // Answer bytes not taken yet, those still in a file included.
    qsizetype pendingOutput() const { return m_out.size() - m_outPos + qsizetype(m_fileLeft); }
    // Answer bytes the session holds in memory.
    qsizetype heldOutput() const { return m_out.size() - m_outPos; }
    qsizetype bufferedInput() const { return m_in.size(); }

    // No further request is handled: the connection ends once the output is sent.
    bool closing() const { return m_closing; }
    // Part of a request has arrived and it is not answered yet.
    bool receiving() const { return !m_in.isEmpty() || m_discard > 0; }
    // Requests answered so far.
    int answered() const { return m_answered; }

private:
    bool handleNext();
    void answer(const SiteRequest &request);
    void refuse(int status, const QByteArray &reason, const QByteArray &why);
    void emitResponse(const SiteRequest &request, const SiteResponse &response, bool close);

    Answer m_answer;
    SiteLimits m_limits;
    Log m_log;
    DateSource m_date = currentHttpDate;
    QByteArray m_in;            // bytes of requests not handled yet (at most head + 1)
    qsizetype m_scanned = 0;    // how far m_in was searched for the end of a head
    QByteArray m_out;           // answers not taken yet
    qsizetype m_outPos = 0;
    std::shared_ptr<QIODevice> m_file;   // the body that follows m_out
    qint64 m_fileLeft = 0;
    qint64 m_discard = 0;       // body bytes still to drop
    bool m_waitingBody = false; // m_pending is answered once its body is dropped
    SiteRequest m_pending;
    bool m_closing = false;
    int m_answered = 0;
};

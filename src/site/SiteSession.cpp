/*
 * Frames HTTP/1.x requests from a byte buffer and produces answers as bytes, without touching a
 * socket. receive buffers at most one byte past the head limit and runs pump, which handles whole
 * requests while no file body is pending and held output stays under its limit. takeOutput hands
 * out queued bytes and then reads any file body piece by piece. handleNext checks one request
 * head, skips a body by counting bytes, and passes the request to answer. Every error goes through
 * refuse, which answers and sets m_closing; after that, input is dropped and no further request is
 * handled.
 */
#include "SiteSession.h"

#include <QTimeZone>

using namespace zahlora::net;

namespace {

bool isTargetChar(char c)
{
    // Only visible ASCII passes: space, DEL, control bytes and bytes above 0x7e make the target
    // unreadable.
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f;
}

// The path and query of a request target: origin form "/path?query", or the absolute form
// "http://host/path?query" a client sends to a proxy. False for anything else.
bool splitTarget(QByteArrayView target, QByteArray *path, QByteArray *query)
{
    for (char c : target)
        if (!isTargetChar(c))
            return false;
    QByteArrayView rest = target;
    for (QByteArrayView scheme : {QByteArrayView("http://"), QByteArrayView("https://")}) {
        // The scheme match ignores case and needs at least one byte after the scheme. The
        // authority runs to the first '/'.
        if (rest.size() > scheme.size() && rest.first(scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0) {
            rest = rest.sliced(scheme.size());
            const qsizetype slash = rest.indexOf('/');
            const qsizetype question = rest.indexOf('?');
            if (question >= 0 && (slash < 0 || question < slash)) {
                *path = "/";
                *query = rest.sliced(question + 1).toByteArray();
                return true;
            }
            rest = slash < 0 ? QByteArrayView("/") : rest.sliced(slash);
            break;
        }
    }
    // Any other form, such as "*" or a bare authority, is rejected and answered 400.
    if (!rest.startsWith('/'))
        return false;
    const qsizetype question = rest.indexOf('?');
    *path = (question < 0 ? rest : rest.first(question)).toByteArray();
    *query = question < 0 ? QByteArray() : rest.sliced(question + 1).toByteArray();
    return true;
}

QByteArray plainBody(const QByteArray &why)
{
    return why + '\n';
}

} // namespace

SiteSession::SiteSession(Answer answer, SiteLimits limits, Log log)
    : m_answer(std::move(answer))
    , m_limits(limits)
    , m_log(std::move(log))
{
}

qsizetype SiteSession::room() const
{
    // Zero while closing or while held output is at its limit, which is how the reader is held
    // back. Otherwise the result is the space left up to head+1 bytes, so with a head limit of
    // 8192 and 100 bytes buffered it is 8093.
    if (m_closing || pendingOutput() >= m_limits.output)
        return 0;
    // One byte more than a head may have, so that a head that is too large can be told.
    return qMax<qsizetype>(0, m_limits.head + 1 - m_in.size());
}

void SiteSession::receive(QByteArrayView bytes)
{
    if (m_closing)
        return;
    // Bytes past head+1 buffered are dropped here, so a caller should pass no more than room()
    // returns.
    const qsizetype take = qMin(bytes.size(), qMax<qsizetype>(0, m_limits.head + 1 - m_in.size()));
    m_in.append(bytes.data(), take);
    pump();
}

void SiteSession::pump()
{
    // A body from a file comes before any later answer: those wait until it is sent.
    while (!m_closing && !m_file && pendingOutput() < m_limits.output && handleNext()) {
    }
}

QByteArray SiteSession::takeOutput(qsizetype max)
{
    QByteArray out;
    const qsizetype n = qMin(max, heldOutput());
    // When all held output is taken from its start, the buffer is handed over whole. Otherwise the
    // position advances, and the sent front is removed once it passes 64 KiB.
    if (m_outPos == 0 && n == m_out.size()) {
        out = std::exchange(m_out, QByteArray());
    } else {
        out = m_out.mid(m_outPos, n);
        m_outPos += n;
        if (m_outPos == m_out.size()) {
            m_out.clear();
            m_outPos = 0;
        } else if (m_outPos > 64 * 1024) {
            m_out.remove(0, m_outPos);
            m_outPos = 0;
        }
    }
    // File bytes follow only once every queued head byte is gone, so a file body never precedes
    // its head. With max 16384, a 40000-byte body goes out as 16384, 16384 and then 7232.
    if (m_file && heldOutput() == 0 && out.size() < max) {
        const qint64 want = qMin<qint64>(max - out.size(), m_fileLeft);
        const QByteArray piece = m_file->read(want);
        if (piece.isEmpty()) {
            // The file ended before the length the answer announced: the peer sees the answer
            // cut short, and nothing follows it.
            m_fileLeft = 0;
            m_file.reset();
            m_closing = true;
            m_in.clear();
            m_discard = 0;
            m_waitingBody = false;
            return out;
        }
        m_fileLeft -= piece.size();
        out += piece;
        // Releasing the file lets pump handle later requests again.
        if (m_fileLeft == 0)
            m_file.reset();
    }
    return out;
}

bool SiteSession::handleNext()
{
    if (m_waitingBody) {
        // With a 10-byte body and 4 bytes buffered, 4 are removed and m_discard is left at 6. The
        // call returns false until the rest arrives, and then the stored request is answered.
        const qsizetype n = qsizetype(qMin<qint64>(m_discard, m_in.size()));
        m_in.remove(0, n);
        m_discard -= n;
        if (m_discard > 0)
            return false;
        m_waitingBody = false;
        answer(m_pending);
        return true;
    }
    // Empty lines before a request line are passed over.
    qsizetype skip = 0;
    while (skip < m_in.size() && (m_in[skip] == '\r' || m_in[skip] == '\n'))
        ++skip;
    if (skip > 0) {
        m_in.remove(0, skip);
        // m_scanned moves back by the bytes removed so that the resumed search stays aligned.
        m_scanned = qMax<qsizetype>(0, m_scanned - skip);
    }
    if (m_in.isEmpty())
        return false;

    // The search resumes 3 bytes before where the last one stopped, so a blank-line terminator
    // split across two receives is still found.
    const qsizetype end = wire::headEnd(m_in, qMax<qsizetype>(0, m_scanned - 3));
    if (end < 0) {
        m_scanned = m_in.size();
        // receive keeps at most head+1 bytes, so holding more than head bytes without a terminator
        // means the head cannot fit.
        if (m_in.size() > m_limits.head)
            refuse(431, "Request Header Fields Too Large", "The request line and its headers are too large.");
        return false;
    }
    m_scanned = 0;
    if (end > m_limits.head) {
        refuse(431, "Request Header Fields Too Large", "The request line and its headers are too large.");
        return false;
    }
    const QByteArray head = m_in.left(end);
    m_in.remove(0, end);

    const wire::SplitHead split = wire::splitHead(head);
    const QByteArrayView line = split.firstLine;
    const qsizetype sp1 = line.indexOf(' ');
    const qsizetype sp2 = line.lastIndexOf(' ');
    // sp1 is the first space and sp2 the last, and both must leave a non-empty method and target.
    // "GET /a b HTTP/1.1" gives the target "/a b", which then fails the byte check in splitTarget.
    if (sp1 <= 0 || sp2 <= sp1 + 1) {
        refuse(400, "Bad Request", "The request line cannot be read.");
        return false;
    }
    SiteRequest request;
    request.method = line.first(sp1).toByteArray();
    request.target = line.sliced(sp1 + 1, sp2 - sp1 - 1).toByteArray();
    const QByteArrayView version = line.sliced(sp2 + 1);
    if (!wire::isToken(request.method) || !splitTarget(request.target, &request.path, &request.query)) {
        refuse(400, "Bad Request", "The request line cannot be read.");
        return false;
    }
    if (version == "HTTP/1.1") {
        request.minorVersion = 1;
    } else if (version == "HTTP/1.0") {
        request.minorVersion = 0;
    } else if (version.size() == 8 && version.startsWith("HTTP/") && version[6] == '.') {
        refuse(505, "HTTP Version Not Supported", "Only HTTP/1.0 and HTTP/1.1 are served.");
        return false;
    } else {
        refuse(400, "Bad Request", "The request line cannot be read.");
        return false;
    }
    QByteArray why;
    if (!wire::parseFields(split.fieldLines, &request.fields, &why)) {
        refuse(400, "Bad Request", "A header line cannot be read: " + why + '.');
        return false;
    }
    if (request.fields.size() > m_limits.fields) {
        refuse(431, "Request Header Fields Too Large", "The request has too many header lines.");
        return false;
    }
    int hosts = 0;
    for (const wire::Field &f : request.fields)
        hosts += f.name.compare("Host", Qt::CaseInsensitive) == 0 ? 1 : 0;
    // An HTTP/1.1 request needs exactly one Host line; an HTTP/1.0 request may have none but not
    // two.
    if ((request.minorVersion == 1 && hosts == 0) || hosts > 1) {
        refuse(400, "Bad Request", "An HTTP/1.1 request needs one Host header.");
        return false;
    }
    // Any Transfer-Encoding is refused, whatever its value, since only Content-Length framing is
    // handled.
    if (wire::has(request.fields, "Transfer-Encoding")) {
        refuse(501, "Not Implemented", "Request bodies with a Transfer-Encoding are not accepted.");
        return false;
    }
    const std::optional<qint64> length = wire::contentLength(request.fields);
    if (length && *length < 0) {
        refuse(400, "Bad Request", "The Content-Length is not one number.");
        return false;
    }
    if (length && *length > m_limits.body) {
        refuse(413, "Content Too Large", "The site takes no request body of this size.");
        return false;
    }
    // A positive length stores the request and starts skipping its body. A zero or absent length
    // is answered at once.
    if (length && *length > 0) {
        // The body means nothing to the site: it is dropped as it comes.
        m_pending = request;
        m_discard = *length;
        m_waitingBody = true;
        return true;
    }
    answer(request);
    return true;
}

void SiteSession::answer(const SiteRequest &request)
{
    SiteResponse response;
    // HEAD gets the same answer as GET; emitResponse drops its body but keeps the Content-Length.
    if (request.method == "GET" || request.method == "HEAD") {
        response = m_answer(request);
    } else {
        response.status = 405;
        response.reason = "Method Not Allowed";
        response.body = plainBody("Only GET requests are served.");
    }
    // HTTP/1.1 keeps the connection open unless "Connection: close" is sent. HTTP/1.0 keeps it
    // open only with "Connection: keep-alive".
    const bool keepAlive = request.minorVersion == 1 ? !wire::hasToken(request.fields, "Connection", "close")
                                                     : wire::hasToken(request.fields, "Connection", "keep-alive");
    // A request to switch protocols gets its answer, and the connection ends: what follows it is
    // not HTTP any more.
    const bool close = !keepAlive || wire::has(request.fields, "Upgrade");
    emitResponse(request, response, close);
}

void SiteSession::refuse(int status, const QByteArray &reason, const QByteArray &why)
{
    SiteRequest request;
    // Refusals log "-" for method and target and always close, since the input after an unreadable
    // head cannot be framed.
    request.method = "-";
    request.target = "-";
    SiteResponse response;
    response.status = status;
    response.reason = reason;
    response.body = plainBody(why);
    emitResponse(request, response, true);
}

void SiteSession::emitResponse(const SiteRequest &request, const SiteResponse &response, bool close)
{
    // 204 and 304 carry no body by definition.
    const bool bodyless = response.status == 204 || response.status == 304;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    head += "Date: " + m_date() + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    // A file answer announces its file length, on HEAD as well, where no body follows.
    const qint64 length = response.file ? response.fileLength : response.body.size();
    if (!bodyless)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (response.lastModified.isValid())
        head += "Last-Modified: " + httpDate(response.lastModified) + "\r\n";
    if (response.status == 405)
        head += "Allow: GET, HEAD\r\n";
    // HTTP/1.1 keep-alive is implied, so only HTTP/1.0 needs the explicit header.
    if (close)
        head += "Connection: close\r\n";
    else if (request.minorVersion == 0)
        head += "Connection: keep-alive\r\n";
    head += "Server: zahlora-site\r\n\r\n";
    m_out += head;
    if (request.method != "HEAD" && !bodyless) {
        if (!response.file) {
            m_out += response.body;
        } else if (response.fileLength > 0) {
            m_file = response.file;
            m_fileLeft = response.fileLength;
        }
    }
    ++m_answered;
    // The logged length is the announced one, even for HEAD.
    if (m_log)
        m_log({request.method, request.target, response.status, qsizetype(length)});
    if (close) {
        m_closing = true;
        m_in.clear();
        m_discard = 0;
        m_waitingBody = false;
    }
}

QByteArray currentHttpDate()
{
    // The text is rebuilt at most once per second per thread.
    thread_local qint64 second = -1;
    thread_local QByteArray text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        second = now;
        text = httpDate(QDateTime::fromSecsSinceEpoch(now, QTimeZone::utc()));
    }
    return text;
}

QByteArray httpDate(const QDateTime &utc)
{
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime t = utc.toUTC();
    const QDate d = t.date();
    const QTime c = t.time();
    const auto two = [](int n) { return QByteArray::number(n).rightJustified(2, '0'); };
    // dayOfWeek runs from 1 for Monday to 7, so it is shifted to index the table. The result has
    // the form "Day, DD Mon YYYY HH:MM:SS GMT".
    return QByteArray(days[d.dayOfWeek() - 1]) + ", " + two(d.day()) + ' ' + months[d.month() - 1] + ' '
           + QByteArray::number(d.year()).rightJustified(4, '0') + ' ' + two(c.hour()) + ':' + two(c.minute()) + ':'
           + two(c.second()) + " GMT";
}

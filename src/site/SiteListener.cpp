#include "SiteListener.h"

#include <QTcpSocket>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace {

// What each socket holds on either side: Qt reads no more from the system than this, and no
// more of the session's answers are written ahead.
constexpr qint64 SocketBuffer = 64 * 1024;
// Refused connections whose 503 is still on its way; beyond them a refusal just closes.
constexpr int MaxRefusing = 64;
// How often the time-outs are checked.
constexpr int SweepMs = 250;
// After its last answer a connection takes (and drops) what the peer still sends, this long
// and this much at most, so that the peer reads the answer before the connection ends.
constexpr qint64 LingerMs = 2000;
constexpr qint64 LingerBytes = 1024 * 1024;

// Only printable ASCII of what a peer sent goes into the log.
QByteArray printable(const QByteArray &text, qsizetype limit)
{
    QByteArray out;
    for (char c : text.left(limit))
        out += (c > 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > limit)
        out += "...";
    return out;
}

// Ends the site's side of a connection whose answers are all written: the peer reads them to
// their end and closes, while what it still sends is dropped. Closing at once with unread bytes
// would reset the connection, and the peer could lose the answer (a 431 to a request that is
// still coming). False where that cannot be done; the caller closes then.
bool endWriting(QTcpSocket *socket)
{
#ifdef Q_OS_UNIX
    if (::shutdown(int(socket->socketDescriptor()), SHUT_WR) == 0)
        return true;
#endif
    socket->disconnectFromHost();
    return false;
}

} // namespace

SiteListener::SiteListener(SiteSession::Answer answer, ListenerLimits limits, QTextStream &log, QObject *parent)
    : QTcpServer(parent)
    , m_answer(std::move(answer))
    , m_limits(limits)
    , m_log(log)
{
    m_clock.start();
    m_sweep.setInterval(SweepMs);
    connect(&m_sweep, &QTimer::timeout, this, &SiteListener::sweep);
    m_sweep.start();
    // When the system refuses a connection (out of descriptors, say), the listener waits a
    // moment instead of trying again at once.
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        pauseAccepting();
        QTimer::singleShot(200, this, [this] { resumeAccepting(); });
    });
}

SiteListener::~SiteListener() = default;

void SiteListener::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (m_connections.size() < m_limits.connections) {
        m_connections.append(new SiteConnection(this, socket));
        return;
    }
    // Over the cap: refused at once, with an answer when that costs little.
    ++m_refusedSinceLog;
    if (m_refusing >= MaxRefusing) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_refusing;
    connect(socket, &QObject::destroyed, this, [this] { --m_refusing; });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(LingerMs, socket, &QObject::deleteLater);
    // Whatever the peer sends is dropped; once the answer is out, the site's side ends.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->skip(socket->bytesAvailable()); });
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            endWriting(socket);
    });
    const QByteArray body = "The site has too many connections; try again in a moment.\n";
    socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nRetry-After: 5\r\nConnection: close\r\nServer: zahlora-site\r\n\r\n"
                  + body);
}

void SiteListener::sweep()
{
    const qint64 t = now();
    const qint64 limit = qint64(m_limits.idleSeconds) * 1000;
    const QList<SiteConnection *> open = m_connections;
    for (SiteConnection *c : open)
        if (c->expired(t, limit))
            c->abort();
    if (m_refusedSinceLog > 0) {
        m_log << "zahlora-site: refused " << m_refusedSinceLog << " connection(s): " << m_connections.size()
              << " are open, the limit\n"
              << Qt::flush;
        m_refusedSinceLog = 0;
    }
    if (m_tick)
        m_tick();
}

void SiteListener::closed(SiteConnection *connection)
{
    if (m_connections.removeOne(connection))
        connection->deleteLater();
}

void SiteListener::logAnswer(const QHostAddress &peer, const SiteSession::LogEntry &entry)
{
    m_log << peer.toString() << ' ' << printable(entry.method, 20) << ' ' << printable(entry.target, 300) << ' '
          << entry.status << ' ' << entry.bodyBytes << '\n'
          << Qt::flush;
}

// ---------------------------------------------------------------------------------------------

SiteConnection::SiteConnection(SiteListener *listener, QTcpSocket *socket)
    : QObject(listener)
    , m_listener(listener)
    , m_socket(socket)
    , m_peer(socket->peerAddress())
    , m_session(listener->m_answer, listener->m_limits.session,
                [this](const SiteSession::LogEntry &entry) { m_listener->logAnswer(m_peer, entry); })
{
    socket->setParent(this);
    socket->setReadBufferSize(SocketBuffer);
    m_since = listener->now();
    connect(socket, &QTcpSocket::readyRead, this, &SiteConnection::readSome);
    connect(socket, &QTcpSocket::bytesWritten, this, &SiteConnection::writeSome);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        m_ending = true;
        m_listener->closed(this);
    });
}

SiteConnection::~SiteConnection() = default;

void SiteConnection::abort()
{
    m_ending = true;
    m_socket->disconnect(this);
    m_socket->abort();
    m_listener->closed(this);
}

void SiteConnection::readSome()
{
    if (m_lingering) {
        m_dropped += m_socket->skip(m_socket->bytesAvailable());
        if (m_dropped > LingerBytes)
            abort();
        return;
    }
    if (m_ending)
        return;
    for (;;) {
        const qsizetype room = m_session.room();
        if (room <= 0 || m_socket->bytesAvailable() <= 0)
            break;
        m_session.receive(m_socket->read(qMin<qint64>(room, 16 * 1024)));
        moveOutput();
        if (m_ending)
            return;
    }
    moveOutput();
    stateChanged();
}

void SiteConnection::writeSome()
{
    // The peer takes the answers: that is progress.
    m_since = m_listener->now();
    if (m_ending) {
        finish();
        return;
    }
    moveOutput();
    readSome();
}

void SiteConnection::finish()
{
    if (m_lingering || m_socket->bytesToWrite() > 0)
        return;
    if (endWriting(m_socket)) {
        m_lingering = true;
        m_since = m_listener->now();
        readSome();
    }
}

bool SiteConnection::expired(qint64 now, qint64 limitMs) const
{
    return now - m_since > (m_lingering ? qMin(limitMs, LingerMs) : limitMs);
}

void SiteConnection::moveOutput()
{
    if (m_ending)
        return;
    while (m_session.pendingOutput() > 0 && m_socket->bytesToWrite() < SocketBuffer) {
        m_socket->write(m_session.takeOutput(SocketBuffer));
        m_session.pump();
    }
    if (m_session.closing() && m_session.pendingOutput() == 0) {
        // What is written still goes out; then the connection ends.
        m_ending = true;
        finish();
    }
}

void SiteConnection::stateChanged()
{
    if (m_ending)
        return;
    const Waiting waiting = (m_session.pendingOutput() > 0 || m_socket->bytesToWrite() > 0) ? Waiting::Peer
                            : m_session.receiving()                                          ? Waiting::RestOfRequest
                                                                                              : Waiting::Request;
    if (waiting != m_waiting || m_session.answered() != m_answeredAtSince) {
        m_waiting = waiting;
        m_since = m_listener->now();
        m_answeredAtSince = m_session.answered();
    }
}

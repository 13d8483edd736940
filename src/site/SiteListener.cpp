#include "SiteListener.h"

#include "SiteSocket.h"

#include <QSocketNotifier>
#include <QTextStream>

#include <algorithm>

namespace sock = zahlora::sitesocket;

namespace {

// How much of an answer is taken from the session and written at once: what a connection holds
// of a large answer besides the session's own limit.
constexpr qsizetype Piece = 16 * 1024;
// How often the time-outs are checked.
constexpr int SweepMs = 250;
// After its last answer a connection takes (and drops) what the peer still sends, this long
// and this much at most, so that the peer reads the answer before the connection ends.
constexpr qint64 LingerMs = 2000;
constexpr qint64 LingerBytes = 1024 * 1024;
// How long taking connections pauses when the system has no descriptor left (unless a
// connection closes before).
constexpr int ResumeMs = 500;
// Descriptors the process needs besides its connections: standard streams, the listening
// socket, the event loop's own, the draws file while it is read.
constexpr qint64 ReserveDescriptors = 16;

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

const QByteArray &refusal()
{
    static const QByteArray body = "The site has too many connections; try again in a moment.\n";
    static const QByteArray answer = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                     "Content-Length: "
                                     + QByteArray::number(body.size())
                                     + "\r\nRetry-After: 5\r\nConnection: close\r\nServer: zahlora-site\r\n\r\n" + body;
    return answer;
}

} // namespace

// A refused connection: its 503 is written, and what the peer still sends is dropped until it
// closes or LingerMs have passed.
struct SiteListener::Refused
{
    int fd = -1;
    QSocketNotifier *notifier = nullptr;
    qint64 since = 0;
};

SiteListener::SiteListener(SiteSession::Answer answer, ListenerLimits limits, QTextStream &log, QObject *parent)
    : QObject(parent)
    , m_answer(std::move(answer))
    , m_limits(limits)
    , m_log(log)
{
    m_clock.start();
    // Each connection may hold two descriptors (its socket, and a file while it sends one), and
    // a few refused ones are answered beyond the cap: all of it stays below the process's limit.
    const qint64 wanted = 2 * qint64(qMax(1, m_limits.connections)) + ReserveDescriptors + 64;
    const qint64 available = sock::descriptorLimit(wanted);
    m_maxRefusing = int(std::clamp<qint64>(available / 16, 1, 64));
    m_cap = int(std::clamp<qint64>((available - ReserveDescriptors - m_maxRefusing) / 2, 1, qMax(1, m_limits.connections)));
    if (m_cap < m_limits.connections)
        m_log << "zahlora-site: the process may hold " << available << " descriptors: at most " << m_cap
              << " connections are kept open, not " << m_limits.connections << "\n"
              << Qt::flush;

    m_sweep.setInterval(SweepMs);
    connect(&m_sweep, &QTimer::timeout, this, &SiteListener::sweep);
    m_sweep.start();
    m_flushLog.setSingleShot(true);
    m_flushLog.setInterval(0);
    connect(&m_flushLog, &QTimer::timeout, this, [this] { m_log.flush(); });
    m_resume.setSingleShot(true);
    connect(&m_resume, &QTimer::timeout, this, &SiteListener::resumeAccepting);
}

SiteListener::~SiteListener()
{
    const QList<SiteConnection *> open = m_connections;
    for (SiteConnection *c : open)
        c->abort();
    for (Refused *r : std::as_const(m_refused)) {
        r->notifier->setEnabled(false);
        sock::closeDescriptor(r->fd);
        delete r;
    }
    if (m_accepting)
        m_accepting->setEnabled(false);
    sock::closeDescriptor(m_fd);
    m_log.flush();
}

bool SiteListener::listen(const QHostAddress &address, quint16 port)
{
    m_fd = sock::listenOn(address, port, Backlog, &m_error);
    if (m_fd < 0)
        return false;
    m_port = sock::localPort(m_fd);
    m_accepting = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_accepting, &QSocketNotifier::activated, this, &SiteListener::acceptSome);
    return true;
}

void SiteListener::acceptSome()
{
    // A bounded number at a time, so that the open connections get their turn.
    for (int i = 0; i < 64 && !m_paused; ++i) {
        int fd = -1;
        QHostAddress peer;
        switch (sock::acceptOne(m_fd, &fd, &peer)) {
        case sock::Accepted::None:
            return;
        case sock::Accepted::Skip:
            continue;
        case sock::Accepted::OutOfDescriptors:
            // Trying again at once would fail again at once: the listener waits until a
            // connection closes or a moment has passed.
            ++m_pausesSinceLog;
            pauseAccepting();
            return;
        case sock::Accepted::Failed:
            pauseAccepting();
            return;
        case sock::Accepted::Connection:
            break;
        }
        if (m_connections.size() >= m_cap && !makeRoom()) {
            refuse(fd);
            continue;
        }
        m_connections.append(new SiteConnection(this, fd, peer));
    }
}

void SiteListener::pauseAccepting()
{
    m_paused = true;
    if (m_accepting)
        m_accepting->setEnabled(false);
    m_resume.start(ResumeMs);
}

void SiteListener::resumeAccepting()
{
    if (!m_paused)
        return;
    m_paused = false;
    m_resume.stop();
    if (m_accepting)
        m_accepting->setEnabled(true);
}

bool SiteListener::makeRoom()
{
    // First a connection whose answers are out or that waits idle after its answers (the one
    // idle longest), then one that has not sent its request in time: the slowest to send it, or
    // one that has said nothing for longer than a client needs. A new connection has that long
    // before it can be chosen, so that a crowd of new connections cannot push out a client
    // before it had a chance to ask.
    const qint64 t = now();
    SiteConnection *chosen = nullptr;
    int chosenTier = 3;
    for (SiteConnection *c : std::as_const(m_connections)) {
        int tier = 3;
        switch (c->waiting()) {
        case SiteConnection::Waiting::Linger:
            tier = 0;
            break;
        case SiteConnection::Waiting::Request:
            tier = c->answeredAny() ? 0 : (t - c->since() >= MinHeadMs ? 1 : 3);
            break;
        case SiteConnection::Waiting::RestOfRequest:
            tier = 1;
            break;
        case SiteConnection::Waiting::Peer:
            break;
        }
        if (tier < chosenTier || (tier == chosenTier && tier < 3 && c->since() < chosen->since())) {
            chosen = c;
            chosenTier = tier;
        }
    }
    if (!chosen || chosenTier == 3)
        return false;
    ++m_evictedSinceLog;
    chosen->abort();
    return true;
}

void SiteListener::refuse(int fd)
{
    ++m_refusedSinceLog;
    if (m_refused.size() >= m_maxRefusing) {
        sock::closeDescriptor(fd);
        return;
    }
    // The answer fits into any socket's buffer; what the peer sends is dropped, and the site's
    // side ends once the answer is written, so that the peer reads it before the close.
    if (sock::writeSome(fd, refusal()) != refusal().size() || !sock::endWriting(fd)) {
        sock::closeDescriptor(fd);
        return;
    }
    auto *r = new Refused;
    r->fd = fd;
    r->since = now();
    r->notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    m_refused.append(r);
    connect(r->notifier, &QSocketNotifier::activated, this, [this, r] {
        char buffer[4096];
        qint64 n = 0;
        while ((n = sock::readSome(r->fd, buffer, sizeof buffer)) > 0) {
        }
        if (n != -1) {
            r->notifier->setEnabled(false);
            r->notifier->deleteLater();
            sock::closeDescriptor(r->fd);
            m_refused.removeOne(r);
            delete r;
            resumeAccepting();
        }
    });
}

qint64 SiteListener::headLimitMs() const
{
    // Up to half the places taken a request may take the whole idle time; beyond that the time
    // shrinks with the free places, so that peers that send slowly cannot keep the places.
    const qint64 idleMs = qint64(m_limits.idleSeconds) * 1000;
    const double taken = double(m_connections.size()) / double(m_cap);
    if (taken <= 0.5)
        return idleMs;
    return qMax(qMin(idleMs, MinHeadMs), qint64(double(idleMs) * (1.0 - taken) * 2.0));
}

void SiteListener::sweep()
{
    const qint64 t = now();
    const qint64 idleMs = qint64(m_limits.idleSeconds) * 1000;
    const qint64 headMs = headLimitMs();
    const QList<SiteConnection *> open = m_connections;
    for (SiteConnection *c : open)
        if (c->expired(t, idleMs, headMs))
            c->abort();
    const QList<Refused *> refused = m_refused;
    for (Refused *r : refused) {
        if (t - r->since > LingerMs) {
            r->notifier->setEnabled(false);
            r->notifier->deleteLater();
            sock::closeDescriptor(r->fd);
            m_refused.removeOne(r);
            delete r;
        }
    }
    if (m_refusedSinceLog > 0) {
        m_log << "zahlora-site: refused " << m_refusedSinceLog << " connection(s): all " << m_connections.size()
              << " places are answering or newly taken\n";
        m_refusedSinceLog = 0;
    }
    if (m_evictedSinceLog > 0) {
        m_log << "zahlora-site: closed " << m_evictedSinceLog
              << " idle or slow connection(s) to make room for new ones\n";
        m_evictedSinceLog = 0;
    }
    if (m_pausesSinceLog > 0) {
        m_log << "zahlora-site: the system has no file descriptor left for new connections; waiting\n";
        m_pausesSinceLog = 0;
    }
    m_log.flush();
    if (m_tick)
        m_tick();
}

void SiteListener::closed(SiteConnection *connection)
{
    if (m_connections.removeOne(connection))
        connection->deleteLater();
    resumeAccepting();
}

void SiteListener::logAnswer(const QString &peer, const SiteSession::LogEntry &entry)
{
    m_log << peer << ' ' << printable(entry.method, 20) << ' ' << printable(entry.target, 300) << ' ' << entry.status << ' '
          << entry.bodyBytes << '\n';
    if (!m_flushLog.isActive())
        m_flushLog.start();
}

// ---------------------------------------------------------------------------------------------

SiteConnection::SiteConnection(SiteListener *listener, int fd, const QHostAddress &peer)
    : QObject(listener)
    , m_listener(listener)
    , m_fd(fd)
    , m_read(new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this))
    , m_write(new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this))
    , m_peer(peer.toString())
    , m_session(listener->m_answer, listener->m_limits.session,
                [this](const SiteSession::LogEntry &entry) { m_listener->logAnswer(m_peer, entry); })
{
    m_write->setEnabled(false);
    m_since = listener->now();
    connect(m_read, &QSocketNotifier::activated, this, &SiteConnection::readable);
    connect(m_write, &QSocketNotifier::activated, this, &SiteConnection::writable);
}

SiteConnection::~SiteConnection()
{
    sock::closeDescriptor(m_fd);
}

void SiteConnection::abort()
{
    if (m_ended)
        return;
    m_ended = true;
    m_read->setEnabled(false);
    m_write->setEnabled(false);
    sock::closeDescriptor(m_fd);
    m_fd = -1;
    m_listener->closed(this);
}

void SiteConnection::readable()
{
    if (m_ended)
        return;
    if (m_waiting == Waiting::Linger) {
        drain();
        return;
    }
    char buffer[Piece];
    for (;;) {
        const qsizetype room = m_session.room();
        if (room <= 0) {
            // The session takes nothing while its answers wait: the socket is read again once
            // the peer has taken them.
            m_read->setEnabled(false);
            break;
        }
        const qint64 want = qMin<qint64>(room, Piece);
        const qint64 n = sock::readSome(m_fd, buffer, want);
        if (n == -1)
            break;
        if (n == -2) {
            abort();
            return;
        }
        if (n == 0) {
            // The peer has ended its side (it may still read): what it asked for is answered,
            // then the connection ends.
            m_peerDone = true;
            m_read->setEnabled(false);
            break;
        }
        m_session.receive(QByteArrayView(buffer, n));
        if (n < want)
            break;
    }
    flush();
}

void SiteConnection::writable()
{
    if (m_ended)
        return;
    flush();
}

void SiteConnection::flush()
{
    if (m_ended)
        return;
    for (;;) {
        if (m_unsentPos >= m_unsent.size()) {
            m_unsent.clear();
            m_unsentPos = 0;
            if (m_session.pendingOutput() == 0)
                m_session.pump();
            if (m_session.pendingOutput() == 0)
                break;
            m_unsent = m_session.takeOutput(Piece);
            m_session.pump();
            continue;
        }
        const qint64 n = sock::writeSome(m_fd, QByteArrayView(m_unsent).sliced(m_unsentPos));
        if (n < 0) {
            abort();
            return;
        }
        if (n > 0) {
            // The peer takes the answers: that is progress.
            m_unsentPos += n;
            m_since = m_listener->now();
        }
        if (m_unsentPos < m_unsent.size()) {
            m_write->setEnabled(true);
            stateChanged();
            return;
        }
    }
    m_write->setEnabled(false);
    if (m_session.closing()) {
        endOutput();
        return;
    }
    if (m_peerDone) {
        // Everything asked for is answered and nothing more can come.
        abort();
        return;
    }
    m_read->setEnabled(m_session.room() > 0);
    stateChanged();
}

void SiteConnection::endOutput()
{
    // The answers are out: the site's side ends, the peer reads them to their end and closes,
    // while what it still sends is dropped. Closing at once with unread bytes would reset the
    // connection, and the peer could lose the answer (a 431 to a request still coming).
    if (m_peerDone || !sock::endWriting(m_fd)) {
        abort();
        return;
    }
    m_waiting = Waiting::Linger;
    m_since = m_listener->now();
    m_read->setEnabled(true);
}

void SiteConnection::drain()
{
    char buffer[Piece];
    for (;;) {
        const qint64 n = sock::readSome(m_fd, buffer, sizeof buffer);
        if (n == -1)
            return;
        if (n <= 0) {
            abort();
            return;
        }
        m_dropped += n;
        if (m_dropped > LingerBytes) {
            abort();
            return;
        }
    }
}

bool SiteConnection::expired(qint64 now, qint64 idleMs, qint64 headMs) const
{
    switch (m_waiting) {
    case Waiting::Request:
        // A connection that has not sent a request yet has as long as a request may take.
        return now - m_since > (answeredAny() ? idleMs : qMin(idleMs, headMs));
    case Waiting::Peer:
        return now - m_since > idleMs;
    case Waiting::RestOfRequest:
        return now - m_since > headMs;
    case Waiting::Linger:
        return now - m_since > qMin(idleMs, LingerMs);
    }
    return false;
}

void SiteConnection::stateChanged()
{
    if (m_ended || m_waiting == Waiting::Linger)
        return;
    const Waiting waiting = (m_unsentPos < m_unsent.size() || m_session.pendingOutput() > 0) ? Waiting::Peer
                            : m_session.receiving()                                          ? Waiting::RestOfRequest
                                                                                              : Waiting::Request;
    if (waiting != m_waiting || m_session.answered() != m_answeredAtSince) {
        m_waiting = waiting;
        m_since = m_listener->now();
        m_answeredAtSince = m_session.answered();
    }
}

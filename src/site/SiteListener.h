#pragma once

#include "SiteSession.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class QSocketNotifier;
class QTextStream;
class SiteConnection;

// How many connections the site keeps and how long it waits for a peer.
struct ListenerLimits
{
    int connections = 256;       // open connections (lowered to what the descriptor limit allows)
    int idleSeconds = 15;        // a connection without a request, a request that takes longer to
                                 // arrive, or an answer the peer does not take for that long ends
    SiteLimits session;
};

// zahlora-site's HTTP/1.1 over TCP: takes connections up to the cap, carries bytes between each
// socket and its SiteSession, ends connections that stay idle or stall, and writes one log line
// per answer. The socket is read no faster than the session takes requests, and the session
// takes no more while its answers are not sent, so each connection holds a bounded amount.
//
// The site stays open to a normal client when others hold its places: at the cap, the idle
// keep-alive connection that has waited longest for its next request makes room, or else the
// one that has taken longest to send its request (a new connection only once it has had
// MinHeadMs to send one); only when every place is busy answering or newly taken is a new
// connection refused with 503. The more places are taken, the less time a peer has to send its
// request (down to MinHeadMs). A peer that ends its
// side after its requests still gets their answers. When the system has no descriptor left,
// taking connections pauses until one closes or a moment has passed.
class SiteListener : public QObject
{
    Q_OBJECT
public:
    // The backlog of connections the system keeps until they are taken.
    static constexpr int Backlog = 511;
    // The least time a peer has to send its request, when almost every place is taken.
    static constexpr qint64 MinHeadMs = 1000;

    SiteListener(SiteSession::Answer answer, ListenerLimits limits, QTextStream &log, QObject *parent = nullptr);
    ~SiteListener() override;

    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const { return m_error; }
    quint16 serverPort() const { return m_port; }

    int openConnections() const { return int(m_connections.size()); }
    // The cap after the descriptor limit.
    int connectionCap() const { return m_cap; }
    // Called with every look at the time-outs, four times a second (the site looks at its
    // draws file then).
    void setTick(std::function<void()> tick) { m_tick = std::move(tick); }

private:
    friend class SiteConnection;
    struct Refused;

    void acceptSome();
    void pauseAccepting();
    void resumeAccepting();
    bool makeRoom();
    void refuse(int fd);
    void sweep();
    void closed(SiteConnection *connection);
    void logAnswer(const QString &peer, const SiteSession::LogEntry &entry);
    qint64 now() const { return m_clock.elapsed(); }
    qint64 headLimitMs() const;

    SiteSession::Answer m_answer;
    ListenerLimits m_limits;
    QTextStream &m_log;
    int m_cap = 0;
    int m_maxRefusing = 0;
    int m_fd = -1;
    quint16 m_port = 0;
    QString m_error;
    QSocketNotifier *m_accepting = nullptr;
    bool m_paused = false;
    QTimer m_resume;
    QList<SiteConnection *> m_connections;
    QList<Refused *> m_refused;   // refused connections whose 503 is still being read
    int m_refusedSinceLog = 0;
    int m_evictedSinceLog = 0;
    int m_pausesSinceLog = 0;
    QElapsedTimer m_clock;
    QTimer m_sweep;
    QTimer m_flushLog;   // the log lines of one pass of the event loop are written together
    std::function<void()> m_tick;
};

// One connection: its socket, its session and its time-out.
class SiteConnection : public QObject
{
    Q_OBJECT
public:
    enum class Waiting { Request, RestOfRequest, Peer, Linger };

    SiteConnection(SiteListener *listener, int fd, const QHostAddress &peer);
    ~SiteConnection() override;

    Waiting waiting() const { return m_waiting; }
    // When the present wait began.
    qint64 since() const { return m_since; }
    // It has answered a request.
    bool answeredAny() const { return m_session.answered() > 0; }
    // The peer took too long: the connection ends at once.
    bool expired(qint64 now, qint64 idleMs, qint64 headMs) const;
    void abort();

private:
    void readable();
    void writable();
    void flush();
    void drain();
    void endOutput();
    void stateChanged();

    SiteListener *m_listener;
    int m_fd;
    QSocketNotifier *m_read;
    QSocketNotifier *m_write;
    QString m_peer;             // as the log shows it
    SiteSession m_session;
    QByteArray m_unsent;        // a piece of answer the socket did not take yet
    qsizetype m_unsentPos = 0;
    Waiting m_waiting = Waiting::Request;
    qint64 m_since = 0;         // when the current wait began
    int m_answeredAtSince = 0;
    bool m_peerDone = false;    // the peer has ended its side: answers still go out, then the end
    bool m_ended = false;       // the connection is closed
    qint64 m_dropped = 0;
};

#pragma once

#include "SiteSession.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTimer>

#include <functional>

class QTcpSocket;
class QTextStream;
class SiteConnection;

// How many connections the site keeps and how long it waits for a peer.
struct ListenerLimits
{
    int connections = 256;       // open connections; beyond them a new one gets 503 at once
    int idleSeconds = 15;        // a connection without a request, a request that takes longer to
                                 // arrive, or an answer the peer does not take for that long ends
    SiteLimits session;
};

// zahlora-site's HTTP/1.1 over TCP: takes connections up to the cap, carries bytes between each
// socket and its SiteSession, ends connections that stay idle or stall, and writes one log line
// per answer. The socket is read no faster than the session takes requests, and the session
// takes no more while its answers are not sent, so each connection holds a bounded amount.
class SiteListener : public QTcpServer
{
    Q_OBJECT
public:
    SiteListener(SiteSession::Answer answer, ListenerLimits limits, QTextStream &log, QObject *parent = nullptr);
    ~SiteListener() override;

    int openConnections() const { return int(m_connections.size()); }
    // Called with every look at the time-outs, four times a second (the site looks at its
    // draws file then).
    void setTick(std::function<void()> tick) { m_tick = std::move(tick); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    friend class SiteConnection;
    void sweep();
    void closed(SiteConnection *connection);
    void logAnswer(const QHostAddress &peer, const SiteSession::LogEntry &entry);
    qint64 now() const { return m_clock.elapsed(); }

    SiteSession::Answer m_answer;
    ListenerLimits m_limits;
    QTextStream &m_log;
    QList<SiteConnection *> m_connections;
    int m_refusing = 0;       // refused connections whose 503 is still being sent
    int m_refusedSinceLog = 0;
    QElapsedTimer m_clock;
    QTimer m_sweep;
    std::function<void()> m_tick;
};

// One connection: its socket, its session and its time-out.
class SiteConnection : public QObject
{
    Q_OBJECT
public:
    SiteConnection(SiteListener *listener, QTcpSocket *socket);
    ~SiteConnection() override;

    // The peer took too long: the connection ends at once.
    bool expired(qint64 now, qint64 limitMs) const;
    void abort();

private:
    enum class Waiting { Request, RestOfRequest, Peer };

    void readSome();
    void writeSome();
    void moveOutput();
    void finish();
    void stateChanged();

    SiteListener *m_listener;
    QTcpSocket *m_socket;
    QHostAddress m_peer;
    SiteSession m_session;
    Waiting m_waiting = Waiting::Request;
    qint64 m_since = 0;         // when the current wait began
    int m_answeredAtSince = 0;
    bool m_ending = false;      // no further request: the last answer goes out
    bool m_lingering = false;   // the answers are out: what the peer still sends is dropped
    qint64 m_dropped = 0;
};

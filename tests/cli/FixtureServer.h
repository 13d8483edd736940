#pragma once

// A scripted HTTP server on 127.0.0.1 for the tests: a QTcpServer in a thread of its own, so
// that it keeps answering while a test waits for the tool, for a window or for the client.
// Each request's head picks a script: bytes to send, pauses, a trickle of bytes, a silence that
// never ends, a close. The thread needs a QCoreApplication (every test program has one).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <functional>

namespace zahlora::test {

// One step of what the server does on a connection after it read a request's head.
struct Step
{
    enum class Kind {
        Send,      // write `bytes`
        Pause,     // wait `ms`
        Trickle,   // write `bytes` every `ms`, for as long as the peer stays
        Hold,      // keep the connection open and send nothing more
        Close,     // close the connection once everything written has gone out
    };
    Kind kind = Kind::Send;
    QByteArray bytes;
    int ms = 0;

    static Step send(QByteArray bytes) { return {Kind::Send, std::move(bytes), 0}; }
    static Step pause(int ms) { return {Kind::Pause, {}, ms}; }
    static Step trickle(QByteArray bytes, int everyMs) { return {Kind::Trickle, std::move(bytes), everyMs}; }
    static Step hold() { return {Kind::Hold, {}, 0}; }
    static Step close() { return {Kind::Close, {}, 0}; }
};
using Script = QList<Step>;

// An answer with a status, a body and "Connection: close", then the close.
inline Script answer(int status, const QByteArray &body, const QByteArray &moreHeaders = {})
{
    return {Step::send("HTTP/1.1 " + QByteArray::number(status) + " Fixture\r\nContent-Length: "
                       + QByteArray::number(body.size()) + "\r\nContent-Type: text/html\r\n" + moreHeaders
                       + "Connection: close\r\n\r\n" + body),
            Step::close()};
}

class FixtureServer : public QThread
{
public:
    using Choose = std::function<Script(const QByteArray &head)>;

    // Every request gets `status` with `body`, then the connection closes.
    FixtureServer(int status, QByteArray body)
        : FixtureServer([script = answer(status, body)](const QByteArray &) { return script; })
    {
    }
    // Every request is answered by the script `choose` picks for its head.
    explicit FixtureServer(Choose choose)
        : m_choose(std::move(choose))
    {
        start();
        m_ready.acquire();
    }
    ~FixtureServer() override
    {
        quit();
        wait();
    }

    int port() const { return m_port; }
    QByteArray url() const { return "http://127.0.0.1:" + QByteArray::number(m_port) + "/"; }

    // The head of every request received so far (request line and headers).
    QList<QByteArray> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    // The connections taken so far.
    int connections() const
    {
        QMutexLocker lock(&m_mutex);
        return m_connections;
    }

protected:
    void run() override
    {
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, 0))
            m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *s = server.nextPendingConnection())
                serve(s);
        });
        m_ready.release();
        exec();
    }

private:
    struct Connection
    {
        QByteArray pending;
        Script script;
        qsizetype next = 0;
        bool running = false;
    };

    void serve(QTcpSocket *socket)
    {
        {
            QMutexLocker lock(&m_mutex);
            ++m_connections;
        }
        auto *c = new Connection;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QObject::destroyed, socket, [c] { delete c; });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, c] {
            c->pending += socket->readAll();
            takeRequest(socket, c);
        });
    }

    // Starts the script for the next request once its head is there.
    void takeRequest(QTcpSocket *socket, Connection *c)
    {
        if (c->running)
            return;
        const qsizetype end = c->pending.indexOf("\r\n\r\n");
        if (end < 0 && c->pending.size() < 65536)
            return;
        const QByteArray head = end < 0 ? c->pending : c->pending.left(end + 4);
        c->pending.remove(0, head.size());
        {
            QMutexLocker lock(&m_mutex);
            m_requests << head;
        }
        c->script = m_choose(head);
        c->next = 0;
        c->running = true;
        play(socket, c);
    }

    // Runs the script's steps from c->next on.
    void play(QTcpSocket *socket, Connection *c)
    {
        while (c->next < c->script.size()) {
            const Step step = c->script[c->next++];
            switch (step.kind) {
            case Step::Kind::Send:
                socket->write(step.bytes);
                break;
            case Step::Kind::Pause:
                QTimer::singleShot(step.ms, socket, [this, socket, c] { play(socket, c); });
                return;
            case Step::Kind::Trickle:
                socket->write(step.bytes);
                --c->next;   // the same step again
                QTimer::singleShot(step.ms, socket, [this, socket, c] { play(socket, c); });
                return;
            case Step::Kind::Hold:
                return;
            case Step::Kind::Close:
                socket->disconnectFromHost();
                return;
            }
        }
        // The script is done: the connection takes the next request.
        c->running = false;
        takeRequest(socket, c);
    }

    Choose m_choose;
    QSemaphore m_ready;
    int m_port = 0;
    mutable QMutex m_mutex;
    QList<QByteArray> m_requests;
    int m_connections = 0;
};

} // namespace zahlora::test

#pragma once

#include <QByteArrayView>
#include <QHostAddress>
#include <QString>

// The site's system calls on sockets and descriptors, in one place: a listening socket, taking
// connections, reading and writing without blocking, ending one direction, and the process's
// descriptor limit. Every descriptor is opened non-blocking and closed on exec.
namespace zahlora::sitesocket {

// A listening TCP socket on address:port with the given backlog; -1 with *error otherwise.
int listenOn(const QHostAddress &address, quint16 port, int backlog, QString *error);
// The port a listening socket is bound to.
quint16 localPort(int fd);

// What accept() brought.
enum class Accepted {
    Connection,   // *connection is a new connection
    None,         // no connection is waiting
    Skip,         // a connection went away before it was taken, or a signal came: try again
    OutOfDescriptors,   // the process or the system has no descriptor (or memory) left
    Failed,       // the listening socket itself is broken
};
Accepted acceptOne(int listener, int *connection, QHostAddress *peer);

// Bytes read (> 0), 0 when the peer has ended its side, -1 when nothing is there now, -2 on an
// error of the connection.
qint64 readSome(int fd, char *buffer, qint64 size);
// Bytes written (>= 0; 0 when the socket takes nothing now), -2 on an error of the connection.
qint64 writeSome(int fd, QByteArrayView bytes);
// Ends the sending direction (the peer reads to the end of what was sent); false when that
// cannot be done.
bool endWriting(int fd);
void closeDescriptor(int fd);

// The number of descriptors this process may hold: the soft limit, first raised towards `wanted`
// as far as the hard limit allows.
qint64 descriptorLimit(qint64 wanted);

} // namespace zahlora::sitesocket

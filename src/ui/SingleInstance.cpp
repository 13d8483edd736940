#include "SingleInstance.h"

#include "files/LocalPeer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace {
const QByteArray answerOk = QByteArrayLiteral("ok\n");
} // namespace

QString SingleInstance::serverName(const QString &home)
{
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(QFileInfo(home).absoluteFilePath()));
    const QString id = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/zahlora-") + id;
    // Without a runtime folder the socket goes into a folder of this user's own in the shared
    // temporary folder, which start() makes private and checks.
    return QDir::tempPath() + QStringLiteral("/zahlora-%1/").arg(zahlora::localpeer::currentUser()) + id;
}

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent)
    , m_name(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

SingleInstance::Start SingleInstance::start(const QByteArray &request, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return Start::Failed;
    };
    // The tip files' paths go only to a window of this user: the folder, the socket and the
    // listener at its other end must be this user's, otherwise this start is a window of its own.
    namespace peer = zahlora::localpeer;
    QString path = m_name;
    if (!QFileInfo(path).isAbsolute())
        path = QDir::tempPath() + QLatin1Char('/') + m_name;
    const QString folder = QFileInfo(path).absolutePath();
    QString why;
    if (!QFileInfo::exists(folder) && !peer::makePrivateFolder(folder, &why))
        return fail(why);
    if (!peer::isTrustedFolder(folder, &why) || !peer::isOwnSocketOrMissing(path, &why))
        return fail(why);

    // Two starts at the same moment decide one after the other: the second finds the first
    // listening, and a socket that a crashed window left behind is removed by one of them only.
    QLockFile decision(path + QStringLiteral(".lock"));
    if (!decision.tryLock(DeadlineMilliseconds))
        return fail(QStringLiteral("another start of the program did not finish starting"));

    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(DeadlineMilliseconds)) {
        if (request.size() > MaxRequestSize)
            return fail(QStringLiteral("the request is too long"));
        if (peer::peerUser(socket.socketDescriptor()) != peer::currentUser())
            return fail(QStringLiteral("the socket %1 is held by another user").arg(path));
        socket.write(request);
        const QDeadlineTimer deadline(AnswerDeadlineMilliseconds);
        QByteArray answer;
        while (!answer.contains('\n') && !deadline.hasExpired()) {
            if (socket.bytesToWrite() > 0)
                socket.waitForBytesWritten(int(deadline.remainingTime()));
            else if (!socket.waitForReadyRead(int(deadline.remainingTime())))
                break;
            answer += socket.read(64 - answer.size());
        }
        if (answer == answerOk)
            return Start::HandedOver;
        return fail(QStringLiteral("the running window did not answer"));
    }
    // Nobody listens: what is left of the socket belonged to a window that ended.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        const QString why = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return fail(why);
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return Start::First;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Only this user's later starts hand tip files over.
        if (zahlora::localpeer::peerUser(socket->socketDescriptor()) != zahlora::localpeer::currentUser()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, &QLocalSocket::abort);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->read(MaxRequestSize + 1 - buffer->size());
            const zahlora::startrequest::Parsed parsed = zahlora::startrequest::parse(*buffer);
            if (parsed.state == zahlora::startrequest::Parsed::State::TooLarge) {
                socket->abort();
                return;
            }
            if (parsed.state == zahlora::startrequest::Parsed::State::Incomplete)
                return;
            buffer->clear();
            socket->write(answerOk);
            socket->flush();
            socket->disconnectFromServer();
            emit requested(parsed.tipFiles);
        });
        deadline->start(DeadlineMilliseconds);
    }
}

/*
 * Checks with lstat that a folder or socket path belongs to the current user and is closed to
 * others, creates such a folder, and asks the system which user is at the other end of a connected
 * socket. Each check stops at the first failing rule and, through fail(), writes a reason that
 * starts with the path. makePrivateFolder() builds on isTrustedFolder() and then also refuses any
 * permission for group or others.
 */
#include "files/LocalPeer.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace zahlora::localpeer {

namespace {

bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

unsigned currentUser()
{
    return unsigned(::getuid());
}

bool isTrustedFolder(const QString &path, QString *why)
{
    struct stat st = {};
    // lstat does not follow a symbolic link, so a link to a folder fails the folder test below.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return fail(why, path + QStringLiteral(": ") + systemReason());
    if (!S_ISDIR(st.st_mode))
        return fail(why, path + QStringLiteral(": not a folder"));
    if (unsigned(st.st_uid) != currentUser())
        return fail(why, path + QStringLiteral(": the folder belongs to user %1").arg(st.st_uid));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return fail(why, path + QStringLiteral(": other users may write into the folder"));
    return true;
}

bool makePrivateFolder(const QString &path, QString *why)
{
    const QByteArray name = QFile::encodeName(path);
    // An entry that already exists is accepted here and judged by the checks below; a folder of
    // another user fails the owner test.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return fail(why, path + QStringLiteral(": ") + systemReason());
    if (!isTrustedFolder(path, why))
        return false;
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0)
        return fail(why, path + QStringLiteral(": ") + systemReason());
    // This is stricter than isTrustedFolder(): read or enter permission for group or others is
    // refused too, not just write permission.
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return fail(why, path + QStringLiteral(": other users may enter the folder"));
    return true;
}

bool isOwnSocketOrMissing(const QString &path, QString *why)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        // A missing path counts as success; any other lstat failure is a refusal.
        if (errno == ENOENT)
            return true;
        return fail(why, path + QStringLiteral(": ") + systemReason());
    }
    if (!S_ISSOCK(st.st_mode))
        return fail(why, path + QStringLiteral(": not a socket"));
    if (unsigned(st.st_uid) != currentUser())
        return fail(why, path + QStringLiteral(": the socket belongs to user %1").arg(st.st_uid));
    return true;
}

std::optional<unsigned> peerUser(qintptr socketDescriptor)
{
#if defined(SO_PEERCRED)
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    // An answer of the wrong size is treated like a failed call.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return unsigned(credentials.uid);
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(socketDescriptor), &uid, &gid) != 0)
        return std::nullopt;
    return unsigned(uid);
#endif
}

} // namespace zahlora::localpeer

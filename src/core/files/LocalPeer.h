#pragma once

#include <QString>

#include <optional>

namespace zahlora::localpeer {

// Whether a local socket and its folder are this user's, and who is at the other end of a
// connected one. A later start hands the tip files' paths to the running window over a local
// socket; in a folder other users can write to, one of them could listen there first, learn the
// paths and keep the window from opening. So nothing is handed over unless the folder, the
// socket and the peer are this user's.

// The id of the user this process runs as.
unsigned currentUser();

// The folder holds only what this user put there: a real folder (no symbolic link) owned by this
// user that no other user may write to. False with *why otherwise.
bool isTrustedFolder(const QString &path, QString *why = nullptr);

// Makes `path` a folder of this user that only this user can read, write and enter (mode 0700)
// when it is missing; true when it is one afterwards (an existing folder of another user, or
// one that others may enter, is not), false with *why otherwise.
bool makePrivateFolder(const QString &path, QString *why = nullptr);

// Whether `path` is missing or is a socket owned by this user (no symbolic link). False with
// *why when something else or another user's socket is there.
bool isOwnSocketOrMissing(const QString &path, QString *why = nullptr);

// The user id of the process at the other end of a connected local socket; nullopt when the
// system does not say.
std::optional<unsigned> peerUser(qintptr socketDescriptor);

} // namespace zahlora::localpeer

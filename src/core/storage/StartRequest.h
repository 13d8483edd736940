#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zahlora::startrequest {

// What a later start of the window sends to the running one over the local socket
// (SingleInstance): the tip files to open. Its bytes are UTF-8 lines, "open<TAB>PATH" per tip file
// or "show" without one, ended by an empty line. The running window reads whatever a peer sends,
// so the reading is capped and keeps only well-formed lines.

// No request is longer than this (the empty line included); a longer one is refused.
constexpr qsizetype MaxSize = 64 * 1024;

// The request of a start that hands over these tip files (absolute paths: the running window
// has its own working folder). An empty list asks the running window only to come to the front.
QByteArray encode(const QStringList &tipFiles);

struct Parsed
{
    enum class State {
        Incomplete,   // no empty line yet: read on
        Complete,     // tipFiles holds the request's tip files
        TooLarge,     // more than MaxSize bytes without a complete request: drop the peer
    };
    State state = State::Incomplete;
    QStringList tipFiles;   // absolute paths of the "open" lines, in their order
};

// Reads a request from the bytes received so far. Lines other than "open<TAB>PATH" with an
// absolute PATH (and "show") are passed over; bytes after the empty line are not looked at.
Parsed parse(const QByteArray &received);

} // namespace zahlora::startrequest

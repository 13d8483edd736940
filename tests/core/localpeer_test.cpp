// The start socket is trusted only when its folder, the socket itself and the process at its
// other end are this user's.

#include "files/LocalPeer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace zahlora;

namespace {

// Id used as user and group when a case needs a file to belong to someone else. Only root may
// chown to it.
constexpr unsigned nobody = 65534;

// What lies where the socket should be, and who owns the folder and the socket.
struct OwnerCase
{
    const char *name;
    mode_t folderMode;
    bool folderOfAnotherUser;
    bool folderIsALink;
    // What lies at the socket path: nothing, a socket of this user, a socket handed to the other
    // id, or a plain file.
    enum class Socket { Missing, Own, OfAnotherUser, RegularFile } socket;
    // Expected result of the folder check and the socket check together.
    bool trusted;
};

// gtest prints a parameter through this overload, so a failing case shows its name instead of raw
// struct bytes.
void PrintTo(const OwnerCase &c, std::ostream *os)
{
    *os << c.name;
}

class SocketOwners : public ::testing::TestWithParam<OwnerCase>
{
protected:
    // Leaves a Unix socket file at `path` by binding it. Returns false if the socket cannot be
    // made, the encoded path does not fit sun_path, or bind fails.
    static bool bindSocket(const QString &path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The >= keeps one byte free, and the zero-filled address then keeps the path terminated
        // after memcpy.
        if (size_t(name.size()) >= sizeof address.sun_path) {
            ::close(fd);
            return false;
        }
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);   // the socket file stays
        return bound;
    }
};

TEST_P(SocketOwners, OnlyThisUsersFolderAndSocketAreTrusted)
{
    const OwnerCase &c = GetParam();
    // Handing the folder or socket to the other id needs chown, which only root can do, so such
    // cases are skipped for other users.
    const bool needsRoot = c.folderOfAnotherUser || c.socket == OwnerCase::Socket::OfAnotherUser;
    if (needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkdir(real));
    QString folder = real;
    // The link leads to the real, otherwise acceptable folder, so only the link itself can make
    // the check refuse.
    if (c.folderIsALink) {
        folder = dir.filePath(QStringLiteral("link"));
        ASSERT_TRUE(QFile::link(real, folder));
    }
    // The socket is always made in the real folder, but the checks reach it through `folder`,
    // which may be the link.
    const QString socket = real + QStringLiteral("/zahlora-0123456789abcdef");
    switch (c.socket) {
    case OwnerCase::Socket::Missing:
        break;
    case OwnerCase::Socket::Own:
    case OwnerCase::Socket::OfAnotherUser:
        ASSERT_TRUE(bindSocket(socket));
        if (c.socket == OwnerCase::Socket::OfAnotherUser) {
            // lchown changes the owner of the socket file itself.
            ASSERT_EQ(::lchown(QFile::encodeName(socket).constData(), nobody, nobody), 0);
        }
        break;
    case OwnerCase::Socket::RegularFile: {
        QFile file(socket);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        break;
    }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), c.folderMode), 0);
    if (c.folderOfAnotherUser) {
        ASSERT_EQ(::chown(QFile::encodeName(real).constData(), nobody, nobody), 0);
    }

    QString why;
    // The folder check runs first. A refusal there stops the && before the socket check, so `why`
    // holds that first reason.
    const bool trusted = localpeer::isTrustedFolder(folder, &why)
                         && localpeer::isOwnSocketOrMissing(folder + QStringLiteral("/zahlora-0123456789abcdef"), &why);
    EXPECT_EQ(trusted, c.trusted) << why.toStdString();
    // An accepted path leaves `why` empty, and every refusal must fill it.
    EXPECT_EQ(why.isEmpty(), c.trusted) << "a refusal says why";
}

using S = OwnerCase::Socket;
// Accepted in these cases: this user's real directory that group and others cannot write, 0755
// included, holding no socket or this user's socket. Refused: group or world write, a foreign
// owner, a symbolic link, a foreign socket, and a plain file in the socket's place.
INSTANTIATE_TEST_SUITE_P(
    Owners, SocketOwners,
    ::testing::Values(OwnerCase{"OwnPrivateFolderNoSocketYet", 0700, false, false, S::Missing, true},
                      OwnerCase{"OwnPrivateFolderOwnSocket", 0700, false, false, S::Own, true},
                      OwnerCase{"OwnFolderOthersMayRead", 0755, false, false, S::Own, true},
                      OwnerCase{"FolderOthersMayWriteInto", 0777, false, false, S::Own, false},
                      OwnerCase{"FolderTheGroupMayWriteInto", 0770, false, false, S::Missing, false},
                      OwnerCase{"FolderOfAnotherUser", 0700, true, false, S::Missing, false},
                      OwnerCase{"FolderIsASymbolicLink", 0700, false, true, S::Missing, false},
                      OwnerCase{"SocketOfAnotherUser", 0700, false, false, S::OfAnotherUser, false},
                      OwnerCase{"ARegularFileInsteadOfTheSocket", 0700, false, false, S::RegularFile, false}),
    [](const ::testing::TestParamInfo<OwnerCase> &info) { return std::string(info.param.name); });

// A folder made for the socket is this user's alone; one another user made first is refused.
TEST(PrivateFolder, IsMadeForThisUserAloneAndAnotherUsersIsRefused)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("zahlora-0"));
    QString why;
    // makePrivateFolder creates the folder with mode 0700.
    ASSERT_TRUE(localpeer::makePrivateFolder(folder, &why)) << why.toStdString();
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(localpeer::makePrivateFolder(folder, &why)) << "an existing private folder is fine";

    // Widened to 0755, the same folder is refused, although the trust check in the cases above
    // accepts 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_FALSE(localpeer::makePrivateFolder(folder, &why)) << "others may enter it";
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
        // A 0700 folder owned by another user is refused, and the reason names its owner.
        EXPECT_FALSE(localpeer::makePrivateFolder(folder, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("belongs to user"))) << why.toStdString();
    }
}

TEST(PeerUser, IsThisUserAtTheOtherEndOfASocketPair)
{
    int fds[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // Both ends of a socketpair belong to this process, so the peer's user equals the current
    // user.
    EXPECT_EQ(localpeer::peerUser(fds[0]), localpeer::currentUser());
    ::close(fds[0]);
    ::close(fds[1]);
    // An invalid descriptor yields no user.
    EXPECT_FALSE(localpeer::peerUser(-1).has_value());
}

} // namespace

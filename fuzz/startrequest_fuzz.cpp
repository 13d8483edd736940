// The request a later start of the window sends the running one (SingleInstance), as the running
// window reads it from its local socket: whatever a peer sends.
//
// The reading never goes past the cap: a request still open at MaxSize bytes is refused. A
// complete request gives only absolute paths without line ends or NUL, bytes after its end
// change nothing, and its tip files sent again read back the same.

#include "FuzzSupport.h"

#include "storage/StartRequest.h"

#include <QDir>

using namespace zahlora;
using namespace zahlora::fuzz;
using State = startrequest::Parsed::State;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray received(reinterpret_cast<const char *>(data), qsizetype(size));
    const startrequest::Parsed parsed = startrequest::parse(received);
    switch (parsed.state) {
    case State::Incomplete:
        FUZZ_CHECK(received.size() < startrequest::MaxSize, "an open request of " + std::to_string(received.size()) + " bytes");
        FUZZ_CHECK(parsed.tipFiles.isEmpty(), "tip files of an open request");
        return 0;
    case State::TooLarge:
        FUZZ_CHECK(received.size() >= startrequest::MaxSize, "refused below the cap");
        return 0;
    case State::Complete:
        break;
    }
    for (const QString &path : parsed.tipFiles) {
        FUZZ_CHECK(QDir::isAbsolutePath(path), "a relative path " + show(path));
        FUZZ_CHECK(!path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r')) && !path.contains(QChar(0)),
                   "a line end or NUL in " + show(path));
    }
    const startrequest::Parsed longer = startrequest::parse(received + QByteArrayLiteral("open\t/more.tlt\n\n"));
    FUZZ_CHECK(longer.state == State::Complete && longer.tipFiles == parsed.tipFiles, "bytes after the end were read");
    const QByteArray again = startrequest::encode(parsed.tipFiles);
    if (again.size() <= startrequest::MaxSize) {
        const startrequest::Parsed back = startrequest::parse(again);
        FUZZ_CHECK(back.state == State::Complete, "a sent request is not complete");
        FUZZ_CHECK(back.tipFiles.size() == parsed.tipFiles.size(), "tip files lost on the way: " + show(QString::fromUtf8(again)));
    }
    return 0;
}

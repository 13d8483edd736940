// The HTTP client's reader of answers over raw bytes from a site: the first byte says how the
// bytes are cut and whether the connection closes after them. Whatever comes, the reader ends
// in a whole answer or a failure with its reason, keeps within its limits, and reads the same
// bytes the same way however they are cut.

#include "FuzzSupport.h"

#include "AnswerReader.h"

using namespace zahlora;
using namespace zahlora::fuzz;
using net::AnswerReader;

namespace {

AnswerReader read(const QByteArray &bytes, qsizetype piece, bool close, const AnswerReader::Limits &limits)
{
    AnswerReader reader(limits);
    for (qsizetype pos = 0; pos < bytes.size() && reader.state() == AnswerReader::State::Reading; pos += piece)
        reader.feed(QByteArrayView(bytes).sliced(pos, qMin(piece, bytes.size() - pos)));
    if (close)
        reader.closed();
    return reader;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const qsizetype pieces[] = {1, 3, 64, 1 << 20};
    const qsizetype piece = pieces[data[0] & 3];
    const bool close = (data[0] & 4) != 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // Small limits, so that the fuzzer reaches them.
    const AnswerReader::Limits limits{2048, 16 * 1024};

    const AnswerReader cut = read(bytes, piece, close, limits);
    const AnswerReader whole = read(bytes, bytes.size() + 1, close, limits);
    FUZZ_CHECK(cut.state() == whole.state(), "the bytes read differently when cut into pieces");
    switch (whole.state()) {
    case AnswerReader::State::Done:
        FUZZ_CHECK(whole.status() >= 200 && whole.status() <= 599, "a whole answer with status " + std::to_string(whole.status()));
        FUZZ_CHECK(whole.body().size() <= limits.body, "a body beyond the limit");
        FUZZ_CHECK(cut.body() == whole.body() && cut.status() == whole.status(), "a different answer when cut into pieces");
        break;
    case AnswerReader::State::Failed:
        FUZZ_CHECK(!whole.error().isEmpty(), "a failure without its reason");
        FUZZ_CHECK(whole.body().isEmpty(), "a failure keeps a body");
        FUZZ_CHECK(cut.failure() == whole.failure(), "a different failure when cut into pieces");
        break;
    case AnswerReader::State::Reading:
        FUZZ_CHECK(!close, "still reading after the connection closed");
        break;
    }
    return 0;
}

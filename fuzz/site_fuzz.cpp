// zahlora-site's request handling over raw bytes: the bytes of one connection, cut into pieces
// as the first byte says, go through a session with the site's own routes over a small draws
// file; the peer takes the answers as they come, or never. Whatever comes, the session holds no
// more input than one request head and no more output than its limit and one answer, answers
// only with whole HTTP/1.1 answers (each read back whole by the client's reader), one per
// request it logs, and takes nothing more once it has decided to close.

#include "FuzzSupport.h"

#include "AnswerReader.h"
#include "HttpWire.h"
#include "SiteServer.h"
#include "SiteSession.h"

#include <QDir>

using namespace zahlora;
using namespace zahlora::fuzz;

namespace {

SiteServer &site()
{
    static SiteServer *server = [] {
        const QString path = scratchPath(QStringLiteral("site-draws.csv"));
        writeFile(path, "date,n1,n2,n3,n4,n5,n6,s1,s2\n2010-03-06,1,2,3,4,5,6,7,8\n2010-03-13,9,10,11,12,13,14,1,2\n");
        // A click script larger than the session's output limit: its answer is sent from the
        // file a piece at a time.
        const QString scripts = scratchPath(QStringLiteral("site-scripts"));
        QDir().mkpath(scripts);
        writeFile(scripts + QStringLiteral("/big"), QByteArray(300 * 1024, 'k'));
        SiteOptions options;
        options.drawsPath = path;
        options.scriptsDir = scripts;
        auto *s = new SiteServer(options);
        QString error;
        if (!s->loadDraws(&error))
            fail(__FILE__, __LINE__, "the fuzz site cannot read its draws: " + show(error));
        s->setOwnAddress(QStringLiteral("http://127.0.0.1:8045/"));
        return s;
    }();
    return *server;
}

// The answers in `out`, one per log entry: each a whole answer that the client reads back.
void checkAnswers(const QByteArray &out, const QList<SiteSession::LogEntry> &log)
{
    qsizetype pos = 0;
    for (const SiteSession::LogEntry &entry : log) {
        const QByteArray status = "HTTP/1.1 " + QByteArray::number(entry.status) + ' ';
        FUZZ_CHECK(out.mid(pos, status.size()) == status, "an answer does not begin with its status line: " + show(out.mid(pos, 80)));
        const qsizetype end = net::wire::headEnd(out, pos);
        FUZZ_CHECK(end > pos, "an answer without the end of its head");
        net::wire::Fields fields;
        QByteArray why;
        const net::wire::SplitHead split = net::wire::splitHead(QByteArrayView(out).sliced(pos, end - pos));
        FUZZ_CHECK(net::wire::parseFields(split.fieldLines, &fields, &why), "a broken answer head: " + show(why));
        const bool bodyless = entry.status == 204 || entry.status == 304;
        const qint64 length = bodyless ? 0 : net::wire::contentLength(fields).value_or(-1);
        FUZZ_CHECK(bodyless || length == entry.bodyBytes, "Content-Length is not the body's length");
        const qint64 sent = entry.method == "HEAD" ? 0 : length;
        FUZZ_CHECK(end + sent <= out.size(), "an answer is cut short");
        if (entry.method != "HEAD" && !bodyless) {
            net::AnswerReader reader;
            reader.feed(QByteArrayView(out).sliced(pos, end + sent - pos));
            FUZZ_CHECK(reader.state() == net::AnswerReader::State::Done && reader.body().size() == length,
                       "the client does not read the answer back whole: " + show(reader.error()));
        }
        pos = end + sent;
    }
    FUZZ_CHECK(pos == out.size(), "bytes that belong to no logged answer");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const qsizetype pieces[] = {1, 7, 64, 4096};
    const qsizetype piece = pieces[data[0] & 3];
    const bool peerReads = (data[0] & 4) == 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QList<SiteSession::LogEntry> log;
    const SiteLimits limits;
    SiteSession session([](const SiteRequest &request) { return site().respond(request); }, limits,
                        [&log](const SiteSession::LogEntry &entry) { log << entry; });
    // Nothing the site answers with is near this size; the bound is what matters.
    const qsizetype maxAnswer = 512 * 1024;
    QByteArray out;
    for (qsizetype pos = 0; pos < input.size();) {
        const qsizetype room = session.room();
        if (room <= 0) {
            if (!peerReads || session.closing())
                break;
            out += session.takeOutput(session.pendingOutput());
            session.pump();
            FUZZ_CHECK(session.room() > 0 || session.closing(), "the session takes nothing although its answers were taken");
            continue;
        }
        const qsizetype n = qMin(qMin(room, piece), input.size() - pos);
        const bool wasClosing = session.closing();
        const qsizetype before = session.pendingOutput();
        session.receive(QByteArrayView(input).sliced(pos, n));
        pos += n;
        FUZZ_CHECK(!wasClosing || session.pendingOutput() == before, "an answer after the connection was to close");
        FUZZ_CHECK(session.bufferedInput() <= limits.head + 1, "more input held than one request head");
        FUZZ_CHECK(session.pendingOutput() <= limits.output + maxAnswer, "more output held than the limit and one answer");
        FUZZ_CHECK(session.heldOutput() <= session.pendingOutput(), "more output in memory than there is to send");
        if (peerReads)
            out += session.takeOutput(session.pendingOutput());
    }
    out += session.takeOutput(session.pendingOutput());
    checkAnswers(out, log);
    return 0;
}

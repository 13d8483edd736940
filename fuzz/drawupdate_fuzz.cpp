// The site's answer to a draw-update request: the first byte chooses the status code, the rest
// is the body. A 200 answer of at most DrawUpdate::MaxAnswerSize bytes stores its draw lines up to
// the first malformed one with the date asked for, appended to the draw file; identical lines
// are one draw, and a second different draw makes the answer malformed: nothing of it is stored.
// So one answer never stores two different draws for one date. Any other answer leaves the file
// as it was; a refusal of the date (4xx but 408 and 429) lets the update go on, and so does 500,
// every other answer ends it. Every line that is read as a draw holds eight different numbers
// 1..45, and the line the site would write for it reads back as the same draw.

#include "FuzzSupport.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "history/DrawLine.h"
#include "history/DrawUpdate.h"

#include <QDate>

#include <set>

using namespace zahlora;
using namespace zahlora::fuzz;

namespace {

const QDate newestStored(2025, 1, 4);

QByteArray startFile()
{
    DrawRecord r;
    r.date = drawdate::fromDate(newestStored);
    r.numbers = {3, 11, 19, 27, 35, 43, 8, 16};
    return r.encode();
}

void checkLine(const QString &line, const drawline::ParsedLine &parsed)
{
    using Kind = drawline::ParsedLine::Kind;
    if (parsed.kind == Kind::Malformed) {
        FUZZ_CHECK(!parsed.reason.isEmpty(), "a malformed line without a reason: " + show(line));
        return;
    }
    if (parsed.kind == Kind::Blank) {
        FUZZ_CHECK(line.trimmed().isEmpty(), "a line with text read as blank: " + show(line));
        return;
    }
    const DrawRecord &r = parsed.record;
    std::set<int> main;
    for (int i = 0; i < 8; ++i)
        FUZZ_CHECK(r.numbers[size_t(i)] >= 1 && r.numbers[size_t(i)] <= 45, "a number outside 1..45: " + show(r));
    for (int i = 0; i < 6; ++i)
        main.insert(r.numbers[size_t(i)]);
    FUZZ_CHECK(main.size() == 6, "a main number twice: " + show(r));
    main.insert(r.numbers[6]);
    main.insert(r.numbers[7]);
    FUZZ_CHECK(main.size() == 8, "a supplementary number twice or equal to a main number: " + show(r));
    for (quint8 d : r.super66)
        FUZZ_CHECK(d <= 9, "a digit above 9: " + show(r));

    const auto again = drawline::parse(QString::fromUtf8(drawline::format(r)));
    FUZZ_CHECK(again.kind == Kind::Draw && again.record == r, "the written line reads back different: " + show(r));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int statuses[] = {200, 200, 200, 200, 500, 404, 302, 0, 429, 503, 410, 408};
    ServerAnswer answer;
    answer.status = statuses[data[0] % std::size(statuses)];
    answer.reason = QStringLiteral("Fuzzed");
    answer.body = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QString path = scratchPath(QStringLiteral("update.dat"));
    const QByteArray before = startFile();
    FUZZ_CHECK(writeFile(path, before), "cannot write the scratch draw file");

    const QDate today = newestStored.addDays(10);
    DrawUpdate update(path, today, newestStored, DrawUpdate::Origin::OnDemand);
    FUZZ_CHECK(update.begin(), "the update does not begin: " + show(update.errorString()));
    const auto date = update.nextRequest();
    FUZZ_CHECK(date.has_value() && *date > newestStored && *date <= today, "no date to ask for");

    // What the answer should store: the one draw up to the first malformed line, none when a
    // second different draw comes first.
    QVector<DrawRecord> expected;
    bool malformed = false;
    for (const QString &line : drawline::splitBody(answer.body)) {
        const auto parsed = drawline::parse(line);
        checkLine(line, parsed);
        if (parsed.kind == drawline::ParsedLine::Kind::Malformed) {
            malformed = true;
            break;
        }
        if (parsed.kind == drawline::ParsedLine::Kind::Draw) {
            DrawRecord r = parsed.record;
            r.date = drawdate::fromDate(*date);
            if (!expected.isEmpty() && expected.first() != r) {
                malformed = true;
                expected.clear();
                break;
            }
            if (expected.isEmpty())
                expected.append(r);
        }
    }

    const UpdateStep step = update.takeAnswer(answer);
    const QByteArray after = readFile(path);
    if (answer.status != 200) {
        FUZZ_CHECK(step.stored.isEmpty() && after == before, "an answer other than 200 stored something");
        const bool refusal = answer.status >= 400 && answer.status < 500 && answer.status != 408 && answer.status != 429;
        FUZZ_CHECK(step.ends == !(answer.status == 500 || refusal),
                   "only \"noch nicht da\" and a refusal of the date let the update go on");
        return 0;
    }
    if (answer.body.size() > DrawUpdate::MaxAnswerSize) {
        FUZZ_CHECK(step.kind == UpdateStep::Kind::Refused && step.ends, "an answer beyond the limit not refused");
        FUZZ_CHECK(step.stored.isEmpty() && after == before, "an answer beyond the limit stored something");
        return 0;
    }
    FUZZ_CHECK(step.stored == expected, "the stored draws are not the lines read");
    // Whatever the lines: the answer adds at most one draw for the date.
    const QVector<DrawRecord> added = DrawFile::decodeDraws(after.mid(before.size()));
    for (const DrawRecord &r : added)
        FUZZ_CHECK(r == added.first(), "one answer stored two different draws for one date: " + show(r));
    FUZZ_CHECK(step.stored.size() <= 1, "one answer stored more than one draw for one date");
    FUZZ_CHECK(after == before + bytesOf(expected), "the draw file is not the old file plus the stored draws");
    FUZZ_CHECK(malformed == (step.kind == UpdateStep::Kind::Malformed), "a malformed line not reported");
    FUZZ_CHECK(!malformed || step.ends, "the update goes on after a malformed line");
    return 0;
}

// The site's answer to a draw-update request: the first byte chooses the status code, the rest
// is the body. A 200 answer of at most DrawUpdate::MaxAnswerSize bytes stores its draw lines up to
// the first malformed one, each with the date asked for and each different draw once, appended
// to the draw file; any other answer leaves the file as it was, and every answer but 200 and 500
// ends the update. Every line that is read as a draw holds eight different numbers 1..45, and the
// line the site would write for it reads back as the same draw.

#include "FuzzSupport.h"

#include "history/DrawDate.h"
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
    static const int statuses[] = {200, 200, 200, 200, 500, 404, 302, 0};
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

    // What the answer should store: the draws up to the first malformed line.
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
            if (!expected.contains(r))
                expected.append(r);
        }
    }

    const UpdateStep step = update.takeAnswer(answer);
    const QByteArray after = readFile(path);
    if (answer.status != 200) {
        FUZZ_CHECK(step.stored.isEmpty() && after == before, "an answer other than 200 stored something");
        FUZZ_CHECK(step.ends == (answer.status != 500), "only \"noch nicht da\" lets the update go on");
        return 0;
    }
    if (answer.body.size() > DrawUpdate::MaxAnswerSize) {
        FUZZ_CHECK(step.kind == UpdateStep::Kind::Refused && step.ends, "an answer beyond the limit not refused");
        FUZZ_CHECK(step.stored.isEmpty() && after == before, "an answer beyond the limit stored something");
        return 0;
    }
    FUZZ_CHECK(step.stored == expected, "the stored draws are not the lines read");
    FUZZ_CHECK(after == before + bytesOf(expected), "the draw file is not the old file plus the stored draws");
    FUZZ_CHECK(malformed == (step.kind == UpdateStep::Kind::Malformed), "a malformed line not reported");
    FUZZ_CHECK(!malformed || step.ends, "the update goes on after a malformed line");
    return 0;
}

// The draw file through every reader: the file operations (with appending and the conversion
// of the older 16-byte file), the analyses' reader and the walks of the backtest and the replay,
// navigation, every statistic, the evaluation of a sheet, the tip search and the CSV export;
// and the rewrites of deletion and entry.
//
// The input's head is the draw file; its tail (taken from the end) steers the window, the
// weekday boxes, the positions and the sheet, so the draw files of the seed corpus stay whole.
//
// A record that is not a draw (DrawRecord::problem()) is skipped by every reader and counted;
// the statistics, the navigation, the search, the analyses and the export see the draws only.
// A rewrite changes only the records of its date: every record of another date, a damaged one
// too, survives byte for byte, and so does a trailing fragment.

#include "FuzzSupport.h"

#include "analysis/Backtest.h"
#include "analysis/Replay.h"
#include "history/CurrentDraw.h"
#include "history/DrawCsv.h"
#include "history/DrawDate.h"
#include "history/DrawEntry.h"
#include "history/DrawFile.h"
#include "history/HistoryCheck.h"
#include "sheet/Evaluation.h"
#include "statistics/GrowingWindow.h"
#include "statistics/Statistics.h"
#include "statistics/TipSearch.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace zahlora;
using namespace zahlora::fuzz;

namespace {

struct Steering
{
    DrawWindow window;
    TipSheet sheet;
    int threshold = 6;
    std::array<int, 4> positions{};
};

double dayFrom(FuzzedDataProvider &fdp, const QVector<DrawRecord> &records)
{
    if (!records.isEmpty() && fdp.ConsumeBool())
        return records[fdp.ConsumeIntegralInRange<qsizetype>(0, records.size() - 1)].date;
    return fdp.ConsumeIntegralInRange<int>(29000, 48000);   // 1979 .. 2031
}

// The records that are draws, as every reader gives them.
QVector<DrawRecord> drawsOf(const QVector<DrawRecord> &records)
{
    QVector<DrawRecord> draws;
    for (const DrawRecord &r : records)
        if (r.isDraw())
            draws.append(r);
    return draws;
}

void checkFileReads(const QByteArray &bytes, const QVector<DrawRecord> &records, const QVector<DrawRecord> &draws,
                    const Steering &s)
{
    const QString path = scratchPath(QStringLiteral("ZahlenAU.dat"));
    FUZZ_CHECK(writeFile(path, bytes), "cannot write the scratch draw file");
    DrawFile file(path);
    const auto all = file.readAll();
    FUZZ_CHECK(all.has_value(), file.errorString().toStdString());
    FUZZ_CHECK(file.recordCount() == bytes.size() / DrawRecord::Size, "record count");
    FUZZ_CHECK(all->size() + file.skippedRecords() == records.size(), "draws and skipped records do not add up");
    FUZZ_CHECK(file.skippedRecords() == records.size() - draws.size(), "skipped records");
    // Every draw holds exactly its bytes (the reserved bytes are written as 0), in file order.
    FUZZ_CHECK(bytesOf(*all) == bytesOf(draws), "readAll differs from the draws' bytes");
    qsizetype next = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!records[i].isDraw())
            continue;
        QByteArray expected = bytes.mid(i * DrawRecord::Size, DrawRecord::Size);
        expected[22] = expected[23] = 0;
        FUZZ_CHECK((*all)[next++].encode() == expected, "record " + std::to_string(i) + " does not encode to its bytes");
    }
    for (const DrawRecord &r : *all)
        FUZZ_CHECK(r.isDraw(), "readAll gave a record that is no draw: " + show(r));
    for (int position : s.positions) {
        qint64 actual = -7;
        const auto one = file.readAt(position, &actual);
        if (all->isEmpty()) {
            FUZZ_CHECK(!one.has_value(), "readAt on an empty file");
            continue;
        }
        FUZZ_CHECK(one.has_value(), file.errorString().toStdString());
        const qint64 expected = std::clamp<qint64>(position, 0, all->size() - 1);
        FUZZ_CHECK(actual == expected, "readAt index");
        FUZZ_CHECK(one->encode() == (*all)[expected].encode(), "readAt record");
    }

    // Appending starts on a record boundary: the whole records stay byte for byte, the
    // fragment goes; what is read back is the draws before and the draws among the added.
    const QVector<DrawRecord> added = records.mid(0, 2);
    FUZZ_CHECK(file.append(added), file.errorString().toStdString());
    const qsizetype whole = bytes.size() / DrawRecord::Size * DrawRecord::Size;
    FUZZ_CHECK(readFile(path) == bytes.left(whole) + bytesOf(added), "append changed the bytes of the file");
    const auto appended = file.readAll();
    FUZZ_CHECK(appended && bytesOf(*appended) == bytesOf(*all + drawsOf(added)), "append lost or changed records");

    // The same bytes as an older 16-byte "Zahlen.dat" convert record by record.
    const QString home = scratchPath(QStringLiteral("legacy"));
    QDir(home).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(home) && writeFile(QDir(home).filePath(DrawFile::legacyFileName()), bytes), "legacy file");
    QString error;
    FUZZ_CHECK(DrawFile::convertLegacy(home, &error) == DrawFile::Conversion::Converted, error.toStdString());
    DrawFile converted(QDir(home).filePath(DrawFile::defaultFileName()));
    const auto fromLegacy = converted.readAll();
    QVector<DrawRecord> legacy;
    for (qsizetype at = 0; at + DrawRecord::LegacySize <= bytes.size(); at += DrawRecord::LegacySize)
        legacy.append(DrawRecord::decodeLegacy(bytes.constData() + at));
    FUZZ_CHECK(converted.recordCount() == legacy.size(), "converted record count");
    FUZZ_CHECK(fromLegacy && bytesOf(*fromLegacy) == bytesOf(drawsOf(legacy)), "converted draws");
    FUZZ_CHECK(converted.skippedRecords() == legacy.size() - drawsOf(legacy).size(), "converted records skipped");
    FUZZ_CHECK(DrawFile::convertLegacy(home) == DrawFile::Conversion::NotNeeded, "converted twice");
}

// The analyses read the file through the checked reader: the draws, the skipped records and the
// fingerprint of the bytes read.
void checkAnalysesReader(const QByteArray &bytes, const QVector<DrawRecord> &records, const QVector<DrawRecord> &draws)
{
    const QString path = scratchPath(QStringLiteral("ZahlenAU.dat"));
    FUZZ_CHECK(writeFile(path, bytes), "cannot write the scratch draw file");
    QString error;
    const auto loaded = analysis::loadDrawFile(path, &error);
    FUZZ_CHECK(loaded.has_value(), error.toStdString());
    FUZZ_CHECK(bytesOf(loaded->records) == bytesOf(draws), "the analyses read other draws than every reader");
    FUZZ_CHECK(loaded->skipped == records.size() - draws.size(), "the analyses' reader skipped other records");
    FUZZ_CHECK(loaded->fingerprint == analysis::fingerprint(bytes), "the fingerprint is not that of the bytes read");
}

// However the draws lie (out of order, repeated dates), the backtest's and the replay's walks over
// the dates end, within one round per draw (and one more for the backtest), and run the rounds
// they planned.
void checkAnalysisWalks(const QVector<DrawRecord> &draws, const Steering &s)
{
    if (draws.isEmpty())
        return;
    const QDate chosen = drawdate::toDate(s.window.to);
    const QDate windowStart = drawdate::toDate(s.window.from);
    if (!chosen.isValid() || !windowStart.isValid())
        return;
    analysis::BacktestInput backtest;
    backtest.records = draws;
    backtest.chosenDate = chosen;
    backtest.windowStart = windowStart;
    backtest.days = s.window.days;
    backtest.today = chosen.addDays(s.positions[1] % 3);
    // The walk is what is checked: a computation that keeps the sheet as it is.
    backtest.compute = [](const ComputationInput &in, const ComputationHooks &) {
        ComputationResult r;
        r.sheet = in.sheet;
        r.random = in.random;
        r.parameters = in.parameters;
        r.endDate = in.endDate;
        return r;
    };
    const analysis::BacktestResult b = analysis::runBacktest(backtest);
    FUZZ_CHECK(b.outcome == analysis::BacktestResult::Outcome::Finished, "the backtest did not finish: " + show(b.error));
    FUZZ_CHECK(b.rounds <= draws.size() + 1, "the backtest made more rounds than there are draws");
    FUZZ_CHECK(b.rounds == b.roundsExpected, "the backtest made other rounds than it planned");
    FUZZ_CHECK(analysis::backtestRounds(draws, chosen, s.window.days, backtest.today) == b.rounds, "the planned rounds differ");

    analysis::ReplayInput replay;
    replay.records = draws;
    replay.chosenDate = chosen;
    replay.windowStart = windowStart;
    replay.days = s.window.days;
    const analysis::ReplayResult r = analysis::runReplay(replay);
    FUZZ_CHECK(r.outcome == analysis::ReplayResult::Outcome::Finished, "the replay did not finish: " + show(r.error));
    FUZZ_CHECK(r.rounds <= draws.size(), "the replay made more rounds than there are draws");
    FUZZ_CHECK(r.rounds == r.roundsExpected, "the replay made other rounds than it planned");
}

// The whole records of draw-file bytes, each as its bytes.
QVector<QByteArray> wholeRecords(const QByteArray &bytes)
{
    QVector<QByteArray> out;
    for (qsizetype at = 0; at + DrawRecord::Size <= bytes.size(); at += DrawRecord::Size)
        out.append(bytes.mid(at, DrawRecord::Size));
    return out;
}

double dateOf(const QByteArray &record)
{
    return DrawRecord::decode(record.constData()).date;
}

// Deletion and entry on the file's bytes, and the same through the draw file.
void checkRewrites(const QByteArray &bytes, const QVector<DrawRecord> &records, const Steering &s)
{
    const QVector<QByteArray> before = wholeRecords(bytes);
    const QByteArray fragment = bytes.mid(before.size() * DrawRecord::Size);
    // A date that has records when there are any, else the steering's.
    QDate date = drawdate::toDate(s.window.from);
    if (!records.isEmpty()) {
        const QDate held = drawdate::toDate(records[qBound(0, s.positions[2], int(records.size()) - 1)].date);
        if (held.isValid() && drawdate::isDrawDate(drawdate::fromDate(held)))
            date = held;
    }
    if (!date.isValid() || !drawdate::isDrawDate(drawdate::fromDate(date)))
        return;
    const double day = drawdate::fromDate(date);

    // Deletion: the records of the date go, every other record stays in its order, byte for byte.
    const drawentry::RemovedBytes removed = drawentry::removeDate(bytes, date);
    QVector<QByteArray> others;
    for (const QByteArray &r : before)
        if (dateOf(r) != day)
            others.append(r);
    FUZZ_CHECK(wholeRecords(removed.bytes) == others, "deletion changed a record of another date");
    FUZZ_CHECK(removed.bytes.endsWith(fragment), "deletion lost the trailing fragment");
    FUZZ_CHECK(removed.removed == before.size() - others.size(), "deletion counted other records than it removed");

    // Entry: the new draw is the one record of its date; every other record stays in its order,
    // byte for byte, but a merge drops the Wednesdays before 4 June 1986.
    DrawRecord entered;
    entered.date = day;
    for (int i = 0; i < 8; ++i)
        entered.numbers[size_t(i)] = quint8(1 + (i * 7 + s.positions[3] + 100) % 45);
    std::sort(entered.numbers.begin(), entered.numbers.begin() + 6);
    const drawentry::MergedBytes merged = drawentry::mergeInto(bytes, entered);
    const QVector<QByteArray> after = wholeRecords(merged.bytes);
    FUZZ_CHECK(std::count(after.begin(), after.end(), entered.encode()) == 1, "the entered draw is not in the file once");
    for (const QByteArray &r : after)
        FUZZ_CHECK(dateOf(r) != day || r == entered.encode(), "another record of the entered date stayed");
    QVector<QByteArray> kept;
    bool replaced = false;
    for (const QByteArray &r : before) {
        const double d = dateOf(r);
        if (d == day) {
            replaced = true;
            continue;
        }
        if (merged.placement != drawentry::Placement::Appended && d < drawdate::fromDate(QDate(1986, 6, 4))
            && drawdate::weekdayNumber(d) == 4)
            continue;
        kept.append(r);
    }
    QVector<QByteArray> withoutEntered = after;
    withoutEntered.removeOne(entered.encode());
    if (merged.placement == drawentry::Placement::Appended) {
        FUZZ_CHECK(merged.bytes == bytes.left(before.size() * DrawRecord::Size) + entered.encode(), "the append changed the file");
    } else {
        FUZZ_CHECK(withoutEntered == kept, "the merged entry changed a record of another date");
        FUZZ_CHECK(merged.bytes.endsWith(fragment), "the merged entry lost the trailing fragment");
        FUZZ_CHECK((merged.placement == drawentry::Placement::Replaced) == replaced, "replaced or inserted");
    }

    // The same through the draw file: one read, the change, one write.
    const QString path = scratchPath(QStringLiteral("rewrite.dat"));
    FUZZ_CHECK(writeFile(path, bytes), "cannot write the scratch draw file");
    int count = -1;
    QString error;
    FUZZ_CHECK(drawentry::deleteDate(path, date, &count, &error), error.toStdString());
    FUZZ_CHECK(count == removed.removed && readFile(path) == (count > 0 ? removed.bytes : bytes), "deleteDate wrote other bytes");
    FUZZ_CHECK(writeFile(path, bytes), "cannot write the scratch draw file");
    drawentry::Placement placement{};
    FUZZ_CHECK(drawentry::enter(path, entered, &placement, &error), error.toStdString());
    FUZZ_CHECK(placement == merged.placement && readFile(path) == merged.bytes, "enter wrote other bytes");
}

void checkNavigation(const QVector<DrawRecord> &records, const Steering &s)
{
    const int count = static_cast<int>(records.size());
    const int at = navigation::indexForDate(records, drawdate::toDate(s.window.to));
    FUZZ_CHECK((count == 0) == (at < 0), "indexForDate on an empty history");
    if (count == 0)
        return;
    FUZZ_CHECK(at < count, "indexForDate out of range");
    for (int position : s.positions) {
        const int p = qBound(0, position, count - 1);
        for (const int next : {navigation::previousIndex(records, p, s.window.days),
                               navigation::nextIndex(records, p, s.window.days)}) {
            FUZZ_CHECK(next >= 0 && next < count, "step out of range");
            FUZZ_CHECK(next == p || !s.window.days.excludesFromNavigation(records[next].date),
                       "a step came to rest on an excluded draw");
        }
    }
    CurrentDraw current;
    current.show(records[at], at, navigation::chosenDateSeparator);
    FUZZ_CHECK(current.zahl == records[at].zahl(), "the current draw's numbers");
}

void checkSeries(statistics::Kind kind, const Series &series, const QVector<DrawRecord> &records, const DrawWindow &window)
{
    using statistics::Kind;
    const std::string name = statistics::kindName(kind).toStdString();
    int inclusive = 0;
    int exclusive = 0;
    qint64 numbersInRange = 0;
    for (const DrawRecord &r : records) {
        if (statistics::usesDraw(r, window, statistics::WindowStart::Inclusive)) {
            ++inclusive;
            for (quint8 n : r.numbers)
                numbersInRange += n >= 1 && n <= 45;
        }
        exclusive += statistics::usesDraw(r, window, statistics::WindowStart::Exclusive);
    }
    double total = 0;
    for (qsizetype i = 0; i < series.points.size(); ++i) {
        const SeriesPoint &p = series.points[i];
        FUZZ_CHECK(std::isfinite(p.y) && p.y >= 0, name + ": bar value");
        FUZZ_CHECK(i == 0 || series.points[i - 1].x < p.x, name + ": bars not in ascending X");
        total += p.y;
    }
    if (!series.left.automatic && !series.points.isEmpty()) {
        FUZZ_CHECK(series.left.minimum <= series.left.maximum, name + ": axis");
        FUZZ_CHECK(series.rangeMinimum() == series.left.minimum, name + ": axis minimum");
    }
    switch (kind) {
    case Kind::Distribution:
        FUZZ_CHECK(series.count() == 45, name + ": bar count");
        FUZZ_CHECK(total == double(numbersInRange), name + ": every number 1..45 of a used draw counts once");
        break;
    case Kind::Overdue:
        FUZZ_CHECK(series.count() == 45, name + ": bar count");
        for (const SeriesPoint &p : series.points)
            FUZZ_CHECK(p.y >= 1 && p.y <= exclusive + 1, name + ": overdue beyond the used draws");
        break;
    case Kind::Pairs:
    case Kind::Triples:
    case Kind::Quads:
        FUZZ_CHECK(series.count() == (kind == Kind::Pairs ? 44 : kind == Kind::Triples ? 43 : 45), name + ": bar count");
        for (const SeriesPoint &p : series.points)
            FUZZ_CHECK(p.y <= exclusive, name + ": a group counted more often than there are draws");
        break;
    case Kind::NumberSums:
        FUZZ_CHECK(total <= exclusive, name + ": more sums than draws");
        for (const SeriesPoint &p : series.points)
            FUZZ_CHECK(p.x >= 0 && p.x <= 279, name + ": sum bar outside 0..279");
        break;
    case Kind::Primes:
    case Kind::Odd:
    case Kind::Even:
        FUZZ_CHECK(series.count() == 7, name + ": bar count");
        FUZZ_CHECK(total == exclusive, name + ": every used draw counts in exactly one bar");
        break;
    }
}

void checkEvaluationAndSearch(const QVector<DrawRecord> &records, const Steering &s)
{
    if (records.isEmpty())
        return;
    const DrawRecord &draw = records[qBound(0, s.positions[0], int(records.size()) - 1)];
    const SheetEvaluation e = komplettcheck(s.sheet, draw.zahl(), true);
    int evaluated = 0;
    int counted = 0;
    int highest = 0;
    for (int r = 0; r < TipSheet::Rows; ++r) {
        std::array<int, 6> numbers{};
        // A row is evaluated when it holds six numbers, none of them twice.
        FUZZ_CHECK(e.rows[r].repeated == s.sheet.repeatedNumber(r), "the number a row holds twice");
        FUZZ_CHECK(e.rows[r].evaluated == (s.sheet.rowNumbers(r, numbers) && e.rows[r].repeated == 0),
                   "which rows are evaluated");
        if (!e.rows[r].evaluated)
            continue;
        ++evaluated;
        FUZZ_CHECK(e.rows[r].comparison.gewinn >= 0 && e.rows[r].comparison.gewinn <= 6, "hits outside 0..6");
        FUZZ_CHECK(std::is_sorted(e.rows[r].sorted.begin(), e.rows[r].sorted.end()), "row not sorted");
        highest = std::max(highest, e.rows[r].comparison.gewinn);
    }
    for (const auto &pair : e.statistik)
        counted += pair[0] + pair[1];
    FUZZ_CHECK(counted == evaluated, "the hit counts do not add up to the evaluated rows");
    FUZZ_CHECK(e.highest == highest, "highest hit count");

    const statistics::TipSearchResult found = statistics::tipSearch(records, s.window, s.sheet, s.threshold);
    int searched = 0;
    int last = -1;
    for (int i = 0; i < records.size(); ++i)
        if (statistics::searchesDraw(records[i], s.window)) {
            ++searched;
            last = i;
        }
    FUZZ_CHECK(found.searchedDraws == searched && found.lastRecordIndex == last, "searched draws");
    for (qsizetype h = 0; h < found.hits.size(); ++h) {
        const statistics::TipSearchHit &hit = found.hits[h];
        FUZZ_CHECK(hit.recordIndex >= 0 && hit.recordIndex < records.size(), "hit outside the records");
        FUZZ_CHECK(statistics::searchesDraw(records[hit.recordIndex], s.window), "hit on a draw not searched");
        FUZZ_CHECK(hit.row >= 0 && hit.row < TipSheet::Rows, "hit row");
        FUZZ_CHECK(hit.comparison.gewinn >= s.threshold, "hit below the threshold");
        FUZZ_CHECK(hit.comparison == statistics::compareRows(s.sheet, records[hit.recordIndex])[hit.row], "hit comparison");
        if (h > 0) {
            const auto &before = found.hits[h - 1];
            FUZZ_CHECK(before.recordIndex < hit.recordIndex || (before.recordIndex == hit.recordIndex && before.row < hit.row),
                       "hits out of order");
        }
        if (h < 16) {
            const auto view = statistics::viewAtHit(records, s.sheet, found, int(h));
            FUZZ_CHECK(view.recordIndex == hit.recordIndex, "the page at a hit shows another draw");
        }
    }
    const auto end = statistics::viewAtEnd(records, s.sheet, found);
    FUZZ_CHECK(end.recordIndex == last, "the page after the search");
}

// The export writes the draws with their day; the import takes them back when there is at least
// one and their days ascend strictly, and refuses the file otherwise (a header alone holds no
// draws). Records that are no draws are never written.
void checkCsvExport(const QVector<DrawRecord> &records, const QVector<DrawRecord> &draws)
{
    const QByteArray csv = drawcsv::write(records);
    FUZZ_CHECK(csv == drawcsv::write(draws), "the CSV export wrote a record that is no draw");
    const drawcsv::ParseResult back = drawcsv::parse(csv);
    QVector<DrawRecord> expected;
    bool ascending = true;
    for (const DrawRecord &r : draws) {
        DrawRecord e = r;
        e.date = drawdate::fromDate(drawdate::toDate(r.date));
        ascending = ascending && (expected.isEmpty() || expected.last().date < e.date);
        expected.append(e);
    }
    if (back.ok()) {
        FUZZ_CHECK(!expected.isEmpty() && ascending, "the CSV of no draws or of draws out of order was read back");
        FUZZ_CHECK(back.records == expected, "the CSV export does not read back as the draws");
    } else {
        FUZZ_CHECK(expected.isEmpty() || !ascending,
                   "the CSV export of draws in order is refused: " + show(back.errors.join(u'\n')));
        if (expected.isEmpty())
            FUZZ_CHECK(back.errors.size() == 1 && back.errors[0].endsWith(QLatin1String("the file holds no draws")),
                       "an export of no draws: " + show(back.errors.join(u'\n')));
    }
}

} // namespace

// The history check of any bytes: the window's words and zahlora-cli's say the same findings,
// one line each, and none is empty.
static void checkHistoryCheck(const QByteArray &bytes)
{
    const historycheck::Report report = historycheck::check(bytes);
    const QStringList english = historycheck::summary(report);
    const QStringList german = historycheck::summary(report, MessageTable(), QLocale(QLocale::German));
    FUZZ_CHECK(english.size() == german.size(), "the two summaries differ in length");
    for (const QString &line : german)
        FUZZ_CHECK(!line.trimmed().isEmpty(), "an empty line in the history check");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The last bytes (a quarter, at most 96) steer; the rest, from the start, is the file.
    Steering s;
    const size_t steeringBytes = std::min<size_t>(size / 4, 96);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size - steeringBytes));
    FuzzedDataProvider steer(data + size - steeringBytes, steeringBytes);
    const QVector<DrawRecord> records = recordsOf(bytes);
    const QVector<DrawRecord> draws = drawsOf(records);

    s.window.from = dayFrom(steer, draws);
    s.window.to = dayFrom(steer, draws);
    s.window.days = {steer.ConsumeBool(), steer.ConsumeBool(), steer.ConsumeBool()};
    s.threshold = steer.ConsumeIntegralInRange<int>(-1, 7);
    for (int &p : s.positions)
        p = steer.ConsumeIntegralInRange<int>(-2, int(draws.size()) + 2);
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (QString &field : s.sheet.fields[r]) {
            const int v = steer.ConsumeIntegralInRange<int>(0, 47);
            field = v == 0 ? QString() : v == 47 ? QStringLiteral("x") : QString::number(v);
        }

    for (const DrawRecord &r : records)
        FUZZ_CHECK(r.isDraw() == r.problem().isEmpty(), "isDraw and problem disagree: " + show(r));
    checkFileReads(bytes, records, draws, s);
    checkAnalysesReader(bytes, records, draws);
    checkAnalysisWalks(draws, s);
    checkRewrites(bytes, records, s);
    checkNavigation(draws, s);
    MessageTable messages;
    for (statistics::Kind kind : statistics::allKinds)
        checkSeries(kind, statistics::compute(kind, draws, s.window, messages), draws, s.window);
    checkSeries(statistics::Kind::Distribution, statistics::distribution(draws, s.window, messages), draws, s.window);
    // A backtest's rounds carry the statistics over while the window's end moves on: each step
    // equals the statistic computed afresh, damaged records and any file order included.
    statistics::GrowingWindowStatistics growing(records, messages);
    DrawWindow step = s.window;
    for (double later : {0.0, 3.0, 0.5, 400.0, -7.0}) {
        step.to += later;
        for (statistics::Kind kind : statistics::allKinds)
            FUZZ_CHECK(growing.compute(kind, step) == statistics::compute(kind, records, step, messages),
                       "a grown statistic differs: " + statistics::kindName(kind).toStdString());
    }
    checkEvaluationAndSearch(draws, s);
    checkCsvExport(records, draws);
    checkHistoryCheck(bytes);
    return 0;
}

// The draw file through every reader: the file operations (with appending and the conversion
// of the older 16-byte file), navigation, every statistic, the evaluation of a sheet, the tip
// search and the CSV export.
//
// The input's head is the draw file; its tail (taken from the end) steers the window, the
// weekday boxes, the positions and the sheet, so the draw files of the seed corpus stay whole.
//
// A record that is not a draw (DrawRecord::problem()) is skipped by every reader and counted;
// the statistics, the navigation, the search and the export see the draws only.

#include "FuzzSupport.h"

#include "history/CurrentDraw.h"
#include "history/DrawCsv.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "sheet/Evaluation.h"
#include "statistics/GrowingWindow.h"
#include "statistics/Statistics.h"
#include "statistics/TipSearch.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>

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
        FUZZ_CHECK(e.rows[r].evaluated == s.sheet.rowNumbers(r, numbers), "which rows are evaluated");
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

    checkFileReads(bytes, records, draws, s);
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
    return 0;
}

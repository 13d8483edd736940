// Results files merged into a stored history ("Ziehungen importieren…", import-csv --merge):
// every draw read is a draw of 6 aus 45 with eight different numbers and a date the file holds
// once; the merge keeps every stored record byte for byte in its order and adds exactly the new
// draws, in date order; a refused file gives no draws; the merge through the draw file keeps the
// old file as the backup and the undo brings it back.

#include "FuzzSupport.h"

#include "history/DrawBackup.h"
#include "history/DrawFile.h"
#include "history/ResultsFile.h"

#include <QDir>
#include <QFile>
#include <QSet>

using namespace zahlora;
using namespace zahlora::fuzz;

namespace {

// The history the file is merged into: three draws, one record that is no draw, and a fragment.
QByteArray storedHistory()
{
    DrawRecord a;
    a.date = 46004;   // 2025-12-13
    a.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    DrawRecord b = a;
    b.date = 46011;   // 2025-12-20
    b.numbers = {5, 12, 19, 22, 30, 45, 41, 2};
    DrawRecord broken = a;
    broken.date = 46013;
    broken.numbers[1] = 1;   // a main number twice
    DrawRecord c = a;
    c.date = 46018;   // 2025-12-27
    c.numbers = {3, 11, 19, 27, 35, 43, 8, 40};
    c.super66 = {1, 2, 3, 4, 5, 6};
    return bytesOf({a, b, broken, c}) + QByteArray("frag");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const resultsfile::Parsed parsed = resultsfile::parse(bytes);

    FUZZ_CHECK(!parsed.refusal || parsed.draws.isEmpty(), "a refused file with draws");
    FUZZ_CHECK(parsed.refusal || !parsed.draws.isEmpty(), "neither draws nor a refusal");
    FUZZ_CHECK(parsed.draws.size() == parsed.lineOfDraw.size(), "a draw without its line");
    QSet<qint64> days;
    for (const DrawRecord &r : parsed.draws) {
        FUZZ_CHECK(r.isDraw(), "a draw read that is no draw: " + show(r));
        QSet<int> numbers;
        for (const quint8 n : r.numbers)
            numbers.insert(n);
        FUZZ_CHECK(numbers.size() == 8, "eight numbers that are not all different: " + show(r));
        FUZZ_CHECK(!days.contains(qint64(r.date)), "a date read twice: " + show(r));
        days.insert(qint64(r.date));
    }
    for (const resultsfile::BadLine &b : parsed.bad)
        FUZZ_CHECK(b.line >= 1 && !b.reason.isEmpty(), "a bad line without its number or reason");

    const QByteArray stored = storedHistory();
    const resultsfile::Plan plan = resultsfile::plan(stored, parsed);
    FUZZ_CHECK(plan.added.size() + plan.equal.size() + plan.differing.size() == parsed.draws.size(),
               "draws lost between the file and the plan");
    for (const bool replace : {false, true}) {
        const QByteArray merged = resultsfile::merged(stored, plan, replace);
        FUZZ_CHECK(merged.size() == stored.size() + plan.added.size() * DrawRecord::Size, "the merge has the wrong size");
        FUZZ_CHECK(merged.endsWith("frag"), "the fragment moved");
        // Without the added draws the stored records remain, in order; kept byte for byte
        // unless replaced.
        const QVector<DrawRecord> all = recordsOf(merged);
        QByteArray rest;
        double previousAdded = 0;
        for (const DrawRecord &r : all) {
            bool isAdded = false;
            for (const DrawRecord &a : plan.added)
                if (a == r && r.date > previousAdded) {
                    isAdded = true;
                    previousAdded = r.date;
                    break;
                }
            if (!isAdded)
                rest += r.encode();
        }
        if (!replace || plan.differing.isEmpty())
            FUZZ_CHECK(rest == stored.left(stored.size() - 4), "a stored record changed or moved");
    }

    // Through the draw file: the backup holds the old file, the undo brings it back.
    if (!parsed.refusal) {
        const QString home = scratchFolder();
        const QString path = QDir(home).filePath(DrawFile::defaultFileName());
        FUZZ_CHECK(writeFile(path, stored), "cannot write the scratch draw file");
        QFile::remove(drawbackup::path(path));
        QString error;
        const auto applied = resultsfile::apply(path, parsed, true, &error);
        FUZZ_CHECK(applied.has_value(), "the merge failed: " + show(error));
        FUZZ_CHECK(readFile(path) == applied->written, "the draw file is not what the merge wrote");
        if (applied->written != stored) {
            FUZZ_CHECK(readFile(drawbackup::path(path)) == stored, "the backup is not the old file");
            FUZZ_CHECK(resultsfile::undo(path, applied->written, &error), "the undo failed: " + show(error));
            FUZZ_CHECK(readFile(path) == stored, "the undo did not bring the old file back");
        }
    }
    return 0;
}

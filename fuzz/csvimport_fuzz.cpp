// CSV import, as `zahlora-cli import-csv` does it: a CSV that is accepted replaces the draw file
// and reads back as exactly its draws (and exports back to the same draws); a CSV that is
// refused leaves the draw file as it was, byte for byte.

#include "FuzzSupport.h"

#include "CliContext.h"
#include "history/DrawCsv.h"
#include "history/DrawFile.h"

#include <QDate>
#include <QDir>

#include <cmath>

using namespace zahlora;
using namespace zahlora::fuzz;

namespace {

// A draw file that is there before the import (two draws and a fragment), to see that a refused
// import leaves it alone.
QByteArray previousDrawFile()
{
    DrawRecord a;
    a.date = 31654; // 1986-08-30
    a.numbers = {6, 7, 9, 14, 20, 30, 26, 35};
    DrawRecord b = a;
    b.date = 31661;
    b.super66 = {1, 2, 3, 4, 5, 6};
    return bytesOf({a, b}) + QByteArray("frag");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const drawcsv::ParseResult parsed = drawcsv::parse(text);

    // Digits come only from a file whose header names the columns d1..d6.
    QByteArray head = text.left(text.indexOf('\n') < 0 ? text.size() : text.indexOf('\n'));
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    const bool digitColumns = head.trimmed() == drawcsv::headerWithDigits();
    FUZZ_CHECK(!parsed.ok() || !parsed.records.isEmpty(), "an accepted CSV without draws");
    double previous = 0;
    for (const DrawRecord &r : parsed.records) {
        FUZZ_CHECK(r.isDraw(), "an imported record that is no draw: " + r.problem().toStdString());
        FUZZ_CHECK(digitColumns || !r.hasSuper66(), "Super 66 digits out of nowhere");
        FUZZ_CHECK(r.date == std::floor(r.date), "an imported date that is no whole day");
        FUZZ_CHECK(r.date > previous, "imported dates not strictly ascending");
        previous = r.date;
    }

    // The command over a program folder that already holds a draw file.
    const QString home = scratchFolder();
    const QString drawPath = QDir(home).filePath(DrawFile::defaultFileName());
    const QString csvPath = scratchPath(QStringLiteral("import.csv"));
    const QByteArray before = previousDrawFile();
    FUZZ_CHECK(writeFile(drawPath, before) && writeFile(csvPath, text), "cannot write the scratch files");
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CliContext context{home, outStream, errStream, QDate::currentDate()};
    const int code = runImportCsv(context, {csvPath});
    outStream.flush();
    errStream.flush();
    const QByteArray after = readFile(drawPath);

    if (!parsed.ok()) {
        FUZZ_CHECK(code != 0, "a refused CSV reported success");
        FUZZ_CHECK(after == before, "a refused CSV changed the draw file");
        FUZZ_CHECK(!err.isEmpty(), "a refused CSV without a message");
        return 0;
    }
    FUZZ_CHECK(code == 0, "an accepted CSV was not imported: " + show(err));
    FUZZ_CHECK(after == bytesOf(parsed.records), "the draw file does not hold the imported draws");
    DrawFile file(drawPath);
    const auto back = file.readAll();
    FUZZ_CHECK(back && *back == parsed.records, "the imported draws do not load back equal");
    // Exported again, they are the same draws.
    const drawcsv::ParseResult again = drawcsv::parse(drawcsv::write(*back));
    FUZZ_CHECK(again.ok(), "the export of imported draws is refused: " + show(again.errors.join(u'\n')));
    FUZZ_CHECK(again.records == parsed.records, "export and import again changed the draws");
    return 0;
}

// Tip files and the printout: whatever a tip file holds, the sheet ends with every field empty
// or a number 1..45; a file that is not a tip file is refused and changes nothing, one made of
// digits, commas, blanks and line ends only is accepted; an accepted file loaded from disk and
// its content filled in memory agree; a sheet saved loads back equal; the printout prints
// exactly the rows it should, with their numbers.

#include "FuzzSupport.h"

#include "sheet/Evaluation.h"
#include "storage/TipFile.h"
#include "storage/TipPrintout.h"

#include <QLocale>

using namespace zahlora;
using namespace zahlora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte chooses the locked rows (two bits each for rows 1..4, so that some rows keep
    // a locked content) and the printout's date; the rest is the file.
    const quint8 steer = size > 0 ? data[0] : 0;
    const QByteArray content = size > 0 ? QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)) : QByteArray();

    TipSheet before;
    for (int r = 0; r < 4; ++r) {
        if (steer & (1u << r)) {
            before.locked[r] = true;
            before.fields[r] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("45")};
        }
    }

    // In memory. The loader passes over a byte-order mark in front; fill() takes bare content.
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray bare = content.startsWith(bom) ? content.mid(bom.size()) : content;
    TipSheet filled = before;
    filled.clearUnlocked();
    tipfile::fill(filled, bare);
    for (int r = 0; r < TipSheet::Rows; ++r) {
        FUZZ_CHECK(filled.locked[r] == before.locked[r], "a lock changed");
        for (const QString &f : filled.fields[r])
            FUZZ_CHECK(f.isEmpty() || sheet::normalizeField(f) == f, "a field that is no number 1..45: " + show(f));
    }

    // What is certainly a tip file and what certainly is not.
    bool plain = true;
    for (char c : bare)
        plain = plain && ((c >= '0' && c <= '9') || c == ',' || c == ' ' || c == '\r' || c == '\n');
    const bool binary = content.contains('\0');

    // From disk: refused and unchanged, or accepted as the same sheet.
    const QString path = scratchPath(QStringLiteral("tips.tlt"));
    FUZZ_CHECK(writeFile(path, content), "cannot write the scratch tip file");
    TipSheet loaded = before;
    QString error;
    const bool accepted = tipfile::load(path, loaded, &error);
    QString readError;
    const auto rows = tipfile::read(path, &readError);
    FUZZ_CHECK(rows.has_value() == accepted, "read and load disagree: " + readError.toStdString());
    FUZZ_CHECK(tipfile::parse(content).has_value() == accepted, "parse and load disagree");
    if (accepted) {
        FUZZ_CHECK(!binary, "a file with a NUL byte was loaded");
        FUZZ_CHECK(loaded == filled, "loading the file and filling its content differ:\n" + show(loaded) + "vs\n" + show(filled));
        TipSheet applied = before;
        tipfile::apply(applied, *rows);
        FUZZ_CHECK(applied == loaded, "read and apply differ from load");
    } else {
        FUZZ_CHECK(!plain, "a file of digits, commas and blanks was refused: " + error.toStdString());
        FUZZ_CHECK(!error.isEmpty(), "a refusal without a message");
        FUZZ_CHECK(loaded == before, "a refused tip file changed the sheet:\n" + show(loaded) + "vs\n" + show(before));
    }

    // Saved, it loads back equal.
    const QString savedPath = scratchPath(QStringLiteral("saved.tlt"));
    FUZZ_CHECK(tipfile::save(savedPath, loaded, &error), error.toStdString());
    FUZZ_CHECK(readFile(savedPath) == tipfile::format(loaded), "the saved file is not the formatted sheet");
    TipSheet again;
    again.locked = loaded.locked;
    FUZZ_CHECK(tipfile::load(savedPath, again, &error), error.toStdString());
    FUZZ_CHECK(again == loaded, "a saved sheet loads back different:\n" + show(again) + "vs\n" + show(loaded));

    // The hand-over content holds the filled rows only, and they read back as the first rows.
    TipSheet handed;
    tipfile::fill(handed, tipfile::formatFilledRows(loaded));
    int next = 0;
    for (int r = 0; r < TipSheet::Rows; ++r)
        if (!loaded.fields[r][0].isEmpty())
            FUZZ_CHECK(handed.fields[next++] == loaded.fields[r], "hand-over row " + std::to_string(r + 1));
    for (; next < TipSheet::Rows; ++next)
        FUZZ_CHECK(handed.fields[next] == TipSheet::Row{}, "hand-over holds more rows");

    // The printout: a printed row (first field filled, no number twice) needs six numbers.
    const QDate target = QDate(2026, 1, 3).addDays(steer >> 4);
    const auto lines = printout::lines(loaded, target, QLocale(QLocale::German), &error);
    auto leftOut = [&loaded](int r) { return loaded.fields[r][0].isEmpty() || loaded.repeatedNumber(r) != 0; };
    bool printable = true;
    int printed = 0;
    for (int r = 0; r < TipSheet::Rows; ++r) {
        if (leftOut(r))
            continue;
        ++printed;
        for (const QString &f : loaded.fields[r])
            printable = printable && !f.isEmpty();
    }
    FUZZ_CHECK(lines.has_value() == printable, "printout refused or accepted wrongly: " + error.toStdString());
    if (lines) {
        FUZZ_CHECK(lines->size() == 3 + printed, "printout line count");
        int line = 3;
        for (int r = 0; r < TipSheet::Rows; ++r) {
            if (leftOut(r))
                continue;
            const QString &text = (*lines)[line++];
            FUZZ_CHECK(text.startsWith(printout::rowLabel(r)), "printout row label");
            const QStringList numbers = text.mid(printout::rowLabel(r).size()).split(u' ', Qt::SkipEmptyParts);
            FUZZ_CHECK(numbers == QStringList(loaded.fields[r].begin(), loaded.fields[r].end()),
                       "printout row " + std::to_string(r + 1) + ": " + show(text));
        }
        QString written;
        FUZZ_CHECK(printout::write(scratchFolder(), *lines, &written, &error), error.toStdString());
        FUZZ_CHECK(readFile(written) == (lines->join(u'\n') + u'\n').toUtf8(), "the printout file");
    }

    // The evaluation takes every complete row that holds no number twice.
    std::array<int, 8> zahl{3, 9, 17, 25, 33, 41, 2, 45};
    const SheetEvaluation e = komplettcheck(loaded, zahl, true);
    for (int r = 0; r < TipSheet::Rows; ++r) {
        bool complete = loaded.repeatedNumber(r) == 0;
        for (const QString &f : loaded.fields[r])
            complete = complete && !f.isEmpty();
        FUZZ_CHECK(e.rows[r].evaluated == complete, "evaluated row " + std::to_string(r + 1));
    }
    return 0;
}

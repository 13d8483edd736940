/*
 * Turns a click script into the filled copy that the runner executes. read loads the file through
 * the size-limited reader, and decode picks UTF-8 or Latin-1. fill walks the text once and
 * replaces each bracketed name that placeholderValue accepts. encode then writes the text back in
 * the encoding it came in. writeFilled chains these steps, creates the output folder, writes
 * through the atomic writer and puts the first failure in *error. Names are upper-cased in ASCII
 * only, so a name holding any character from 0x80 up stays plain text.
 */
#include "handover/ClickScript.h"

#include "files/AtomicFile.h"
#include "files/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zahlora::handover::script {

namespace {

// The longest placeholder name is "MELDUNGFERTIG"; a closing bracket further away ends none.
constexpr qsizetype MaxNameLength = 13;

// A decimal number without sign or leading zero in [1, maximum].
std::optional<int> smallNumber(QStringView text, int maximum)
{
    // Takes at most two digits, none of them a leading zero. With maximum 12: "7" gives 7, "12"
    // gives 12, "13" gives nullopt, and "0", "07" and "" give nullopt. Because of the two-digit
    // limit, n stays below 100.
    if (text.isEmpty() || text.size() > 2 || text.front() == u'0')
        return std::nullopt;
    int n = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n <= maximum ? std::optional<int>(n) : std::nullopt;
}

// Only a-z becomes A-Z, and every other character is copied unchanged. *ascii turns false at the
// first code unit of 0x80 or above, so "zä" gives "Zä" with *ascii false.
QString asciiUpper(QStringView text, bool *ascii)
{
    QString out;
    out.reserve(text.size());
    *ascii = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            *ascii = false;
        out += (u >= u'a' && u <= u'z') ? QChar(char16_t(u - u'a' + u'A')) : c;
    }
    return out;
}

} // namespace

QString lotteryName(Lottery lottery)
{
    return lottery == Lottery::Saturday ? QStringLiteral("Saturday Lotto") : QStringLiteral("Wednesday Lotto");
}

QString readyMessage()
{
    return QStringLiteral("Bitte \u00fcberpr\u00fcfen Sie jetzt den Tipp und dann k\u00f6nnen Sie ihn abgeben!");
}

std::optional<QString> placeholderValue(QStringView name, const TipSheet &sheet, Lottery lottery)
{
    bool ascii = false;
    const QString upper = asciiUpper(name, &ascii);
    // A name with any non-ASCII character is never a placeholder, even when it would match under
    // Unicode case rules.
    if (!ascii)
        return std::nullopt;
    if (upper == QLatin1String("MELDUNGFERTIG"))
        return readyMessage();
    if (upper == QLatin1String("SA"))
        return lottery == Lottery::Saturday ? QStringLiteral("JA") : QStringLiteral("NEIN");
    if (!upper.startsWith(QLatin1Char('Z')))
        return std::nullopt;
    // The first underscore splits the name. "z3_12" becomes "Z3_12": the field text is "3" and the
    // row text is "12". In "Z1_2_3" the row text "2_3" fails.
    const qsizetype underscore = upper.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return std::nullopt;
    const auto field = smallNumber(QStringView(upper).mid(1, underscore - 1), TipSheet::Fields);
    const auto row = smallNumber(QStringView(upper).mid(underscore + 1), TipSheet::Rows);
    if (!field || !row)
        return std::nullopt;
    // The numbers in the name count from 1, and smallNumber's bounds keep both indices inside the
    // sheet. The row is the first index, so "Z3_12" reads fields[11][2].
    return sheet.fields[static_cast<size_t>(*row - 1)][static_cast<size_t>(*field - 1)];
}

QString fill(QStringView script, const TipSheet &given, Lottery lottery)
{
    // A row that holds a number twice is no tip: its placeholders go as those of an empty row.
    const TipSheet sheet = given.withoutRepeatedRows();
    QString out;
    out.reserve(script.size());
    qsizetype i = 0;
    while (i < script.size()) {
        const qsizetype open = script.indexOf(u'[', i);
        if (open < 0) {
            // No further '[' exists, so the rest of the text is copied as it stands.
            out += script.mid(i);
            break;
        }
        out += script.mid(i, open - i);
        // Only the next MaxNameLength + 1 characters are searched for ']'. close counts from open
        // + 1, so it is also the name's length. For "[SA]" at open 0, close is 2 and the name is
        // "SA".
        const qsizetype close = script.mid(open + 1, MaxNameLength + 1).indexOf(u']');
        if (close >= 0) {
            if (const auto value = placeholderValue(script.mid(open + 1, close), sheet, lottery)) {
                out += *value;
                // Resumes just past the ']'. For "[SA]" at 0 that is 0 + 1 + 2 + 1 = 4, so the
                // inserted value is never scanned again.
                i = open + 1 + close + 1;
                continue;
            }
        }
        // No placeholder starts here; one may start at the next bracket ("[[SA]").
        out += u'[';
        i = open + 1;
    }
    return out;
}

// A leading UTF-8 byte order mark is stripped and remembered, and the rest is decoded in one call.
Text decode(const QByteArray &bytes)
{
    Text result;
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        result.encoding = Text::Encoding::Utf8WithBom;
        view = view.sliced(3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    result.text = utf8.decode(view);
    if (utf8.hasError()) {
        result.encoding = Text::Encoding::Latin1;
        // The fallback decodes bytes rather than view. A byte order mark in front of invalid UTF-8
        // stays as three Latin-1 characters, and Latin-1 has no mark of its own to add back.
        result.text = QString::fromLatin1(bytes);
    }
    return result;
}

QByteArray encode(const Text &text)
{
    switch (text.encoding) {
    case Text::Encoding::Utf8:
        return text.text.toUtf8();
    case Text::Encoding::Utf8WithBom:
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.text.toUtf8();
    case Text::Encoding::Latin1:
        break;
    }
    // In the Latin-1 form each UTF-16 unit below 0x100 becomes that byte, and anything else
    // becomes '?'. So "é" round-trips and "€" is written as '?'.
    QByteArray bytes;
    bytes.reserve(text.text.size());
    for (const QChar c : text.text)
        bytes += c.unicode() < 0x100 ? char(c.unicode()) : '?';
    return bytes;
}

std::optional<Text> read(const QString &path, QString *error)
{
    // Writes the message only when the caller passed somewhere to put it, and always yields
    // nullopt.
    const auto fail = [&](const QString &why) -> std::optional<Text> {
        if (error)
            *error = QStringLiteral("Cannot read the click script '%1': %2").arg(QDir::toNativeSeparators(path), why);
        return std::nullopt;
    };
    // The checked reader: a FIFO, a device or a folder is refused for what it is, without
    // waiting for data that never ends.
    QString reason;
    const auto bytes = inputfile::read(path, MaxScriptSize, &reason);
    if (!bytes)
        return fail(reason);
    return decode(*bytes);
}

// An eight-digit year-month-day name, so a second fill on the same day overwrites the first.
QString filledScriptPath(const QString &home, const QDate &today)
{
    return QDir(home).filePath(QStringLiteral("Tipps/") + today.toString(QStringLiteral("yyyyMMdd"))
                               + QStringLiteral(".tks"));
}

// Reads the script before creating the folder, so a script that cannot be read leaves the file
// system untouched. encode keeps the script's own encoding for the filled copy.
bool writeFilled(const QString &scriptPath, const QString &outPath, const TipSheet &sheet, Lottery lottery,
                 QString *error)
{
    std::optional<Text> script = read(scriptPath, error);
    if (!script)
        return false;
    script->text = fill(script->text, sheet, lottery);
    const QString folder = QFileInfo(outPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder '%1'").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QString reason;
    if (atomicfile::write(outPath, encode(*script), &reason))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write the file '%1': %2").arg(QDir::toNativeSeparators(outPath), reason);
    return false;
}

} // namespace zahlora::handover::script

/*
 * Converts a NumberList to and from its file text and reads or writes that text as a whole file.
 * write() builds exactly 45 CR LF lines. save() hands those bytes to atomicfile::write. load()
 * reads at most MaxFileSize bytes and passes them to parse(). parse() checks size, NUL bytes and
 * UTF-8 before it reads the lines, and it refuses the whole file at the first bad line. Every
 * function takes an optional error pointer, which it fills only on failure.
 */
#include "generation/NumberList.h"

#include "files/AtomicFile.h"
#include "files/InputFile.h"

#include <QDir>
#include <QStringDecoder>

namespace zahlora::numberlist {

namespace {
// A list of 45 weights of at most four digits is far below this.
constexpr qint64 MaxFileSize = 64 * 1024;

// Every caller may pass nullptr for the error, so the text is stored only when a target exists.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

// The text is trimmed before conversion, so " 12 " gives 12. An empty text fails toInt, and "-1"
// or "10000" fall outside 0..MaxWeight, so each of these gives nullopt.
std::optional<int> weightValue(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > NumberList::MaxWeight)
        return std::nullopt;
    return v;
}

QByteArray write(const NumberList &list)
{
    QByteArray text;
    // A line is emitted for every number, checked or not. If only number 3 is checked, with an
    // empty weight, the bytes are "\r\n\r\n1\r\n" followed by 42 more "\r\n".
    for (int n = 1; n <= NumberList::Numbers; ++n) {
        if (list.isChecked(n)) {
            const QString w = list.weight(n);
            // The weight text is written as stored, without passing it through weightValue.
            text += w.isEmpty() ? QByteArray("1") : w.toUtf8();
        }
        text += "\r\n";
    }
    return text;
}

bool save(const QString &path, const NumberList &list, QString *error)
{
    QString reason;
    // The reason from the atomic writer is wrapped with the path in the platform's separators.
    if (!atomicfile::write(path, write(list), &reason)) {
        setError(error, QStringLiteral("Cannot write the number list '%1': %2").arg(QDir::toNativeSeparators(path), reason));
        return false;
    }
    return true;
}

std::optional<NumberList> parse(const QByteArray &bytes, QString *error)
{
    // Size is checked before anything is decoded, so an oversized buffer is refused without
    // scanning it.
    if (bytes.size() > MaxFileSize) {
        setError(error, QStringLiteral("The file is too large for a number list (%1 bytes).").arg(bytes.size()));
        return std::nullopt;
    }
    if (bytes.contains('\0')) {
        setError(error, QStringLiteral("The file is not a number list: it holds binary data."));
        return std::nullopt;
    }
    // A stateless decoder converts the whole buffer in one call, and hasError() then reports any
    // invalid UTF-8 sequence.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        setError(error, QStringLiteral("The file is not a number list: it is not text."));
        return std::nullopt;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Splitting on LF alone and chopping a trailing CR per line lets both CR LF and bare LF files
    // parse.
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line end of the last line leaves one empty piece behind.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    NumberList list;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = line.trimmed();
        const int number = static_cast<int>(i) + 1;
        // Lines past number 45 are accepted only when blank, such as trailing empty lines. A 46th
        // line "5" refuses the file.
        if (number > NumberList::Numbers) {
            if (!line.isEmpty()) {
                setError(error, QStringLiteral("line %1: a number list has 45 lines, one for each number.").arg(number));
                return std::nullopt;
            }
            continue;
        }
        // This matches what write() emits for an unchecked box, so a save followed by a load gives
        // an equal list.
        if (line.isEmpty()) {
            list.set(number, false, QStringLiteral("1"));
            continue;
        }
        if (!weightValue(line)) {
            setError(error, QStringLiteral("line %1: '%2' is not a weight (a whole number from 0 to %3).")
                                .arg(number)
                                .arg(line.left(20))
                                .arg(NumberList::MaxWeight));
            return std::nullopt;
        }
        // The trimmed text is stored rather than the parsed value, so "007" stays "007".
        list.set(number, true, line);
    }
    // This fills the numbers the file never reached. A 10-line file leaves 11..45 unchecked with
    // weight "1". With 45 or more lines the loop does not run.
    for (int n = static_cast<int>(lines.size()) + 1; n <= NumberList::Numbers; ++n)
        list.set(n, false, QStringLiteral("1"));
    return list;
}

std::optional<NumberList> load(const QString &path, QString *error)
{
    QString why;
    const auto bytes = inputfile::read(path, MaxFileSize, &why);
    if (!bytes) {
        setError(error, QStringLiteral("Cannot open the number list '%1': %2").arg(QDir::toNativeSeparators(path), why));
        return std::nullopt;
    }
    // The same why string is reused, and a parse error is prefixed with the path.
    auto list = parse(*bytes, &why);
    if (!list)
        setError(error, QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(path), why));
    return list;
}

} // namespace zahlora::numberlist

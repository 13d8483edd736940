// Language files: the base file, a translation and a messages file. Whatever the bytes, lines
// come out without line feeds and no longer than the limit; lines written back as text read
// back equal; the file read from disk gives what the bytes give; and walking a base file's
// controls in its own order finds every one of them with its own texts.

#include "FuzzSupport.h"

#include "i18n/LanguageFiles.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QSet>


using namespace zahlora;
using namespace zahlora::fuzz;

namespace {

void checkLines(const QStringList &lines, const char *which)
{
    for (const QString &line : lines) {
        FUZZ_CHECK(line.size() <= language::maxLineLength, std::string(which) + ": a line beyond the limit");
        FUZZ_CHECK(!line.contains(u'\n'), std::string(which) + ": a line break in a line");
    }
}

QByteArray asText(const QStringList &lines, bool utf16)
{
    QString text;
    for (const QString &line : lines)
        text += line + u'\n';
    if (!utf16)
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const std::string translationBytes = fdp.ConsumeRandomLengthString(size);
    const std::string baseBytes = fdp.ConsumeRemainingBytesAsString();
    const QByteArray base = QByteArray::fromStdString(baseBytes);
    const QByteArray translation = QByteArray::fromStdString(translationBytes);

    const QStringList baseLines = language::decodeLines(base);
    const QStringList translationLines = language::decodeLines(translation);
    checkLines(baseLines, "base");
    checkLines(translationLines, "translation");

    // Written back as UTF-8 or UTF-16 with a byte-order mark, the lines read back equal, unless a
    // line cannot be written as a line: one ending in CR (the CR would join the line break), or
    // text that is no valid UTF-16 (a lone surrogate).
    bool writable = true;
    for (const QString &line : baseLines)
        writable = writable && !line.endsWith(u'\r') && line.isValidUtf16();
    if (writable) {
        for (bool utf16 : {false, true})
            FUZZ_CHECK(language::decodeLines(asText(baseLines, utf16)) == baseLines,
                       std::string("lines written back as ") + (utf16 ? "UTF-16" : "UTF-8") + " read back different");
    }

    // The messages file from disk is the table of its lines.
    const QString path = scratchPath(QStringLiteral("meldungen.txt.xx"));
    FUZZ_CHECK(writeFile(path, base), "cannot write the scratch language file");
    QString error;
    const auto messages = language::loadMessages(path, &error);
    FUZZ_CHECK(messages.has_value(), error.toStdString());
    FUZZ_CHECK(messages->lines() == baseLines, "the messages file read differently");
    for (int i = -1; i <= baseLines.size(); ++i)
        FUZZ_CHECK(messages->message(i) == (i >= 0 && i < baseLines.size() ? baseLines[i] : QString()), "message " + std::to_string(i));

    // A base file that names each control once: walking its controls in its own order finds
    // every one, with its own caption and hint (from the translation when there is one). (With
    // a name repeated the look-up may stay on the earlier entry and lose track, as designed.)
    const int entries = int(baseLines.size() / language::Lookup::baseLinesPerEntry);
    QSet<QString> names;
    for (int k = 0; k < entries; ++k)
        names.insert(language::trimmed(baseLines[k * 5]) + u'\n' + language::trimmed(baseLines[k * 5 + 1]));
    const bool distinct = names.size() == entries;
    for (const bool translating : {false, true}) {
        language::Lookup lookup(baseLines, translating ? std::optional<QStringList>(translationLines) : std::nullopt);
        FUZZ_CHECK(lookup.entryCount() == entries, "entry count");
        for (int k = 0; k < entries && k < 400; ++k) {
            const auto found = lookup.find(language::trimmed(baseLines[k * 5]), language::trimmed(baseLines[k * 5 + 1]));
            if (!distinct)
                continue;
            FUZZ_CHECK(found.has_value(), "entry " + std::to_string(k) + " in file order was not found");
            const QString caption = translating ? translationLines.value(k * 2) : baseLines[k * 5 + 2];
            const QString hint = translating ? translationLines.value(k * 2 + 1) : baseLines[k * 5 + 3];
            FUZZ_CHECK(found->caption == caption && found->hint == hint, "entry " + std::to_string(k) + ": caption or hint");
            bool number = false;
            const int charset = language::trimmed(baseLines[k * 5 + 4]).toInt(&number);
            FUZZ_CHECK(translating ? !found->charset.has_value()
                                   : (number ? found->charset == charset : !found->charset.has_value()),
                       "entry " + std::to_string(k) + ": character set");
        }
    }
    return 0;
}

/*
 * Turns the language files into lines of text and looks controls up in them. Bytes are decoded by
 * byte-order mark, as UTF-8 when valid, or else through one of two Windows code page tables picked
 * by the file's last suffix, and are then split into lines. Lookup walks the five-line entries of
 * the base file in the order controls are asked for, resuming at the last match, and takes caption
 * and hint from a translation file when one is given. locale maps a language index or code to a
 * QLocale.
 */
#include "i18n/LanguageFiles.h"

#include "files/InputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace zahlora::language {

namespace {

// Bytes 0x80..0xFF of the two code pages. Qt's own decoders know neither.
constexpr char16_t windows1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

constexpr char16_t windows1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

} // namespace

CodePage codePageFor(QStringView languageCode)
{
    // The comparison ignores case, so a suffix "RU" also selects 1251.
    return languageCode.compare(u"ru", Qt::CaseInsensitive) == 0 ? CodePage::Windows1251 : CodePage::Windows1252;
}

CodePage codePageForFile(const QString &path)
{
    // suffix() is the text after the last dot: "Zahlora.txt.ru" gives "ru", while "Zahlora.txt"
    // gives "txt" and so 1252.
    return codePageFor(QFileInfo(path).suffix());
}

QString decodeCodePage(QByteArrayView bytes, CodePage page)
{
    const char16_t *high = page == CodePage::Windows1251 ? windows1251 : windows1252;
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // ASCII bytes pass through unchanged; a byte from 0x80 on indexes the table at byte −
        // 0x80, so 0xC4 reads entry 0x44.
        out[i] = QChar(b < 0x80 ? char16_t(b) : high[b - 0x80]);
    }
    return text;
}

QStringList decodeLines(const QByteArray &bytes, CodePage page)
{
    // The mark is taken off here; the decoders must keep a U+FEFF that follows it as text.
    constexpr auto keepMark = QStringConverter::Flag::ConvertInitialBom;
    QString text;
    // Each mark is removed by slicing off its bytes before decoding: three for UTF-8, two for
    // UTF-16.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringDecoder::Utf8, keepMark);
        text = decoder(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, keepMark);
        text = decoder(bytes.mid(2));
    } else {
        // Without a mark the whole file is tried as UTF-8 first; one invalid sequence anywhere
        // sends the entire file to the code page instead.
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes);
        if (utf8.hasError())
            text = decodeCodePage(bytes, page);
    }
    // CR LF becomes LF before the split; a CR that no LF follows, as at the very end of the file,
    // is chopped from its line below.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.size() > maxLineLength)
            line.truncate(maxLineLength);
    }
    return lines;
}

std::optional<QStringList> readLines(const QString &path, CodePage page, QString *error)
{
    QString reason;
    // inputfile::read decides what can be read; its reason goes into the message, with the path in
    // the platform's separators.
    const auto bytes = inputfile::read(path, inputfile::MaxSize, &reason);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("Cannot read '%1': %2").arg(QDir::toNativeSeparators(path), reason);
        return std::nullopt;
    }
    return decodeLines(*bytes, page);
}

std::optional<QStringList> readLines(const QString &path, QString *error)
{
    return readLines(path, codePageForFile(path), error);
}

std::optional<MessageTable> loadMessages(const QString &path, QString *error)
{
    // A missing file is not an error, so a language without a messages file still starts with an
    // empty table.
    if (!QFileInfo::exists(path))
        return MessageTable();
    auto lines = readLines(path, error);
    if (!lines)
        return std::nullopt;
    return MessageTable(std::move(*lines));
}

QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit up to 0x20 counts as blank, so tabs, CR and spaces go but U+00A0 stays: "\t
    // Edit1 \r" becomes "Edit1".
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

Lookup::Lookup(QStringList base, std::optional<QStringList> translation)
    : m_base(std::move(base))
    , m_translation(std::move(translation))
{
}

std::optional<Assignment> Lookup::find(const QString &owner, const QString &name)
{
    for (int k = m_start; k < m_start + window; ++k) {
        const qsizetype at = qsizetype(k) * baseLinesPerEntry;
        if (trimmed(baseLine(at)) != owner || trimmed(baseLine(at + 1)) != name)
            continue;
        m_start = k;
        Assignment a;
        if (m_translation) {
            const qsizetype t = qsizetype(k) * 2;
            a.caption = t < m_translation->size() ? m_translation->at(t) : QString();
            a.hint = t + 1 < m_translation->size() ? m_translation->at(t + 1) : QString();
        } else {
            a.caption = baseLine(at + 2);
            a.hint = baseLine(at + 3);
            bool ok = false;
            // The charset stays unset when the fifth line is not a number; a translation never
            // sets it.
            const int charset = trimmed(baseLine(at + 4)).toInt(&ok);
            if (ok)
                a.charset = charset;
        }
        return a;
    }
    return std::nullopt;
}

QLocale locale(int index)
{
    switch (index) {
    case 0: return QLocale(QLocale::German, QLocale::Germany);
    case 2: return QLocale(QLocale::French, QLocale::France);
    case 3: return QLocale(QLocale::Spanish, QLocale::Spain);
    case 4: return QLocale(QLocale::Indonesian, QLocale::Indonesia);
    case 5: return QLocale(QLocale::Russian, QLocale::Russia);
    default: return QLocale(QLocale::English, QLocale::Australia);
    }
}

QLocale locale(const QString &code)
{
    // Codes are compared exactly as the languages table writes them, so "sp" gives Spanish, while
    // "es" or "DE" give English.
    for (const Language &l : languages)
        if (code == QLatin1String(l.code))
            return locale(l.index);
    return locale(-1);
}

} // namespace zahlora::language

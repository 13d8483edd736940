/*
 * Checks the language-file layer. decodeLines turns raw bytes into lines, choosing by byte-order
 * mark, by UTF-8 validity, or else by a Windows code page that follows the language. readLines and
 * loadMessages read files and take that code page from the file name. Lookup matches owner and
 * name pairs against base-file entries of five lines each, and can take caption and hint from a
 * separate translation list instead. The desktop helpers pick a start language index from a stored
 * choice or from the environment's locale variables. All inputs are built in memory or in a
 * temporary folder.
 */
#include "i18n/DesktopLanguage.h"
#include "i18n/LanguageFiles.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zahlora;
using namespace zahlora::language;

namespace {

// Builds one base-file entry as five consecutive lines: owner, name, caption, hint and charset.
// The charset defaults to "0", which Lookup reads back as charset 0.
QStringList entry(const char *owner, const char *name, const char *caption, const char *hint, const char *charset = "0")
{
    return {QString::fromUtf8(owner), QString::fromUtf8(name), QString::fromUtf8(caption), QString::fromUtf8(hint),
            QString::fromUtf8(charset)};
}

QStringList base(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << entry("Form1", QStringLiteral("Label%1").arg(i).toUtf8().constData(),
                       QStringLiteral("Caption %1").arg(i).toUtf8().constData(), "hint");
    return lines;
}

} // namespace

TEST(LanguageFiles, DecodesByteOrderMarksAndCodePages)
{
    const QString text = QStringLiteral("Französisch\nРусский\n");
    // The UTF-8 mark EF BB BF is dropped. The trailing newline adds no empty last line, so two
    // lines come back, not three.
    EXPECT_EQ(decodeLines("\xEF\xBB\xBF" + text.toUtf8()), (QStringList{QStringLiteral("Französisch"), QStringLiteral("Русский")}));

    QStringEncoder le(QStringEncoder::Utf16LE);
    QStringEncoder be(QStringEncoder::Utf16BE);
    // FF FE selects little-endian UTF-16 and FE FF selects big-endian. value(i) yields an empty
    // string past the end, so a wrong line count shows up as a mismatch, not a crash.
    EXPECT_EQ(decodeLines(QByteArray("\xFF\xFE") + QByteArray(le(text))).value(1), QStringLiteral("Русский"));
    EXPECT_EQ(decodeLines(QByteArray("\xFE\xFF") + QByteArray(be(text))).value(0), QStringLiteral("Französisch"));

    // No mark and not UTF-8: the Western code page.
    EXPECT_EQ(decodeLines("Franz\xF6sisch\r\nL\xF6schen"), (QStringList{QStringLiteral("Französisch"), QStringLiteral("Löschen")}));
    // Empty input gives an empty list, not one empty line.
    EXPECT_TRUE(decodeLines(QByteArray()).isEmpty());
    // A UTF-16 file cut in the middle of a character must not crash the decoder.
    EXPECT_LE(decodeLines(QByteArray("\xFF\xFE\x41", 3)).size(), 1);
}

// Only the first mark is the file's: a U+FEFF right after it is text and stays (found by fuzzing).
TEST(LanguageFiles, OnlyTheFirstByteOrderMarkIsTakenOff)
{
    // The text itself begins with U+FEFF, so each encoding below carries two marks in a row. Only
    // the first is removed, and the expected first line keeps the second.
    const QString text = QString(QChar(0xFEFF)) + QStringLiteral("Titel\nZeile");
    const QStringList expected{QString(QChar(0xFEFF)) + QStringLiteral("Titel"), QStringLiteral("Zeile")};
    QStringEncoder le(QStringEncoder::Utf16LE);
    QStringEncoder be(QStringEncoder::Utf16BE);
    EXPECT_EQ(decodeLines("\xEF\xBB\xBF" + text.toUtf8()), expected);
    EXPECT_EQ(decodeLines(QByteArray("\xFF\xFE") + QByteArray(le(text))), expected);
    EXPECT_EQ(decodeLines(QByteArray("\xFE\xFF") + QByteArray(be(text))), expected);
}

// Without a byte-order mark a file that is not UTF-8 is in the Windows code page of its
// language: Cyrillic for Russian, Western for the others and for the base file.
TEST(LanguageFiles, FilesWithoutAMarkUseTheCodePageOfTheirLanguage)
{
    // Each case pairs raw bytes without a mark, the code page the caller names, and the text they
    // must decode to. Bytes left undefined by cp1252 come back as the code points of the same
    // value. Bytes that form valid UTF-8 are read as UTF-8 even when a code page is given.
    const struct
    {
        const char *name;
        QByteArray bytes;
        CodePage page;
        QString text;
    } cases[] = {
        {"Western quotes, dash, ellipsis, euro", "\x84Tipp\x93 \x96 \x85 5 \x80", CodePage::Windows1252,
         QString::fromUtf16(u"\u201ETipp\u201C \u2013 \u2026 5 \u20AC")},
        {"Western umlauts", "Franz\xF6sisch L\xF6schen \xDF", CodePage::Windows1252, QString::fromUtf16(u"Französisch Löschen ß")},
        {"Cyrillic", "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xB8\xA8 \xB9", CodePage::Windows1251, QString::fromUtf16(u"Русский ёЁ №")},
        {"bytes the code page leaves free", "\x81\x8D", CodePage::Windows1252, QString::fromUtf16(u"\u0081\u008D")},
        {"valid UTF-8 stays UTF-8", "Русский", CodePage::Windows1252, QString::fromUtf16(u"Русский")},
    };
    // The case name streamed after the check labels which case failed.
    for (const auto &c : cases)
        EXPECT_EQ(decodeLines(c.bytes, c.page), QStringList{c.text}) << c.name;

    // codePageFor takes a language code. Of those tried, only "ru" is Cyrillic; the five others,
    // including "sp", are Western.
    EXPECT_EQ(codePageFor(u"ru"), CodePage::Windows1251);
    for (const char *code : {"de", "en", "fr", "sp", "id"})
        EXPECT_EQ(codePageFor(QString::fromLatin1(code)), CodePage::Windows1252) << code;
    // A ".ru" ending chooses Cyrillic whatever the stem. The base file without a language ending,
    // and other endings such as ".fr", get the Western page.
    EXPECT_EQ(codePageForFile(QStringLiteral("land/meldungen.txt.ru")), CodePage::Windows1251);
    EXPECT_EQ(codePageForFile(QStringLiteral("land/Zahlora.txt.ru")), CodePage::Windows1251);
    EXPECT_EQ(codePageForFile(QStringLiteral("land/Zahlora.txt")), CodePage::Windows1252);
    EXPECT_EQ(codePageForFile(QStringLiteral("land/meldungen.txt.fr")), CodePage::Windows1252);

    // The same through the file reader, which takes the code page from the name.
    QTemporaryDir dir;
    // The bytes have no mark and are not UTF-8, so only the ".ru" name can make them decode as
    // Cyrillic. The CRLF ending must not leave a carriage return in the line.
    const QString ru = dir.filePath(QStringLiteral("meldungen.txt.ru"));
    QFile f(ru);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xD0\xF3\xF1\xF1\xEA\xE8\xE9\r\n");
    f.close();
    EXPECT_EQ(readLines(ru).value(), QStringList{QString::fromUtf16(u"Русский")});
    // loadMessages reads through the same path, and message(0) of the table it returns is the
    // file's first line.
    EXPECT_EQ(loadMessages(ru)->message(0), QString::fromUtf16(u"Русский"));
}

TEST(LanguageFiles, NonBreakingSpacesStayInTheMessages)
{
    // French puts a non-breaking space before ":" and "?"; in cp1252 it is byte A0.
    const QString message = QString::fromUtf16(u"Nombre de tirages\u00A0: \u00A0%1 ?\u00A0");
    // The UTF-8 form and the cp1252 form, where A0 is the non-breaking space, must give one
    // identical string. So neither the decoder nor MessageTable may replace the non-breaking
    // spaces or trim the trailing one.
    for (const QByteArray &bytes : {message.toUtf8(), QByteArray("Nombre de tirages\xA0: \xA0%1 ?\xA0")}) {
        const QStringList lines = decodeLines(bytes + "\r\nzwei\r\n");
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], message);
        EXPECT_EQ(MessageTable(lines).message(0), message);
    }
}

TEST(LanguageFiles, CutsLinesAt4096Characters)
{
    const QByteArray longLine(100000, 'x');
    const QStringList lines = decodeLines(longLine + "\nshort\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), maxLineLength);
    EXPECT_EQ(lines[1], QStringLiteral("short"));
}

TEST(LanguageFiles, MissingFileIsAnError)
{
    QTemporaryDir dir;
    QString error;
    // A missing file yields no value, and the error text names the file.
    EXPECT_FALSE(readLines(dir.filePath(QStringLiteral("none.txt")), &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("none.txt")));
}

TEST(Lookup, FindsEntriesInOrderAndTrimsNames)
{
    QStringList lines = base(3);
    // Index 5 is the owner line of the second entry. Surrounding spaces and a tab must still match
    // Form1, because owner names are trimmed before comparing.
    lines[5] = QStringLiteral("  Form1\t ");
    Lookup lookup(lines);
    EXPECT_EQ(lookup.find(QStringLiteral("Form1"), QStringLiteral("Label0"))->caption, QStringLiteral("Caption 0"));
    const auto second = lookup.find(QStringLiteral("Form1"), QStringLiteral("Label1"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->caption, QStringLiteral("Caption 1"));
    EXPECT_EQ(second->hint, QStringLiteral("hint"));
    EXPECT_EQ(second->charset, 0);
    // No entry has the owner Form3, so a matching name alone is not enough.
    EXPECT_FALSE(lookup.find(QStringLiteral("Form3"), QStringLiteral("Label2"))) << "the owner must match";
    EXPECT_FALSE(lookup.find(QStringLiteral("Form1"), QStringLiteral("label2"))) << "names are case-sensitive";
}

TEST(Lookup, LooksAtMostTenEntriesAhead)
{
    // Lookup keeps a current position. Each find searches from there up to ten entries ahead and
    // moves to the match. Trace: Label10 sits at index 10, ten ahead of 0, and is found. Label21
    // lies eleven past 10 and is missed, and the position stays at 10. Label20 is then ten ahead,
    // and a second search for it matches the same entry again.
    Lookup lookup(base(30));
    EXPECT_TRUE(lookup.find(QStringLiteral("Form1"), QStringLiteral("Label10")));
    EXPECT_FALSE(lookup.find(QStringLiteral("Form1"), QStringLiteral("Label21"))) << "eleven entries past the match";
    EXPECT_TRUE(lookup.find(QStringLiteral("Form1"), QStringLiteral("Label20")));
    EXPECT_FALSE(lookup.find(QStringLiteral("Form1"), QStringLiteral("Label3"))) << "never looks back";
    // The same entry may match several components in turn.
    EXPECT_TRUE(lookup.find(QStringLiteral("Form1"), QStringLiteral("Label20")));
}

TEST(Lookup, ReversedFileFindsOnlyWhatLiesInTheWindow)
{
    // Label19 is at index 0 and Label0 at index 19. Searches for Label0..Label8 look only at
    // indices 0..10 and miss. Label9 at index 10 is found and moves the position there. Labels
    // 10..19 then lie at indices 9..0, behind it.
    QStringList reversed;
    for (int i = 19; i >= 0; --i)
        reversed << entry("Form1", QStringLiteral("Label%1").arg(i).toUtf8().constData(), "c", "h");
    Lookup lookup(reversed);
    QStringList found;
    for (int i = 0; i < 20; ++i)
        if (lookup.find(QStringLiteral("Form1"), QStringLiteral("Label%1").arg(i)))
            found << QStringLiteral("Label%1").arg(i);
    // Label9 is entry 10, the last one the first search sees; every later label lies behind it.
    EXPECT_EQ(found, QStringList{QStringLiteral("Label9")});
}

TEST(Lookup, TranslationGivesCaptionAndHintButNoCharset)
{
    const QStringList translation{QStringLiteral("Zero"), QStringLiteral("zero hint"), QStringLiteral("One"),
                                  QStringLiteral("one hint")};
    Lookup lookup(base(3), translation);
    EXPECT_TRUE(lookup.translating());
    const auto one = lookup.find(QStringLiteral("Form1"), QStringLiteral("Label1"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->caption, QStringLiteral("One"));
    EXPECT_EQ(one->hint, QStringLiteral("one hint"));
    EXPECT_FALSE(one->charset.has_value());
    const auto past = lookup.find(QStringLiteral("Form1"), QStringLiteral("Label2"));
    ASSERT_TRUE(past) << "a short translation file reads as empty lines";
    EXPECT_TRUE(past->caption.isEmpty());
}

TEST(Lookup, TruncatedBaseFileNeverReadsPastTheEnd)
{
    // Two entries make ten lines. Removing two leaves Label1 with owner, name and caption only, so
    // its hint reads empty and its charset has no value.
    QStringList lines = base(2);
    lines.removeLast();
    lines.removeLast(); // the last entry lacks its hint and character set
    Lookup lookup(lines);
    const auto last = lookup.find(QStringLiteral("Form1"), QStringLiteral("Label1"));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->hint.isEmpty());
    EXPECT_FALSE(last->charset.has_value());
    // Label7 does not exist, and looking for it must stay inside the shortened list.
    EXPECT_FALSE(lookup.find(QStringLiteral("Form1"), QStringLiteral("Label7")));
}

// The language of a first start, from the desktop's locale.
struct DesktopCase
{
    const char *name;
    const char *locale;
    // Expected index. In these cases: 0 German, 2 French, 3 Spanish, 4 Indonesian, 5 Russian, and
    // 1 for English and for every other locale listed.
    int index;
};

class DesktopLanguage : public testing::TestWithParam<DesktopCase>
{};

TEST_P(DesktopLanguage, TakesTheLanguagePart)
{
    EXPECT_EQ(languageIndexForLocale(QString::fromUtf8(GetParam().locale)), GetParam().index);
}

// Only the language part of the locale counts. Region, encoding and @modifier are ignored, and a
// hyphenated tag works too. C, POSIX, empty, and "sp" (the files' Spanish code, not a locale
// language) all fall back to 1.
INSTANTIATE_TEST_SUITE_P(
    Locales, DesktopLanguage,
    testing::Values(DesktopCase{"German", "de_DE.UTF-8", 0}, DesktopCase{"AustrianGerman", "de_AT", 0},
                    DesktopCase{"SwissGermanEuro", "de_CH.ISO-8859-1@euro", 0}, DesktopCase{"French", "fr_FR.UTF-8", 2},
                    DesktopCase{"CanadianFrench", "fr_CA", 2}, DesktopCase{"Spanish", "es_ES.UTF-8", 3},
                    DesktopCase{"MexicanSpanish", "es_MX", 3}, DesktopCase{"Indonesian", "id_ID.UTF-8", 4},
                    DesktopCase{"Russian", "ru_RU.UTF-8", 5}, DesktopCase{"LanguageOnly", "ru", 5},
                    DesktopCase{"BcpTag", "de-DE", 0}, DesktopCase{"AustralianEnglish", "en_AU.UTF-8", 1},
                    DesktopCase{"Dutch", "nl_NL.UTF-8", 1}, DesktopCase{"Turkish", "tr_TR.UTF-8", 1},
                    DesktopCase{"CLocale", "C.UTF-8", 1}, DesktopCase{"Posix", "POSIX", 1}, DesktopCase{"Empty", "", 1},
                    DesktopCase{"SpanishCodeOfTheFiles", "sp_SP", 1}),
    [](const testing::TestParamInfo<DesktopCase> &info) { return std::string(info.param.name); });

// Precedence runs LC_ALL over LC_MESSAGES over LANG, and an empty environment gives an empty name.
// A C locale in LC_ALL defers to LANGUAGE, taking its first colon-separated entry, "es".
TEST(DesktopLanguage, MessagesLocaleOfTheEnvironment)
{
    QProcessEnvironment env;
    EXPECT_EQ(desktopLocaleName(env), QString());
    env.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    EXPECT_EQ(desktopLocaleName(env), QStringLiteral("fr_FR.UTF-8"));
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("ru_RU.UTF-8"));
    EXPECT_EQ(desktopLocaleName(env), QStringLiteral("ru_RU.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    EXPECT_EQ(desktopLocaleName(env), QStringLiteral("de_DE.UTF-8"));
    // The C locale leaves the choice to LANGUAGE's first entry.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("es:en"));
    EXPECT_EQ(desktopLocaleName(env), QStringLiteral("es"));
}

// A stored index wins over the locale and is returned as it is, even 7, which matches no language.
// std::nullopt lets the locale decide. languageCode maps an index to the files' code, with an
// unknown index giving "en".
TEST(DesktopLanguage, StoredChoiceWins)
{
    EXPECT_EQ(startLanguage(std::nullopt, QStringLiteral("de_DE.UTF-8")), 0);
    EXPECT_EQ(startLanguage(1, QStringLiteral("de_DE.UTF-8")), 1);
    EXPECT_EQ(startLanguage(0, QStringLiteral("en_AU.UTF-8")), 0);
    EXPECT_EQ(startLanguage(7, QStringLiteral("de_DE.UTF-8")), 7);   // an unknown stored index applies none
    EXPECT_EQ(languageCode(3), QStringLiteral("sp"));
    EXPECT_EQ(languageCode(9), QStringLiteral("en"));
}

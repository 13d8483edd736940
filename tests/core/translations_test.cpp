// The language files as a player of each language reads them: every translation keeps to the
// glossary of its language (data/land/glossary.<code>.tsv), and every file to the typography of
// its language: French no-break spaces, the one-character ellipsis with nothing before it, and
// Russian messages whose numbers need no plural form.

#include "i18n/LanguageFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

const QString land = QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/");

constexpr QChar noBreakSpace(0x00A0);
constexpr QChar narrowNoBreakSpace(0x202F);

bool isNoBreakSpace(QChar c)
{
    return c == noBreakSpace || c == narrowNoBreakSpace;
}

// One line a language shows, with where it stands.
struct ShownLine
{
    QString file;
    int line;      // 1-based
    QString text;
};

std::string where(const ShownLine &l)
{
    return (l.file + QLatin1Char(':') + QString::number(l.line) + QStringLiteral(": ") + l.text).toStdString();
}

void addFile(std::vector<ShownLine> &out, const QString &name, int firstLine = 0, int step = 1, int perEntry = 1)
{
    const auto lines = language::readLines(land + name);
    ASSERT_TRUE(lines) << name.toStdString();
    ASSERT_FALSE(lines->isEmpty()) << name.toStdString();
    for (int i = 0; i < lines->size(); ++i) {
        // The base file gives five lines an entry; only its caption and hint are shown.
        const int inEntry = i % step;
        if (inEntry >= firstLine && inEntry < firstLine + perEntry)
            out.push_back({name, i + 1, lines->at(i)});
    }
}

// What the language shows: the captions and hints of its controls, its messages and its lottery
// items. German shows the base file's own captions and hints.
std::vector<ShownLine> shownLines(const QString &code)
{
    std::vector<ShownLine> out;
    if (code == QLatin1String("de"))
        addFile(out, QStringLiteral("Zahlora.txt"), 2, language::Lookup::baseLinesPerEntry, 2);
    else
        addFile(out, QStringLiteral("Zahlora.txt.") + code);
    addFile(out, QStringLiteral("meldungen.txt.") + code);
    addFile(out, QStringLiteral("Radio3.txt.") + code);
    return out;
}

// ---- Glossaries -------------------------------------------------------------------------------

struct GlossaryEntry
{
    QString german;
    QString term;
    QStringList avoid;
    QString note;
};

// A table of four columns under the header "german term avoid note"; the variants to avoid are
// separated by "|". Empty on a malformed table, with *error saying why.
std::vector<GlossaryEntry> readGlossary(const QString &code, QString *error)
{
    QFile f(land + QStringLiteral("glossary.") + code + QStringLiteral(".tsv"));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.fileName() + QStringLiteral(": ") + f.errorString();
        return {};
    }
    QStringList rows = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    if (rows.value(0) != QStringLiteral("german\tterm\tavoid\tnote")) {
        *error = QStringLiteral("header: ") + rows.value(0);
        return {};
    }
    std::vector<GlossaryEntry> entries;
    for (int i = 1; i < rows.size(); ++i) {
        const QStringList cells = rows[i].split(QLatin1Char('\t'));
        if (cells.size() != 4 || cells[0].trimmed().isEmpty() || cells[1].trimmed().isEmpty()) {
            *error = QStringLiteral("row %1: %2").arg(i + 1).arg(rows[i]);
            return {};
        }
        GlossaryEntry e{cells[0], cells[1], {}, cells[3]};
        for (const QString &variant : cells[2].split(QLatin1Char('|')))
            if (!variant.trimmed().isEmpty())
                e.avoid << variant.trimmed();
        entries.push_back(e);
    }
    return entries;
}

// A variant is found as whole words; written in lower case it is found in any case, with a
// capital letter only as written ("SS", "Интернет").
QRegularExpression variantPattern(const QString &variant)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (variant == variant.toLower())
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(variant) + QStringLiteral("(?!\\w)"),
                              options);
}

// The lines of `lines` that use `variant`; the accelerator marks are no part of a word.
std::vector<ShownLine> uses(const std::vector<ShownLine> &lines, const QString &variant)
{
    const QRegularExpression pattern = variantPattern(variant);
    std::vector<ShownLine> found;
    for (const ShownLine &l : lines)
        if (QString(l.text).remove(QLatin1Char('&')).contains(pattern))
            found.push_back(l);
    return found;
}

class Glossary : public ::testing::TestWithParam<const char *>
{
};

} // namespace

TEST_P(Glossary, NoVariantToAvoidOccursInTheLanguage)
{
    const QString code = QLatin1String(GetParam());
    QString error;
    const std::vector<GlossaryEntry> glossary = readGlossary(code, &error);
    ASSERT_GE(glossary.size(), 8u) << error.toStdString();
    const std::vector<ShownLine> lines = shownLines(code);
    int variants = 0;
    for (const GlossaryEntry &e : glossary) {
        for (const QString &variant : e.avoid) {
            ++variants;
            for (const ShownLine &l : uses(lines, variant))
                ADD_FAILURE() << "\"" << variant.toStdString() << "\" instead of \"" << e.term.toStdString() << "\" ("
                              << e.german.toStdString() << ") in " << where(l);
        }
    }
    EXPECT_GE(variants, 5);
}

INSTANTIATE_TEST_SUITE_P(Languages, Glossary, ::testing::Values("en", "fr", "sp", "id", "ru"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

TEST(Glossary, AVariantIsFoundAsAWholeWordInTheCaseItIsWrittenIn)
{
    const std::vector<ShownLine> lines{{QStringLiteral("a"), 1, QStringLiteral("&Tip 1")},
                                       {QStringLiteral("a"), 2, QStringLiteral("tipping point")},
                                       {QStringLiteral("a"), 3, QStringLiteral("3 hits + SS")},
                                       {QStringLiteral("a"), 4, QStringLiteral("из интернета")}};
    ASSERT_EQ(uses(lines, QStringLiteral("tip")).size(), 1u);
    EXPECT_EQ(uses(lines, QStringLiteral("tip")).front().line, 1);
    EXPECT_EQ(uses(lines, QStringLiteral("SS")).size(), 1u);
    EXPECT_EQ(uses(lines, QStringLiteral("ss")).size(), 1u) << "written in lower case, found in any case";
    EXPECT_TRUE(uses(lines, QStringLiteral("Интернета")).empty());
    EXPECT_EQ(uses(lines, QStringLiteral("интернета")).size(), 1u);
}

// ---- Typography -------------------------------------------------------------------------------

namespace {

class Typography : public ::testing::TestWithParam<const char *>
{
};

} // namespace

// "…" is one character and follows its word directly; three full stops stand only as the whole
// caption of a browse button. The German base file keeps the forms' own design texts.
TEST_P(Typography, TheEllipsisIsOneCharacterAfterItsWord)
{
    const QString code = QLatin1String(GetParam());
    for (const ShownLine &l : shownLines(code)) {
        for (qsizetype i = l.text.indexOf(QChar(0x2026)); i >= 0; i = l.text.indexOf(QChar(0x2026), i + 1)) {
            if (i > 0) {
                EXPECT_FALSE(l.text[i - 1].isSpace() || isNoBreakSpace(l.text[i - 1]))
                    << "space before the ellipsis: " << where(l);
            }
        }
        if (l.file != QLatin1String("Zahlora.txt") && l.text.contains(QLatin1String("..."))) {
            EXPECT_EQ(l.text.trimmed(), QStringLiteral("...")) << "three full stops in a text: " << where(l);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Typography, ::testing::Values("de", "en", "fr", "sp", "id", "ru"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// French puts a no-break space before ; : ! ? » and the per cent sign, and after «; thousands are
// grouped with no-break spaces.
TEST(Typography, FrenchHasNoBreakSpacesWhereItsPunctuationWantsThem)
{
    static const QRegularExpression groupedWithBlank(QStringLiteral("\\d \\d{3}(?!\\d)"));
    int checked = 0;
    for (const ShownLine &l : shownLines(QStringLiteral("fr"))) {
        const QString &t = l.text;
        for (qsizetype i = 1; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c == u'\u00AB') {
                EXPECT_TRUE(i + 1 < t.size() && isNoBreakSpace(t[i + 1])) << "after «: " << where(l);
                continue;
            }
            if (!QStringView(u";:!?\u00BB%").contains(c))
                continue;
            if (c == u'%' && i + 1 < t.size() && t[i + 1].isDigit())
                continue; // a placeholder
            if (c == u':' && t.mid(i, 3) == QLatin1String("://"))
                continue; // an address
            if ((c == u'!' || c == u'?') && (t[i - 1] == u'!' || t[i - 1] == u'?'))
                continue;
            ++checked;
            EXPECT_TRUE(isNoBreakSpace(t[i - 1])) << "no no-break space before " << QString(c).toStdString() << ": "
                                                  << where(l);
        }
        EXPECT_FALSE(t.contains(groupedWithBlank)) << "thousands grouped with a blank: " << where(l);
        EXPECT_FALSE(t.contains(QLatin1Char('"'))) << "French quotes are « »: " << where(l);
    }
    EXPECT_GE(checked, 40);
}

// A message holds one text for every number, so in Russian no counted word follows a number:
// "Тиражей: %1", "простых чисел: не менее %1", "%1 из 6". Quotes are « », thousands are grouped
// with no-break spaces.
TEST(Typography, RussianNumbersNeedNoPluralForm)
{
    static const QRegularExpression countedWord(
        QStringLiteral("%\\d+\\s+(тираж|комбинац|чис|совпаден|простых|чётных|нечётных|байт|раз|ряд)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression groupedWithBlank(QStringLiteral("\\d \\d{3}(?!\\d)"));
    for (const ShownLine &l : shownLines(QStringLiteral("ru"))) {
        EXPECT_FALSE(l.text.contains(countedWord)) << "a plural after a number: " << where(l);
        EXPECT_FALSE(l.text.contains(groupedWithBlank)) << "thousands grouped with a blank: " << where(l);
        EXPECT_FALSE(l.text.contains(QLatin1Char('"'))) << "Russian quotes are « »: " << where(l);
    }
}

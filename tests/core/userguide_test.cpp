// The English user guide names the controls as the English window shows them: every text it
// quotes is a caption of the English language file (or a message of its message table), and it
// writes dates as Australians do.

#include "i18n/LanguageFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

const QString source = QStringLiteral(ZAHLORA_SOURCE_DIR "/");

// How a caption reads in running text: without its accelerator mark, a gap for spin boxes (a run
// of blanks) written as "…", every other run of blanks as one blank.
QString asWritten(QString text)
{
    static const QRegularExpression gap(QStringLiteral(" {3,}"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    text.replace(gap, QStringLiteral(" \u2026 "));
    return text.replace(blanks, QStringLiteral(" ")).trimmed();
}

// Every caption of the English language file and every English message, as running text.
QSet<QString> englishTexts()
{
    QSet<QString> texts;
    const auto captions = language::readLines(source + QStringLiteral("data/land/Zahlora.txt.en"));
    const auto messages = language::readLines(source + QStringLiteral("data/land/meldungen.txt.en"));
    if (!captions || !messages)
        return texts;
    for (int i = 0; i < captions->size(); i += 2)
        texts.insert(asWritten(captions->at(i)));
    for (const QString &m : *messages)
        texts.insert(asWritten(m));
    texts.remove(QString());
    return texts;
}

// Markdown without its code: fenced blocks and `spans` name files, commands and what the window
// writes, not controls.
QString prose(QString markdown)
{
    markdown.remove(QRegularExpression(QStringLiteral("```.*?```"), QRegularExpression::DotMatchesEverythingOption));
    markdown.remove(QRegularExpression(QStringLiteral("`[^`\n]*`")));
    return markdown;
}

QString guideProse(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? prose(QString::fromUtf8(f.readAll())) : QString();
}

// The texts in double quotes ("…" or “…”), as running text; a quote may run over a line break.
QStringList quotes(const QString &prose)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\"|\u201C([^\u201D]+)\u201D"));
    QStringList found;
    for (const auto &match : quoted.globalMatch(prose))
        found << asWritten(match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
    return found;
}

} // namespace

TEST(EnglishGuide, QuotesOnlyCaptionsTheEnglishWindowShows)
{
    const QSet<QString> english = englishTexts();
    ASSERT_GT(english.size(), 200);
    const QStringList quoted = quotes(guideProse(source + QStringLiteral("docs/Kugelwerk.en.md")));
    ASSERT_GE(quoted.size(), 60) << "the guide names the controls in quotes";
    for (const QString &q : quoted) {
        // A menu path names one caption per step.
        for (const QString &step : q.split(QStringLiteral(" \u2192 ")))
            EXPECT_TRUE(english.contains(step)) << "\"" << step.toStdString() << "\" is no English caption";
    }
}

TEST(EnglishGuide, WritesDatesAsAustraliansDo)
{
    static const QRegularExpression germanDate(QStringLiteral("\\b\\d{1,2}\\.\\d{1,2}\\.(\\d{2}|\\d{4})\\b"));
    static const QRegularExpression germanGrouping(QStringLiteral("\\b\\d{1,3}\\.\\d{3}\\b"));
    const QString prose = guideProse(source + QStringLiteral("docs/Kugelwerk.en.md"));
    ASSERT_FALSE(prose.isEmpty());
    EXPECT_FALSE(prose.contains(germanDate)) << germanDate.match(prose).captured().toStdString();
    EXPECT_FALSE(prose.contains(germanGrouping)) << germanGrouping.match(prose).captured().toStdString();
}

// A quote reads a caption as running text: no accelerator mark, "…" for the spin boxes of a gap
// sentence, a line break as a blank; code is no quote, and a German caption is found out.
TEST(EnglishGuide, QuotesAreReadAsRunningText)
{
    const QSet<QString> english = englishTexts();
    EXPECT_TRUE(english.contains(QStringLiteral("Calculate games")));
    EXPECT_TRUE(english.contains(QStringLiteral("Game must not match \u2026 numbers of the last \u2026 draws")));
    const QStringList found = quotes(prose(QStringLiteral("Press \"Calculate\ngames\", not `\"Z:\"` or \u201CQS:\u201D.")));
    EXPECT_EQ(found, (QStringList{QStringLiteral("Calculate games"), QStringLiteral("QS:")}));
    EXPECT_TRUE(english.contains(found.first()));
    EXPECT_FALSE(english.contains(found.last()));
}

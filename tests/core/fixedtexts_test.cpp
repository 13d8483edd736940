// The table of fixed texts that the message tables take over: every row complete in all six
// languages, the placeholders kept, and the German column reading exactly as the program
// shows the text today.

#include "generation/ComputationRun.h"
#include "generation/NumberList.h"
#include "history/DrawDate.h"
#include "storage/TipFile.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

const QStringList columns{QStringLiteral("key"), QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr"),
                          QStringLiteral("sp"),  QStringLiteral("id"), QStringLiteral("ru")};

class FixedTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile file(QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/fixed-texts.tsv"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.errorString().toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        ASSERT_EQ(lines.first().split(QLatin1Char('\t')), columns);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines[i].split(QLatin1Char('\t'));
            ASSERT_EQ(cells.size(), columns.size()) << "line " << i + 1;
            ASSERT_FALSE(rows.contains(cells[0])) << "key twice: " << cells[0].toStdString();
            rows.insert(cells[0], cells);
        }
    }

    QString german(const char *key) const { return rows.value(QString::fromLatin1(key)).value(1); }

    QHash<QString, QStringList> rows;
};

QSet<QString> placeholders(const QString &text)
{
    QSet<QString> found;
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    for (const auto &match : marker.globalMatch(text))
        found.insert(match.captured());
    return found;
}

} // namespace

TEST_F(FixedTexts, EveryLanguageIsFilledAndKeepsThePlaceholders)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QStringList &cells = it.value();
        for (int c = 1; c < columns.size(); ++c) {
            EXPECT_FALSE(cells[c].trimmed().isEmpty()) << it.key().toStdString() << " " << columns[c].toStdString();
            EXPECT_EQ(cells[c], cells[c].trimmed()) << it.key().toStdString() << " " << columns[c].toStdString();
            EXPECT_EQ(placeholders(cells[c]), placeholders(cells[1]))
                << it.key().toStdString() << " " << columns[c].toStdString();
        }
        EXPECT_TRUE(cells[6].contains(cyrillic)) << it.key().toStdString() << ": Russian in Cyrillic";
    }
}

TEST_F(FixedTexts, GermanReadsAsTheProgramShowsIt)
{
    EXPECT_EQ(german("computation.finished"), computation::finishedStatus());
    EXPECT_EQ(german("computation.runLimit"), computation::runLimitStatus());
    EXPECT_EQ(german("computation.start"), computation::drawingStatus());
    EXPECT_EQ(german("filter.tipFile"), tipfile::dialogFilter());
    EXPECT_EQ(german("filter.numberList"), numberlist::fileFilter());
    for (int day = 1; day <= 7; ++day)
        EXPECT_EQ(rows.value(QStringLiteral("weekday.%1").arg(day)).value(1), drawdate::shortDayName(day)) << day;
    EXPECT_EQ(german("ticket.unknown"), QStringLiteral("Scheinnummer?"));
    EXPECT_EQ(german("sum.label"), QStringLiteral("QS:"));
}

// The user guides that the build writes beside the program, and the tool that writes them.

#include "i18n/LanguageFiles.h"
#include "i18n/UserGuide.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString binDir = QStringLiteral(ZAHLORA_BIN_DIR);
// The manual tool is built in a tools folder beside the program's folder.
const QString makeManual = QStringLiteral(ZAHLORA_BIN_DIR "/../tools/make-manual");

// An empty array stands for a file that could not be opened, which the guide test reports as not
// built.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts the matches of the pattern in the PDF bytes. Latin-1 maps each byte to exactly one
// character, so binary streams cannot upset the decoding.
int count(const QByteArray &pdf, const QString &pattern)
{
    const QRegularExpression re(pattern);
    const QString text = QString::fromLatin1(pdf);
    int n = 0;
    for (auto it = re.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

struct RunResult
{
    int exitCode = -1;
    QByteArray err;
};

// Runs the manual tool on the offscreen platform, so it needs no display. A timeout returns the
// default result, with exit code -1 and no error text, and a crash also gives -1, so neither can
// pass as success.
RunResult run(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(makeManual, arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

// Parameterised by the name of a PDF file in the build folder.
class BuiltGuide : public ::testing::TestWithParam<const char *>
{
};

} // namespace

TEST_P(BuiltGuide, IsAPdfOfSeveralPagesWithTheScreenshots)
{
    const QByteArray pdf = readAll(binDir + QLatin1Char('/') + QLatin1String(GetParam()));
    ASSERT_FALSE(pdf.isEmpty()) << GetParam() << " was not built";
    EXPECT_TRUE(pdf.startsWith("%PDF-1."));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF")) << "a complete file";
    // The lookahead counts page objects but not the /Type /Pages node, so at least four real pages
    // are required.
    EXPECT_GE(count(pdf, QStringLiteral("/Type /Page\\b(?!s)")), 4) << "several pages";
    EXPECT_GE(count(pdf, QStringLiteral("/Subtype /Image")), 2) << "both screenshots";
}

INSTANTIATE_TEST_SUITE_P(Languages, BuiltGuide, ::testing::Values("Kugelwerk.pdf", "Kugelwerk.en.pdf"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // Names the cases by index: the first value is the German guide and
                             // the second the English one.
                             return std::string(info.index == 0 ? "German" : "English");
                         });

TEST(MakeManual, EveryLanguageFindsItsGuideBesideTheProgram)
{
    // Each entry of the language table must resolve to a guide file that the build has written.
    for (const auto &language : zahlora::language::languages) {
        const QString name = zahlora::language::userGuideFileName(language.index);
        EXPECT_TRUE(QFile::exists(binDir + QLatin1Char('/') + name)) << language.code << ": " << name.toStdString();
    }
    // Index 0 and index 5 pin the two file names that the parameterised test reads.
    EXPECT_EQ(zahlora::language::userGuideFileName(0), QStringLiteral("Kugelwerk.pdf"));
    EXPECT_EQ(zahlora::language::userGuideFileName(5), QStringLiteral("Kugelwerk.en.pdf"));
}

TEST(MakeManual, TheTwoLanguagesAreDifferentGuides)
{
    EXPECT_NE(readAll(binDir + QStringLiteral("/Kugelwerk.pdf")), readAll(binDir + QStringLiteral("/Kugelwerk.en.pdf")));
}

TEST(MakeManual, RefusesAGuideWithAMissingImageAndKeepsTheOldPdf)
{
    QTemporaryDir dir;
    const QString guide = dir.filePath(QStringLiteral("guide.md"));
    const QString output = dir.filePath(QStringLiteral("guide.pdf"));
    QFile g(guide);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("# Guide\n\nText.\n\n![A picture](missing.png)\n");
    g.close();
    // A stale output that the refused run must leave untouched.
    QFile old(output);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    RunResult r = run({guide, output});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("missing.png")) << r.err.toStdString();
    EXPECT_EQ(readAll(output), QByteArray("old"));

    // The same guide without the picture is built and replaces the old file.
    ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
    g.write("# Guide\n\nText.\n");
    g.close();
    r = run({guide, output});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(readAll(output).startsWith("%PDF-"));

    // A single argument is a usage error (2), while a missing input file is an ordinary failure
    // (1).
    EXPECT_EQ(run({guide}).exitCode, 2) << "usage";
    EXPECT_EQ(run({dir.filePath(QStringLiteral("none.md")), output}).exitCode, 1);
}

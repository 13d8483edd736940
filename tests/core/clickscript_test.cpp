/*
 * Covers the click script side: script::fill replaces [Zi_j] with field i of row j of a TipSheet,
 * [SA] with JA or NEIN by lottery and [MELDUNGFERTIG] with a ready message, in any ASCII case;
 * decode and encode keep a script's encoding; writeFilled and filledScriptPath write the result
 * into Tipps under the home folder; read names what stands at a script path. The second half
 * checks scriptupdate, which asks the site for a copy of a local script and replaces the file only
 * with a whole, newer answer.
 */
#include "handover/ClickScript.h"
#include "handover/ScriptUpdate.h"
#include "handover/SiteAddress.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

// Quoted UTF-8 output for QString in GoogleTest messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace zahlora;
using namespace zahlora::handover;

using zahlora::test::readBytes;
using zahlora::test::writeBytes;

namespace {

// Rows 1 and 2 filled, the rest empty; row 1 is 1..6 plus one, row 2 is 11..16.
TipSheet twoRows()
{
    TipSheet sheet;
    for (int f = 0; f < TipSheet::Fields; ++f) {
        sheet.fields[0][f] = QString::number(f + 2);
        sheet.fields[1][f] = QString::number(f + 11);
    }
    return sheet;
}

// One fill case: a name used as the test name, the script and the expected result as UTF-8 bytes,
// and the lottery that decides [SA].
struct FillCase
{
    const char *name;
    const char *script;
    script::Lottery lottery;
    const char *expected;
};

class PlaceholderFill : public ::testing::TestWithParam<FillCase>
{
};

} // namespace

TEST_P(PlaceholderFill, ReplacesWholePlaceholdersOnly)
{
    const FillCase &c = GetParam();
    EXPECT_EQ(script::fill(QString::fromUtf8(c.script), twoRows(), c.lottery), QString::fromUtf8(c.expected));
}

using script::Lottery;
// Rows and fields are 1-based without leading zeros, names match in any ASCII case, a placeholder
// of an empty row is removed, and anything that is not a whole valid name, such as [Z7_1], inner
// blanks or an unclosed bracket, stays as written; in [[Z1_1]] only the inner pair is replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceholderFill,
    ::testing::Values(
        FillCase{"firstNumber", "a [Z1_1] b", Lottery::Saturday, "a 2 b"},
        FillCase{"lowerCase", "[z6_2]", Lottery::Saturday, "16"},
        FillCase{"twice", "[Z1_1]-[Z1_1]", Lottery::Saturday, "2-2"},
        FillCase{"rowTenIsNotRowOne", "[Z1_10]|[Z1_1]", Lottery::Saturday, "|2"},
        FillCase{"emptyRowRemoves", "x[Z3_3]y[Z6_12]z", Lottery::Saturday, "xyz"},
        FillCase{"saLowerSaturday", "[sa]", Lottery::Saturday, "JA"},
        FillCase{"saMixedWednesday", "[Sa]", Lottery::Wednesday, "NEIN"},
        FillCase{"ready", "[meldungFertig]", Lottery::Saturday,
                 "Bitte \xC3\xBC" "berpr\xC3\xBC" "fen Sie jetzt den Tipp und dann k\xC3\xB6nnen Sie ihn abgeben!"},
        FillCase{"noSuchNumber", "[Z7_1][Z0_1][Z1_13][Z1_0]", Lottery::Saturday, "[Z7_1][Z0_1][Z1_13][Z1_0]"},
        FillCase{"leadingZero", "[Z1_01][Z01_1]", Lottery::Saturday, "[Z1_01][Z01_1]"},
        FillCase{"blanksInside", "[ Z1_1][SA ]", Lottery::Saturday, "[ Z1_1][SA ]"},
        FillCase{"doubleBracket", "[[Z1_1]]", Lottery::Saturday, "[2]"},
        FillCase{"unclosed", "[Z1_1 and [SA", Lottery::Saturday, "[Z1_1 and [SA"},
        // Removing an empty row's placeholder does not join its neighbours into a new one.
        FillCase{"noJoin", "[Z1_[Z2_3]1]", Lottery::Saturday, "[Z1_1]"},
        // Only ASCII letters are folded: the long s is no "s".
        FillCase{"unicodeFold", "[\xC5\xBF" "a]", Lottery::Saturday, "[\xC5\xBF" "a]"}),
    [](const ::testing::TestParamInfo<FillCase> &info) { return std::string(info.param.name); });

TEST(ClickScript, InsertedTextIsNeverSearchedAgain)
{
    TipSheet sheet;
    sheet.fields[0][0] = QStringLiteral("[SA]");  // no field holds this, but a value is never re-read
    sheet.fields[0][1] = QStringLiteral("[Z1_1]");
    // Field values are inserted as they are and the scan continues after them, so [SA] and [Z1_1]
    // from fields appear literally while the script's own [SA] becomes NEIN.
    EXPECT_EQ(script::fill(u"[Z1_1] [Z2_1] [SA]", sheet, Lottery::Wednesday), QStringLiteral("[SA] [Z1_1] NEIN"));
}

TEST(ClickScript, SampleScriptHoldsEveryPlaceholderAndRowsThreeToTwelveDisappear)
{
    const auto sample = script::read(QStringLiteral(ZAHLORA_SOURCE_DIR "/data/Script/Lottohelden.tks"));
    ASSERT_TRUE(sample);
    // The sample script must hold a placeholder for every field of every row.
    for (int j = 1; j <= TipSheet::Rows; ++j)
        for (int i = 1; i <= TipSheet::Fields; ++i)
            EXPECT_TRUE(sample->text.contains(QStringLiteral("[Z%1_%2]").arg(i).arg(j))) << i << '_' << j;
    EXPECT_TRUE(sample->text.contains(QStringLiteral("[SA]")));
    EXPECT_TRUE(sample->text.contains(QStringLiteral("[MELDUNGFERTIG]")));

    // After filling no bracket remains; rows 3..12 are empty, so each of their TIPP lines keeps
    // only the blanks that separated its removed placeholders.
    const QString filled = script::fill(sample->text, twoRows(), Lottery::Saturday);
    EXPECT_FALSE(filled.contains(QLatin1Char('[')));
    EXPECT_TRUE(filled.contains(QStringLiteral("TIPP 1 2 3 4 5 6 7\r\n")));
    EXPECT_TRUE(filled.contains(QStringLiteral("TIPP 2 11 12 13 14 15 16\r\n")));
    EXPECT_TRUE(filled.contains(QStringLiteral("TIPP 3      \r\n")));
    EXPECT_TRUE(filled.contains(QStringLiteral("TIPP 12      \r\n")));
    EXPECT_TRUE(filled.contains(QStringLiteral("SAMSTAG JA\r\n")));
}

TEST(ClickScript, KeepsTheScriptsEncoding)
{
    // A single-byte script stays single-byte, the ready message included.
    const script::Text latin = script::decode("\xE4[MELDUNGFERTIG]");
    // The byte E4 is not valid UTF-8 here, so the text is taken as Latin-1 and encode writes the
    // ready message in Latin-1 too, umlauts as single bytes.
    EXPECT_EQ(latin.encoding, script::Text::Encoding::Latin1);
    script::Text filled{script::fill(latin.text, TipSheet(), Lottery::Saturday), latin.encoding};
    EXPECT_TRUE(script::encode(filled).startsWith("\xE4" "Bitte \xFC" "berpr\xFC" "fen"));

    const script::Text bom = script::decode("\xEF\xBB\xBF\xC3\xA4[SA]");
    // With a UTF-8 BOM the text decodes without it, and encode puts the BOM back before the UTF-8
    // bytes.
    EXPECT_EQ(bom.encoding, script::Text::Encoding::Utf8WithBom);
    EXPECT_EQ(bom.text, QStringLiteral("\u00e4[SA]"));
    filled = {script::fill(bom.text, TipSheet(), Lottery::Saturday), bom.encoding};
    EXPECT_EQ(script::encode(filled), QByteArray("\xEF\xBB\xBF\xC3\xA4JA"));
}

TEST(ClickScript, WritesTheFilledScriptIntoTipps)
{
    QTemporaryDir home;
    const QString source = QDir(home.path()).filePath(QStringLiteral("Script/a.tks"));
    QDir(home.path()).mkpath(QStringLiteral("Script"));
    writeBytes(source, "[Z2_1] [SA]\r\n");
    const QString out = script::filledScriptPath(home.path(), QDate(2025, 3, 8));
    // The output name is the date's digits plus .tks inside Tipps under the home folder.
    EXPECT_EQ(out, QDir(home.path()).filePath(QStringLiteral("Tipps/20250308.tks")));
    QString error;
    ASSERT_TRUE(script::writeFilled(source, out, twoRows(), Lottery::Wednesday, &error)) << error.toStdString();
    // [Z2_1] is 3 and [SA] on a Wednesday is NEIN; the line end is kept and the source stays
    // untouched.
    EXPECT_EQ(readBytes(out), QByteArray("3 NEIN\r\n"));
    EXPECT_EQ(readBytes(source), QByteArray("[Z2_1] [SA]\r\n"));
}

TEST(ClickScript, UnreadableScriptWritesNothing)
{
    QTemporaryDir home;
    const QString out = script::filledScriptPath(home.path(), QDate(2025, 3, 8));
    QString error;
    EXPECT_FALSE(script::writeFilled(QDir(home.path()).filePath(QStringLiteral("none.tks")), out, twoRows(),
                                     Lottery::Saturday, &error));
    // The error names the script that could not be read, and no output file is created.
    EXPECT_TRUE(error.contains(QStringLiteral("none.tks")));
    EXPECT_FALSE(QFile::exists(out));
    // A folder is no script either.
    EXPECT_FALSE(script::read(home.path()));
}

// What stands where the script should be is named for what it is: a FIFO or a device is not
// "no such file", and reading one never waits for data.
struct ScriptPlaceCase
{
    const char *name;
    const char *expected;   // in the reason
};

class ScriptPlace : public ::testing::TestWithParam<ScriptPlaceCase>
{
};

TEST_P(ScriptPlace, SaysWhatIsThere)
{
    const ScriptPlaceCase &c = GetParam();
    QTemporaryDir home;
    QString path = QDir(home.path()).filePath(QStringLiteral("script.tks"));
    const std::string kind = c.name;
    // Each case puts something different at the path: nothing, a FIFO with mode 0600, /dev/zero in
    // place of the path, or a folder.
    if (kind == "Fifo") {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "DeviceOfZeros") {
        path = QStringLiteral("/dev/zero");
    } else if (kind == "Folder") {
        ASSERT_TRUE(QDir().mkdir(path));
    }
    QString error;
    EXPECT_FALSE(script::read(path, &error));
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.expected))) << error.toStdString();
    // The reason must also carry the path itself, so for the device case it names /dev/zero.
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Places, ScriptPlace,
                         ::testing::Values(ScriptPlaceCase{"Missing", "No such file"},
                                           ScriptPlaceCase{"Fifo", "not a regular file"},
                                           ScriptPlaceCase{"DeviceOfZeros", "not a regular file"},
                                           ScriptPlaceCase{"Folder", "folder"}),
                         [](const ::testing::TestParamInfo<ScriptPlaceCase> &info) { return std::string(info.param.name); });

// ---- script update -------------------------------------------------------------------------

namespace {

HttpAnswer scriptAnswer(int status, const QByteArray &lastModified, const QByteArray &body)
{
    HttpAnswer a;
    a.status = status;
    a.body = body;
    // The header name is lowercase and is left out for an empty value, which the noDate case
    // relies on.
    if (!lastModified.isEmpty())
        a.headers.append({QByteArrayLiteral("last-modified"), lastModified});
    return a;
}

// Passed as the local script's time whenever a case has a local copy.
const QDateTime localTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc());

struct UpdateCase
{
    const char *name;
    int status;
    QByteArray lastModified;
    QByteArray body;
    bool local;
    bool newer;
};

class ScriptUpdateDecision : public ::testing::TestWithParam<UpdateCase>
{
};

} // namespace

TEST_P(ScriptUpdateDecision, ReplacesOnlyAWholeNewerCopyOfALocalScript)
{
    const UpdateCase &c = GetParam();
    // nullopt stands for a script that is not here; such a case is never newer.
    const auto local = c.local ? std::optional<QDateTime>(localTime) : std::nullopt;
    EXPECT_EQ(scriptupdate::isNewer(scriptAnswer(c.status, c.lastModified, c.body), local), c.newer);
}

// Only status 200 with a non-empty body and a Last-Modified strictly later than the local time
// counts; one second later is enough, the same second is not, and RFC 1123, RFC 850 and asctime
// dates are all read.
INSTANTIATE_TEST_SUITE_P(
    Answers, ScriptUpdateDecision,
    ::testing::Values(
        UpdateCase{"newer", 200, "Sat, 01 Mar 2025 12:00:01 GMT", "new", true, true},
        UpdateCase{"sameSecond", 200, "Sat, 01 Mar 2025 12:00:00 GMT", "new", true, false},
        UpdateCase{"older", 200, "Fri, 28 Feb 2025 23:59:59 GMT", "new", true, false},
        UpdateCase{"emptyBody", 200, "Sun, 02 Mar 2025 00:00:00 GMT", "", true, false},
        UpdateCase{"notFound", 404, "Sun, 02 Mar 2025 00:00:00 GMT", "<h1>404</h1>", true, false},
        UpdateCase{"serverError", 500, "Sun, 02 Mar 2025 00:00:00 GMT", "oops", true, false},
        UpdateCase{"noDate", 200, "", "new", true, false},
        UpdateCase{"badDate", 200, "yesterday", "new", true, false},
        UpdateCase{"notLocal", 200, "Sun, 02 Mar 2025 00:00:00 GMT", "new", false, false},
        UpdateCase{"rfc850", 200, "Sunday, 02-Mar-25 00:00:00 GMT", "new", true, true},
        UpdateCase{"asctime", 200, "Sun Mar  2 00:00:00 2025", "new", true, true}),
    [](const ::testing::TestParamInfo<UpdateCase> &info) { return std::string(info.param.name); });

TEST(ScriptUpdate, AsksTheSiteForTheScriptByItsFileName)
{
    const QUrl site = *parseSiteAddress(QStringLiteral("http://127.0.0.1:8045/"));
    // The request path is scripts/ plus the local file name and .txt; the folder is dropped and
    // the blank is percent-encoded.
    EXPECT_EQ(scriptupdate::url(site, QStringLiteral("/home/u/Script/Lotto helden.tks")).toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:8045/scripts/Lotto%20helden.tks.txt"));
}

TEST(ScriptUpdate, NewerCopyReplacesTheScriptAndAnErrorLeavesIt)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("a.tks"));
    writeBytes(path, "old");
    const QUrl site = *parseSiteAddress(QStringLiteral("http://127.0.0.1:8045/"));
    QList<QUrl> asked;
    // A server error leaves the old bytes even with a date far later than the file, and the
    // outcome is Kept.
    HttpAnswer reply = scriptAnswer(500, "Sun, 02 Mar 2098 00:00:00 GMT", "broken");
    const HttpGet get = [&](const QUrl &url) {
        asked << url;
        return reply;
    };
    EXPECT_EQ(scriptupdate::check(site, path, get), scriptupdate::Outcome::Kept);
    EXPECT_EQ(readBytes(path), QByteArray("old"));

    reply = scriptAnswer(200, "Sun, 02 Mar 2098 00:00:00 GMT", "new text");
    // A 200 answer dated after the file replaces its content with the body.
    EXPECT_EQ(scriptupdate::check(site, path, get), scriptupdate::Outcome::Replaced);
    EXPECT_EQ(readBytes(path), QByteArray("new text"));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].path(), QStringLiteral("/scripts/a.tks.txt"));
}

TEST(ScriptUpdate, AScriptThatIsNotHereIsNeverFetched)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("missing.tks"));
    bool asked = false;
    const HttpGet get = [&](const QUrl &) {
        asked = true;
        return scriptAnswer(200, "Sun, 02 Mar 2098 00:00:00 GMT", "new");
    };
    // Without a local file check returns Kept, never calls get and creates nothing.
    EXPECT_EQ(scriptupdate::check(*parseSiteAddress(QStringLiteral("http://h/")), path, get),
              scriptupdate::Outcome::Kept);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(QFile::exists(path));
}

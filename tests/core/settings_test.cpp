/*
 * Tests the settings layer along the path its data takes: SettingsStore parses and serializes a
 * text file of the form "ZahloraSettings 1", bracketed key lines and name=type:value lines into
 * SettingsKey objects; load applies one key's stored values to a SettingsSnapshot group by group,
 * checking each value with its own rule against a given date; save writes a snapshot back into a
 * key in the value table's save order. The value table names each stored value with its control,
 * group, range and default, and both load and save follow it. effectiveValues gives the value each
 * control ends up with, whether or not one was stored.
 */
#include "storage/Settings.h"
#include "storage/SettingsStore.h"
#include "storage/SettingsTable.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

#include <cmath>
#include <limits>

using namespace zahlora;
using namespace zahlora::settings;

namespace {

// A fixed "today" keeps the start-date rules, which count days back from it, the same on every
// run.
const QDate today(2025, 12, 20);

// Decodes as UTF-8 so that texts such as "Ä€" keep their characters.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

struct Stored
{
    const char *name;
    StoredValue value;
};

// Sets the values on a new key in the order they are listed.
SettingsKey keyWith(const QVector<Stored> &values)
{
    SettingsKey key;
    for (const Stored &v : values)
        key.setValue(s(v.name), v.value);
    return key;
}

StoredValue integer(qint32 v)
{
    return StoredValue::integer(v);
}
StoredValue text(const char *t)
{
    return StoredValue::string(s(t));
}
StoredValue date(const QDate &d)
{
    return StoredValue::binary(encodeDate(d));
}

std::string str(const QString &text)
{
    return text.toStdString();
}

// The names whose values differ between two snapshots, for readable failures.
QStringList differences(const QMap<QString, QVariant> &a, const QMap<QString, QVariant> &b)
{
    // Collects the names missing from b or holding another value there, then the names found only
    // in b, so each differing name appears once.
    QStringList names;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!b.contains(it.key()) || b.value(it.key()) != it.value())
            names << it.key();
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            names << it.key();
    return names;
}

} // namespace

// ---- The table ----------------------------------------------------------------------------

TEST(SettingsTable, HoldsEveryValueOnceInLoadOrder)
{
    // The groups add up to 165 entries.
    const QVector<ValueEntry> &table = valueTable();
    // 2 (A) + 32 check boxes + 4 fields + 2 size + 2 tip position (B) + 1 + 18 + 72 (C)
    // + 24 (D) + 2 (E) + 1 (F) + 4 (G) + 1 (H)
    EXPECT_EQ(table.size(), 2 + 32 + 4 + 2 + 2 + 1 + 18 + 72 + 24 + 2 + 1 + 4 + 1);
    QStringList names;
    for (int i = 0; i < table.size(); ++i) {
        // Names are compared in lower case, so two names that differ only in case also count as
        // duplicates.
        names << table[i].name.toLower();
        if (i > 0) {
            // The groups never go down along the table, because load walks through them in table
            // order.
            EXPECT_LE(int(table[i - 1].group), int(table[i].group)) << str(table[i].name);
        }
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), table.size());
    // Lookups use the stored spellings, which differ from the controls' names; target holds the
    // control's name.
    EXPECT_EQ(findValue(u"Chekcbox21"), nullptr) << "CheckBox21 is stored as \"Browser\"";
    EXPECT_EQ(findValue(u"Checkbox5"), nullptr) << "the stored spelling is \"Chekcbox\"";
    ASSERT_NE(findValue(u"Chekcbox33"), nullptr);
    EXPECT_EQ(findValue(u"Chekcbox33")->target, s("CheckBox33"));
    EXPECT_EQ(findValue(u"ZWEIPREIS")->target, s("Edit81"));
    EXPECT_EQ(findValue(u"EINPREIS")->target, s("Edit82"));
    EXPECT_EQ(findValue(u"Browser")->target, s("CheckBox21"));
    EXPECT_EQ(findValue(u"Spiel77Ja")->target, s("SPiel77Ja"));
    // This maximum is the limit that the 999999 stored in AppliesStoredValuesWithTheirRules is cut
    // down to.
    EXPECT_EQ(findValue(u"UpDown7")->maximum, 30000);
    EXPECT_EQ(findValue(u"Edit56")->group, Group::C);
    EXPECT_EQ(findValue(u"Edit14F8")->defaultValue.toString(), s("schein.jpg"));

    // The save list writes exactly the table's values.
    QStringList saved = saveOrder();
    // Each name in the save list is a table value, and the counts match, so save writes each table
    // value.
    EXPECT_EQ(saved.size(), table.size());
    for (const QString &name : saved)
        EXPECT_NE(findValue(name), nullptr) << str(name);
    EXPECT_EQ(saved.first(), s("NeuerSchein"));
    EXPECT_EQ(saved.last(), s("RadioF8"));
}

// ---- The store file -----------------------------------------------------------------------

TEST(SettingsStore, KeepsTypesAndOddTextsThroughTheFile)
{
    // An empty path keeps the store in memory; parse and serialize work on bytes alone.
    SettingsStore store(QString{});
    SettingsKey &key = store.key(SettingsStore::zahloraKeyPath());
    // Leading blanks, a backslash, a newline, a tab, non-Latin-1 text and an '=' all need escaping
    // to survive a line-based file.
    key.setValue(s("Losnummer"), text("  0815\\ab\ncd\tÄ€=x"));
    key.setValue(s("NeuerSchein"), integer(std::numeric_limits<qint32>::min()));
    key.setValue(s("UpDown7"), integer(std::numeric_limits<qint32>::max()));
    key.setValue(s("DateTimePicker2"), date(QDate(2024, 2, 29)));
    // A name holding '=' and a binary value with a zero byte and a 0xff byte.
    key.setValue(s("odd=name"), StoredValue::binary(QByteArray("\x00\xff\x10", 3)));
    // A name that starts like a key line, with an empty text, must not be read back as a key.
    key.setValue(s("[looks like a key"), text(""));
    store.key(s("SOFTWARE\\Tessmar\\Klickwerk\\Settings")).setValue(s("Pfad"), text("/opt/klick"));

    SettingsStore again(QString{});
    again.parse(store.serialize());
    EXPECT_TRUE(again.problems().isEmpty()) << str(again.problems().join(u'\n'));
    // The path is given in lower case and with a trailing backslash, yet it still finds the key.
    ASSERT_NE(again.findKey(s("software\\tessmar\\zahlora\\")), nullptr) << "key paths ignore case and slashes";
    EXPECT_EQ(*again.findKey(SettingsStore::zahloraKeyPath()), key);
    EXPECT_EQ(again.findKey(s("\\SOFTWARE\\Tessmar\\Klickwerk\\Settings"))->value(u"Pfad")->toString(), s("/opt/klick"));
    // Serializing what was parsed gives the same bytes again.
    EXPECT_EQ(again.serialize(), store.serialize());
    EXPECT_TRUE(store.serialize().startsWith("ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Zahlora]\n"));
    EXPECT_TRUE(store.serialize().contains("\nDateTimePicker2=binary:00000000e024e640\n"));
}

struct DamagedCase
{
    const char *label;
    QByteArray content;
    QStringList present;   // value names that must be read
    QStringList missing;   // value names that must not be
    // Whether parse should have reported at least one problem.
    bool problems;
};

TEST(SettingsStore, ReadsWhatItCanOfDamagedFiles)
{
    const QByteArray head = "ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Zahlora]\n";
    // A last line cut off without its newline is dropped; in the second case only Chekcbox5 is
    // good, and Chekcbox6 is lost because it follows "[broken", which is no key line.
    const DamagedCase cases[] = {
        {"cut off in the last line", head + "Losnummer=string:12\nNeuerSchein=int:5",
         {s("Losnummer")}, {s("NeuerSchein")}, true},
        {"damaged lines between good ones",
         head + "Chekcbox1=int:abc\nChekcbox2=int:99999999999\nChekcbox3=bool:1\nChekcbox4\n"
                "DateTimePicker2=binary:0g\nEdit1=string:\\q\nEdit2=string:tail\\\nChekcbox5=int:1\n"
                "=int:4\n[broken\nChekcbox6=int:1\n",
         {s("Chekcbox5")},
         {s("Chekcbox1"), s("Chekcbox2"), s("Chekcbox3"), s("Chekcbox4"), s("DateTimePicker2"), s("Edit1"),
          s("Edit2"), s("Chekcbox6")},
         true},
        {"CR LF line ends and comments", QByteArray("ZahloraSettings 1\r\n; note\r\n[SOFTWARE\\Tessmar\\Zahlora]\r\n"
                                                    "# note\r\n\r\nLand=int:3\r\n"),
         {s("Land")}, {}, false},
        {"no header: not ours", "[SOFTWARE\\Tessmar\\Zahlora]\nLosnummer=string:1\n", {}, {s("Losnummer")}, true},
        {"header without a version", "ZahloraSettings x\n[SOFTWARE\\Tessmar\\Zahlora]\nLand=int:1\n", {},
         {s("Land")}, true},
        {"newer version: known lines are read",
         "ZahloraSettings 7\n[SOFTWARE\\Tessmar\\Zahlora]\nLand=int:2\nDateTimePicker2=date:2024-01-01\n",
         {s("Land")}, {s("DateTimePicker2")}, true},
        {"values outside a key", "ZahloraSettings 1\nLand=int:2\n[SOFTWARE\\Tessmar\\Zahlora]\n", {}, {s("Land")},
         true},
        {"empty file", "", {}, {}, false},
    };
    for (const DamagedCase &c : cases) {
        SCOPED_TRACE(c.label);
        SettingsStore store(QString{});
        store.parse(c.content);
        const SettingsKey *key = store.findKey(SettingsStore::zahloraKeyPath());
        for (const QString &name : c.present)
            EXPECT_TRUE(key && key->contains(name)) << str(name);
        for (const QString &name : c.missing)
            EXPECT_FALSE(key && key->contains(name)) << str(name);
        EXPECT_EQ(!store.problems().isEmpty(), c.problems) << str(store.problems().join(u'\n'));
    }
}

// Every key line the reader takes comes back from the writer in a form the reader takes again,
// with the same values: the root key "[\\]" included, which once came back as "[]".
TEST(SettingsStore, KeyLinesRoundTrip)
{
    // As C++ literals, these are a root key of one backslash, one of two backslashes, a normal
    // path, one with leading and trailing backslashes, one holding ']' and one that is only a
    // blank.
    for (const char *keyLine : {"[\\]", "[\\\\]", "[SOFTWARE\\Tessmar\\Zahlora]", "[\\SOFTWARE\\Other\\]", "[a]b]", "[ ]"}) {
        SCOPED_TRACE(keyLine);
        SettingsStore store(QString{});
        store.parse(QByteArray("ZahloraSettings 1\n") + keyLine + "\nLand=int:3\nText=string:x\n");
        ASSERT_TRUE(store.problems().isEmpty()) << str(store.problems().join(u'\n'));
        // Each key line has to give exactly one key, so its path can be looked up after the second
        // parse.
        ASSERT_EQ(store.keyPaths().size(), 1);
        const QString path = store.keyPaths().first();

        const QByteArray written = store.serialize();
        SettingsStore again(QString{});
        again.parse(written);
        EXPECT_TRUE(again.problems().isEmpty()) << written.toStdString() << str(again.problems().join(u'\n'));
        EXPECT_EQ(again.keyPaths(), store.keyPaths());
        const SettingsKey *key = again.findKey(path);
        ASSERT_TRUE(key) << written.toStdString();
        EXPECT_EQ(key->value(u"Land")->toInteger(), 3);
        EXPECT_EQ(key->value(u"Text")->toString(), QStringLiteral("x"));
        // Writing what was read back gives the same bytes, so repeated saves don't drift.
        EXPECT_EQ(again.serialize(), written) << "a second round changes nothing";
    }
}

TEST(SettingsStore, SurvivesRandomBytes)
{
    // Seed 4711 makes the 200 rounds use the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(4711);
    const QByteArray head = "ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Zahlora]\n";
    for (int round = 0; round < 200; ++round) {
        // Between 0 and 1999 random bytes per round.
        QByteArray bytes(int(random.bounded(2000)), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        // Odd rounds get a valid header and key line first, so the random bytes reach the value
        // parser instead of being refused at the header.
        if (round % 2)
            bytes.prepend(head);
        SettingsStore store(QString{});
        store.parse(bytes);
        const SettingsKey *key = store.findKey(SettingsStore::zahloraKeyPath());
        // Whatever was read, the load over it must finish.
        load(key ? *key : SettingsKey(), today);
    }
}

TEST(SettingsStore, SavesAtomicallyIntoItsFolder)
{
    QTemporaryDir dir;
    // Neither "deep" nor "er" exists yet; save has to make them.
    const QString path = dir.filePath(s("deep/er/settings.conf"));
    SettingsStore store(path);
    store.key(SettingsStore::zahloraKeyPath()).setValue(s("Land"), integer(2));
    ASSERT_TRUE(store.save()) << str(store.errorString());
    SettingsStore again(path);
    again.load();
    EXPECT_EQ(again.findKey(SettingsStore::zahloraKeyPath())->value(u"Land")->toInteger(), 2);
    // Only settings.conf is left in the folder, so no temporary file from the write stays behind.
    EXPECT_EQ(QDir(dir.filePath(s("deep/er"))).entryList(QDir::Files), QStringList{s("settings.conf")})
        << "no temporary file is left behind";

    // A folder that cannot exist (its parent is a file): an error, and nothing is written.
    QFile blocker(dir.filePath(s("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore bad(dir.filePath(s("blocker/settings.conf")));
    bad.key(SettingsStore::zahloraKeyPath()).setValue(s("Land"), integer(2));
    EXPECT_FALSE(bad.save());
    EXPECT_FALSE(bad.errorString().isEmpty());
    // The blocking file keeps its size of zero, so the failed save wrote nothing into it.
    EXPECT_EQ(QFileInfo(dir.filePath(s("blocker"))).size(), 0);
}

TEST(SettingsStore, DefaultLocationIsTheUsersConfigurationFolder)
{
    const QString path = SettingsStore::defaultFilePath();
    EXPECT_TRUE(path.endsWith(s("/Tessmar/settings.conf"))) << str(path);
}

// ---- Load ---------------------------------------------------------------------------------

TEST(SettingsLoad, EmptyStoreKeepsTheDesignAndSetsTheDefaults)
{
    // An empty key gives the defaults: laufMax 50000 and the caption "Scheinnummer?".
    const LoadResult r = load(SettingsKey(), today);
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(r.sortieren);
    EXPECT_EQ(r.language, 1);
    EXPECT_EQ(r.laufMax, 50000);
    EXPECT_EQ(r.losnummerCaption, s("Scheinnummer?"));
    EXPECT_TRUE(r.endedGroups.isEmpty());
    const SettingsSnapshot &v = r.values;
    EXPECT_EQ(v.value(s("Sprache")), QVariant(1));
    EXPECT_EQ(v.value(s("Land")), QVariant(1));
    EXPECT_EQ(v.value(s("TippTop")), QVariant(39));
    EXPECT_EQ(v.value(s("TippLeft")), QVariant(47));
    EXPECT_EQ(v.value(s("NeuerSchein")), QVariant(0));
    EXPECT_EQ(v.value(s("Losnummer")), QVariant(QString()));
    EXPECT_EQ(v.value(s("Edit14F8")), QVariant(s("schein.jpg")));
    EXPECT_EQ(v.value(s("RadioF8")), QVariant(0));
    EXPECT_EQ(v.value(s("ProxyPortEdit")), QVariant(s("80")));
    EXPECT_EQ(v.value(s("URLEdit")), QVariant(makerSiteAddress()));
    // An absent start date falls back to 2 April 2005, unlike a stored but unusable one (see
    // StartDateRule).
    EXPECT_EQ(v.value(s("DateTimePicker2")), QVariant(QDate(2005, 4, 2)));
    // Controls without a stored value are not touched.
    for (const char *control : {"Chekcbox1", "Chekcbox16", "UpDown7", "Edit1", "height", "ZWEIPREIS", "Browser"})
        EXPECT_FALSE(v.contains(s(control))) << control;
}

TEST(SettingsLoad, AppliesStoredValuesWithTheirRules)
{
    const SettingsKey key = keyWith({
        {"Losnummer", text("4711")},
        {"NeuerSchein", integer(3)},
        {"Chekcbox1", integer(7)},          // any non-zero is true
        {"Chekcbox3", integer(0)},
        {"Land", integer(4)},
        {"height", integer(800)},
        {"TippTop", integer(10)},
        {"Sprache", integer(0)},
        {"UpDown7", integer(999999)},       // beyond the range of the spin button
        {"UpDown1", integer(-5)},
        {"Edit1", text("07")},              // the field's own check runs
        {"Edit2", text("99")},
        {"Edit79", text("45")},
        {"Edit5F8", text("300")},
        {"ZWEIPREIS", text("0,75")},
        {"Browser", integer(1)},
        {"ProxyHostEdit", text("proxy.local")},
        {"ProxyPortEdit", text("8080")},
        {"URLEdit", text("http://other.example/")},
    });
    // Per rule: 7 counts as true, UpDown7's 999999 is cut to its maximum 30000 so laufMax becomes
    // 30000*1000, UpDown1's -5 comes back as 21, "07" becomes "7", and "99" is refused and left
    // empty.
    const LoadResult r = load(key, today);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.losnummerCaption, s("ScheinNr: 4711"));
    EXPECT_EQ(r.language, 0);
    EXPECT_EQ(r.laufMax, 30000 * 1000);
    const SettingsSnapshot &v = r.values;
    EXPECT_EQ(v.value(s("NeuerSchein")), QVariant(3));
    EXPECT_EQ(v.value(s("Chekcbox1")), QVariant(true));
    EXPECT_EQ(v.value(s("Chekcbox3")), QVariant(false));
    EXPECT_EQ(v.value(s("Land")), QVariant(4));
    EXPECT_EQ(v.value(s("height")), QVariant(800));
    // Only height was stored, so width is not set, while TippLeft still gets its default 47.
    EXPECT_FALSE(v.contains(s("width")));
    EXPECT_EQ(v.value(s("TippTop")), QVariant(10));
    EXPECT_EQ(v.value(s("TippLeft")), QVariant(47));
    EXPECT_EQ(v.value(s("UpDown7")), QVariant(30000));
    EXPECT_EQ(v.value(s("UpDown1")), QVariant(21));
    EXPECT_EQ(v.value(s("Edit1")), QVariant(s("7")));
    EXPECT_EQ(v.value(s("Edit2")), QVariant(QString()));
    EXPECT_EQ(v.value(s("Edit79")), QVariant(s("45")));
    EXPECT_EQ(v.value(s("Edit5F8")), QVariant(s("300")));
    // Edit6F8 was not stored, yet it still reads "162".
    EXPECT_EQ(v.value(s("Edit6F8")), QVariant(s("162")));
    EXPECT_EQ(v.value(s("ZWEIPREIS")), QVariant(s("0,75")));
    EXPECT_EQ(v.value(s("Browser")), QVariant(true));
    EXPECT_EQ(v.value(s("ProxyPortEdit")), QVariant(s("8080")));
    EXPECT_EQ(v.value(s("URLEdit")), QVariant(s("http://other.example/")));
}

struct WeekdayCase
{
    const char *label;
    QVector<Stored> stored;
    bool saturday;
    bool wednesday;
};

TEST(SettingsLoad, KeepsAtLeastOneMainDrawDay)
{
    // At least one of Saturday (Chekcbox16) and Wednesday (Chekcbox17) stays on; with both off
    // both come back on, and turning off the Monday box (Chekcbox33) does not count.
    const WeekdayCase cases[] = {
        {"both off", {{"Chekcbox16", integer(0)}, {"Chekcbox17", integer(0)}}, true, true},
        {"Saturday off", {{"Chekcbox16", integer(0)}, {"Chekcbox17", integer(1)}}, false, true},
        {"Wednesday off, Saturday absent", {{"Chekcbox17", integer(0)}}, true, false},
        {"both off, Monday off too", {{"Chekcbox16", integer(0)}, {"Chekcbox17", integer(0)}, {"Chekcbox33", integer(0)}},
         true, true},
    };
    for (const WeekdayCase &c : cases) {
        SCOPED_TRACE(c.label);
        // effectiveValues is keyed by control names such as CheckBox16, not by the stored names.
        const QMap<QString, QVariant> eff = effectiveValues(keyWith(c.stored), today);
        EXPECT_EQ(eff.value(s("CheckBox16")).toBool(), c.saturday);
        EXPECT_EQ(eff.value(s("CheckBox17")).toBool(), c.wednesday);
    }
}

struct StartDateCase
{
    const char *label;
    std::optional<StoredValue> stored;
    QDate expected;
};

TEST(SettingsLoad, StartDateRule)
{
    const QDate minimum(1986, 11, 8);
    double nan = std::numeric_limits<double>::quiet_NaN();
    // The eight bytes of a NaN double: the size of an encoded date, but no date.
    const QByteArray nanBytes(reinterpret_cast<const char *>(&nan), 8);
    // A stored start less than seven days ago, today or in the future falls back to the minimum;
    // seven days ago or earlier stays, even before the minimum; 1899 and any wrong type, size or
    // NaN give the minimum.
    const StartDateCase cases[] = {
        {"three days ago", date(today.addDays(-3)), minimum},
        {"today", date(today), minimum},
        {"in the future", date(today.addDays(30)), minimum},
        {"exactly seven days ago", date(today.addDays(-7)), today.addDays(-7)},
        {"eight days ago", date(today.addDays(-8)), today.addDays(-8)},
        {"an old date", date(QDate(1999, 1, 2)), QDate(1999, 1, 2)},
        // The history begins before the pickers' designed first date: a start there stays.
        {"the first draw of the history", date(QDate(1986, 8, 30)), QDate(1986, 8, 30)},
        {"a week before the designed first date", date(QDate(1986, 11, 1)), QDate(1986, 11, 1)},
        {"the designed first date", date(minimum), minimum},
        {"before any draw", date(QDate(1980, 1, 1)), QDate(1980, 1, 1)},
        {"before the draws' calendar", date(QDate(1899, 12, 1)), minimum},
        {"absent", std::nullopt, QDate(2005, 4, 2)},
        {"stored as an integer", integer(40000), minimum},
        {"four bytes", StoredValue::binary(QByteArray(4, '\0')), minimum},
        {"not a number", StoredValue::binary(nanBytes), minimum},
    };
    for (const StartDateCase &c : cases) {
        SCOPED_TRACE(c.label);
        SettingsKey key;
        if (c.stored)
            key.setValue(s("DateTimePicker2"), *c.stored);
        const LoadResult r = load(key, today);
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.values.value(s("DateTimePicker2")).toDate(), c.expected);
    }
}

TEST(SettingsLoad, WrongTypeEndsOnlyItsGroup)
{
    // "Chekcbox5" stored as a text: the boxes before it are applied, nothing later in group B,
    // and group C loads normally.
    const SettingsKey key = keyWith({
        {"Chekcbox1", integer(1)},
        {"Chekcbox4", integer(0)},
        {"Chekcbox5", text("ja")},
        {"Chekcbox6", integer(1)},
        {"Land", integer(3)},
        {"width", integer(700)},
        {"TippTop", integer(5)},
        {"UpDown7", integer(80)},
        {"Edit1", text("12")},
        {"EINPREIS", integer(2)},         // group E ends at once ...
        {"URLEdit", text("http://x.example/")}, // ... group G is read normally
    });
    const LoadResult r = load(key, today);
    EXPECT_FALSE(r.error);
    // endedGroups names the value that ended each group, in load order.
    EXPECT_EQ(r.endedGroups, (QStringList{s("Chekcbox5"), s("EINPREIS")}));
    const SettingsSnapshot &v = r.values;
    EXPECT_EQ(v.value(s("Chekcbox1")), QVariant(true));
    EXPECT_EQ(v.value(s("Chekcbox4")), QVariant(false));
    EXPECT_FALSE(v.contains(s("Chekcbox5")));
    EXPECT_FALSE(v.contains(s("Chekcbox6")));
    EXPECT_FALSE(v.contains(s("width")));
    EXPECT_EQ(v.value(s("Land")), QVariant(0));
    EXPECT_EQ(v.value(s("TippTop")), QVariant(0));
    EXPECT_EQ(v.value(s("TippLeft")), QVariant(0));
    EXPECT_EQ(v.value(s("UpDown7")), QVariant(80));
    EXPECT_EQ(r.laufMax, 80000);
    EXPECT_EQ(v.value(s("Edit1")), QVariant(s("12")));
    EXPECT_EQ(v.value(s("Sprache")), QVariant(1));
    EXPECT_FALSE(v.contains(s("EINPREIS")));
    EXPECT_EQ(v.value(s("URLEdit")), QVariant(s("http://x.example/")));
    EXPECT_TRUE(r.sortieren);
}

TEST(SettingsLoad, WrongLanguageTypeLeavesTheFieldAtZero)
{
    // Language stays 0 instead of its default 1, and UpDown1, which follows in the same group, is
    // not applied.
    const LoadResult r = load(keyWith({{"Sprache", text("1")}, {"UpDown1", integer(60)}}), today);
    EXPECT_EQ(r.language, 0);
    EXPECT_FALSE(r.values.contains(s("UpDown1")));
}

struct StopCase
{
    const char *label;
    QVector<Stored> stored;
    const char *failingValue;
    bool captionShown;
};

TEST(SettingsLoad, UnguardedValuesStopTheStartUp)
{
    // These three values have no group to end: a wrong type stops the whole load, and the caption
    // shows only when Losnummer was read before the stop.
    const StopCase cases[] = {
        {"Losnummer as an integer", {{"Losnummer", integer(12)}, {"Chekcbox1", integer(1)}}, "Losnummer", false},
        {"NeuerSchein as a text", {{"Losnummer", text("12")}, {"NeuerSchein", text("1")}, {"Chekcbox1", integer(1)}},
         "NeuerSchein", true},
        {"Browser as binary", {{"Chekcbox1", integer(1)}, {"Browser", StoredValue::binary("\x01")}, {"URLEdit", text("u")}},
         "Browser", true},
    };
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.label);
        const LoadResult r = load(keyWith(c.stored), today);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->valueName, s(c.failingValue));
        EXPECT_TRUE(r.error->message.contains(s(c.failingValue)));
        EXPECT_EQ(r.losnummerCaption.has_value(), c.captionShown);
        EXPECT_FALSE(r.sortieren);
        EXPECT_FALSE(r.values.contains(s("URLEdit")));
        EXPECT_FALSE(r.values.contains(s("DateTimePicker2")));
        // A stopped load keeps laufMax at 100000, not the 50000 of an empty store.
        EXPECT_EQ(r.laufMax, 100000);
    }
    // Stopped in group F: what came before stays applied.
    const LoadResult r = load(keyWith(cases[2].stored), today);
    EXPECT_EQ(r.values.value(s("Chekcbox1")), QVariant(true));
    EXPECT_EQ(r.language, 1);
}

TEST(SettingsLoad, BrowserStoredAsTextIsOffAndTheLoadGoesOn)
{
    // A text Browser only turns the box off and lets the load go on; an empty text leaves it
    // unset.
    LoadResult r = load(keyWith({{"Browser", text("ja")}, {"URLEdit", text("http://y.example/")}}), today);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.values.value(s("Browser")), QVariant(false));
    EXPECT_EQ(r.values.value(s("URLEdit")), QVariant(s("http://y.example/")));
    EXPECT_TRUE(r.sortieren);

    r = load(keyWith({{"Browser", text("")}}), today);
    EXPECT_FALSE(r.error);
    EXPECT_FALSE(r.values.contains(s("Browser")));
}

TEST(SettingsLoad, ProxyPortFallsBackWithoutAHost)
{
    // A port without a proxy host falls back to 80.
    const LoadResult r = load(keyWith({{"ProxyPortEdit", text("8080")}}), today);
    EXPECT_EQ(r.values.value(s("ProxyPortEdit")), QVariant(s("80")));
}

// ---- Save ---------------------------------------------------------------------------------

TEST(SettingsSave, WritesInSaveOrderWithTheStoredTypes)
{
    SettingsSnapshot snap;
    snap.set(s("DateTimePicker2"), QDate(2020, 5, 6));
    snap.set(s("Chekcbox16"), true);
    snap.set(s("Chekcbox2"), false);
    snap.set(s("Losnummer"), s("99"));
    snap.set(s("Browser"), true);
    snap.set(s("UpDown8"), 7);
    snap.set(s("NeuerSchein"), 0);
    SettingsKey key;
    // save returns the names it could not write; empty means all were written, in save order
    // whatever order they were set in.
    EXPECT_TRUE(save(key, snap).isEmpty());
    EXPECT_EQ(key.names(), (QStringList{s("NeuerSchein"), s("Losnummer"), s("Chekcbox2"), s("Chekcbox16"),
                                        s("UpDown8"), s("Browser"), s("DateTimePicker2")}));
    // Check boxes are stored as the integers 1 and 0.
    EXPECT_EQ(*key.value(u"Chekcbox16"), integer(1));
    EXPECT_EQ(*key.value(u"Chekcbox2"), integer(0));
    EXPECT_EQ(*key.value(u"Browser"), integer(1));
    EXPECT_EQ(*key.value(u"Losnummer"), text("99"));
    EXPECT_EQ(*key.value(u"DateTimePicker2"), date(QDate(2020, 5, 6)));

    // A value that does not fit its type is not written; the rest is.
    SettingsSnapshot bad;
    bad.set(s("UpDown8"), s("viele"));
    bad.set(s("DateTimePicker2"), QDate());
    bad.set(s("Land"), 2);
    // A text for an integer and an invalid date are not written, so the earlier UpDown8 of 7 stays
    // while Land is written.
    EXPECT_EQ(save(key, bad), (QStringList{s("UpDown8"), s("DateTimePicker2")}));
    EXPECT_EQ(key.value(u"UpDown8")->toInteger(), 7);
    EXPECT_EQ(key.value(u"Land")->toInteger(), 2);
}

TEST(SettingsSave, MaximisedWindowKeepsTheStoredSize)
{
    // For a maximised window the stored 500 and 600 stay; only a normal window writes its size.
    for (bool normal : {false, true}) {
        SCOPED_TRACE(normal ? "normal window" : "maximised window");
        SettingsKey key = keyWith({{"height", integer(500)}, {"width", integer(600)}});
        SettingsSnapshot snap;
        snap.windowNormal = normal;
        snap.set(s("height"), 1000);
        snap.set(s("width"), 1600);
        snap.set(s("Sprache"), 2);
        save(key, snap);
        EXPECT_EQ(key.value(u"height")->toInteger(), normal ? 1000 : 500);
        EXPECT_EQ(key.value(u"width")->toInteger(), normal ? 1600 : 600);
        EXPECT_EQ(key.value(u"Sprache")->toInteger(), 2);
    }
}

// The window's geometry is kept beside "height" and "width" (which an older program reads), also
// for a maximised window, whose geometry knows its normal size; a value of another type under
// its name is skipped.
TEST(SettingsSave, WindowGeometryIsKeptBesideTheSize)
{
    static const char bytes[] = "\x01\xd9\xd0\xcb\x00\x03\x00\x00 some geometry";
    // sizeof counts the terminating zero, so it is left out; the zero bytes inside the text are
    // kept.
    const QByteArray geometry(bytes, sizeof bytes - 1);   // the zero bytes included
    for (bool normal : {false, true}) {
        SCOPED_TRACE(normal ? "normal window" : "maximised window");
        SettingsKey key = keyWith({{"height", integer(500)}, {"width", integer(600)}});
        SettingsSnapshot snap;
        snap.windowNormal = normal;
        snap.set(s("height"), 1000);
        snap.set(s("width"), 1600);
        snap.windowGeometry = geometry;
        EXPECT_TRUE(save(key, snap).isEmpty());
        ASSERT_TRUE(key.value(windowGeometryName()));
        EXPECT_TRUE(key.value(windowGeometryName())->isBinary());
        EXPECT_EQ(key.value(u"height")->toInteger(), normal ? 1000 : 500);
        const LoadResult loaded = load(key, today);
        EXPECT_EQ(loaded.values.windowGeometry, geometry);
        EXPECT_EQ(loaded.values.value(s("height")), QVariant(normal ? 1000 : 500));
    }
    // An older store has no geometry; one of another type is not read.
    EXPECT_TRUE(load(keyWith({{"height", integer(500)}}), today).values.windowGeometry.isEmpty());
    // A text stored under this name is ignored, and the geometry stays empty.
    EXPECT_TRUE(load(keyWith({{"WindowGeometry", text("x")}}), today).values.windowGeometry.isEmpty());
    // A snapshot without one leaves the stored geometry as it is.
    SettingsKey key = keyWith({{"WindowGeometry", StoredValue::binary(geometry)}});
    // An empty snapshot geometry leaves the stored bytes as they are.
    save(key, SettingsSnapshot());
    EXPECT_EQ(key.value(windowGeometryName())->toBinary(), geometry);
}

TEST(SettingsSave, RoundTripThroughTheFileKeepsOtherKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(s("settings.conf"));
    {
        SettingsStore store(path);
        store.key(s("SOFTWARE\\Tessmar\\Klickwerk\\Settings")).setValue(s("Pfad"), text("/opt/klick"));
        store.key(SettingsStore::zahloraKeyPath()).setValue(s("height"), integer(480));
        ASSERT_TRUE(store.save());
    }

    // Load a fully populated set of values, save it, load it again: the same values come back.
    SettingsKey source = keyWith({{"Losnummer", text("123")},   {"NeuerSchein", integer(2)},
                                  {"Chekcbox9", integer(0)},    {"Chekcbox32", integer(1)},
                                  {"Land", integer(5)},         {"TippLeft", integer(3)},
                                  {"Sprache", integer(4)},      {"UpDown18", integer(100)},
                                  {"Edit43", text("9")},        {"Edit23F8", text("x")},
                                  {"RadioF8", integer(1)},      {"EINPREIS", text("2,00")},
                                  {"Browser", integer(1)},      {"ProxyHostEdit", text("h")},
                                  {"ProxyPortEdit", text("3128")},
                                  {"DateTimePicker2", date(QDate(2010, 1, 9))}});
    const LoadResult first = load(source, today);
    SettingsSnapshot snap = first.values;
    // Not normal: height is not written, so the file keeps 480, while the first load had none at
    // all; that is the only difference.
    snap.windowNormal = false;
    QString error;
    ASSERT_TRUE(saveToFile(path, snap, &error)) << str(error);

    QStringList problems;
    const LoadResult second = loadFromFile(path, today, &problems);
    EXPECT_TRUE(problems.isEmpty());
    // The size the maximised window did not write is the one stored before.
    EXPECT_EQ(differences(second.values.values, first.values.values), QStringList{s("height")});
    EXPECT_EQ(second.values.value(s("height")), QVariant(480));
    EXPECT_EQ(second.language, 4);

    SettingsStore store(path);
    store.load();
    // Saving the settings leaves the other program's key in the file.
    EXPECT_EQ(store.findKey(s("\\SOFTWARE\\Tessmar\\Klickwerk\\Settings"))->value(u"Pfad")->toString(), s("/opt/klick"));
    EXPECT_EQ(store.findKey(SettingsStore::zahloraKeyPath())->value(u"height")->toInteger(), 480);
}

TEST(SettingsSave, UnwritableFileIsAnError)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(s("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(saveToFile(dir.filePath(s("blocker/settings.conf")), SettingsSnapshot(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SettingsEffective, GivesEveryControlItsValue)
{
    // Each control gets a value, stored or default: CheckBox2 false, CheckBox3 true, UpDown8 5,
    // Edit81 "0,50".
    const QMap<QString, QVariant> eff =
        effectiveValues(keyWith({{"Chekcbox1", integer(1)}, {"UpDown7", integer(3)}}), today);
    EXPECT_EQ(eff.value(s("CheckBox1")), QVariant(true));
    EXPECT_EQ(eff.value(s("CheckBox2")), QVariant(false));
    EXPECT_EQ(eff.value(s("CheckBox3")), QVariant(true));
    EXPECT_EQ(eff.value(s("CheckBox21")), QVariant(false));
    EXPECT_EQ(eff.value(s("UpDown7")), QVariant(3));
    EXPECT_EQ(eff.value(s("UpDown8")), QVariant(5));
    EXPECT_EQ(eff.value(s("DateTimePicker2")), QVariant(QDate(2005, 4, 2)));
    EXPECT_EQ(eff.value(s("Edit81")), QVariant(s("0,50")));
    EXPECT_EQ(eff.value(s("Sprache")), QVariant(1));
    EXPECT_FALSE(eff.contains(s("Form1")));
    // Two table entries give no control value, so the map holds 163 of the 165.
    EXPECT_EQ(eff.size(), valueTable().size() - 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(s("settings.conf"));
    SettingsSnapshot snap;
    snap.set(s("Chekcbox17"), false);
    snap.set(s("DateTimePicker2"), QDate(2015, 3, 7));
    ASSERT_TRUE(saveToFile(path, snap));
    const QMap<QString, QVariant> fromFile = effectiveValuesFromFile(path, today);
    // Only Wednesday was turned off, so Saturday keeps its default on and the rule for at least
    // one main draw day has nothing to change.
    EXPECT_EQ(fromFile.value(s("CheckBox16")), QVariant(true));
    EXPECT_EQ(fromFile.value(s("CheckBox17")), QVariant(false));
    EXPECT_EQ(fromFile.value(s("CheckBox33")), QVariant(true));
    EXPECT_EQ(fromFile.value(s("DateTimePicker2")), QVariant(QDate(2015, 3, 7)));
    // A missing file gives the same values as an empty key.
    EXPECT_EQ(effectiveValuesFromFile(dir.filePath(s("none.conf")), today), effectiveValues(SettingsKey(), today));
}

/*
 * Tests how the window loads and switches its interface language from the files in a land folder.
 * The shipped base file must match what the forms generate, and each translation must have the
 * right size. Switching through every language and back must restore the base captions while draw
 * output stays. A first start must take the desktop locale unless a stored choice exists, and
 * missing, partial or broken files must leave the window running. Each test gets a fresh temporary
 * home holding one draw; create() builds the window, start() also runs startUp(), and cleanup()
 * destroys the window before its folder.
 */
#include "Dialogs.h"
#include "LanguageSupport.h"
#include "LottoZahlen.h"
#include "UiTestSupport.h"

#include "history/DrawFile.h"
#include "i18n/LanguageFiles.h"
#include "storage/Settings.h"
#include "storage/SettingsStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// The language files of the source tree, read directly by the checks of shipped files, not the
// copies made in the temporary home.
const QString sourceLand = QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/");

// On an open failure QVERIFY records the failure and returns from this helper only, so the calling
// test goes on; the file is closed when f leaves scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class LanguageUiTest : public test::WindowTest
{
    Q_OBJECT

private:
    // Ends with a slash so that file names can be appended directly.
    QString land() const { return m_home->filePath(QStringLiteral("land")) + QLatin1Char('/'); }

    // Builds the window without startUp(), so the widgets keep their design texts and no language
    // file has been applied yet.
    void create()
    {
        StartOptions options = test::startOptions(*m_home);
        m_window = std::make_unique<LottoZahlen>(options);
    }

    void start()
    {
        create();
        m_window->startUp();
    }


    // Joins the menu item names of all checked language actions: one checked gives that name
    // alone, none gives an empty string, several give the names run together, so comparing with
    // one name also proves the marks exclude each other.
    QString checkedLanguage() const
    {
        QString checked;
        for (const language::Language &l : language::languages)
            if (child<QAction>(l.menuItem)->isChecked())
                checked += QLatin1String(l.menuItem);
        return checked;
    }

private slots:
    // Language files are not copied here; tests that need them copy them, so the others start
    // without a land folder.
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat")))
                    .rewrite({draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40})}));
    }

    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    // The shipped base file is the forms' own description; regenerate it with
    // `zahlora --write-language-base data/land/Zahlora.txt` after changing a form.
    void shippedBaseFileMatchesTheForms()
    {
        create(); // the design texts, before the start-up fills in draws and languages
        // The result is tested as a boolean and then dereferenced, so an unreadable file fails
        // here instead of comparing an empty list.
        const auto shipped = language::readLines(sourceLand + QStringLiteral("Zahlora.txt"));
        QVERIFY(shipped);
        const QStringList generated = LanguageSupport::baseFileLines(m_window->windows());
        QCOMPARE(*shipped, generated);

        // Counts the components of every window; applying a lookup made from the same lines must
        // report that many, so every component found its entry.
        int components = 0;
        for (QWidget *w : m_window->windows())
            components += static_cast<int>(LanguageSupport::components(w).size());
        language::Lookup lookup(*shipped);
        QCOMPARE(LanguageSupport::apply(m_window->windows(), lookup), components);
    }

    void everyTranslationFileHasTwoLinesPerEntry()
    {
        const auto base = language::readLines(sourceLand + QStringLiteral("Zahlora.txt"));
        QVERIFY(base);
        for (const language::Language &l : language::languages) {
            const QString path = sourceLand + QStringLiteral("Zahlora.txt.") + QLatin1String(l.code);
            if (l.index == 0)
                continue; // German is the base file itself
            const auto lines = language::readLines(path);
            QVERIFY2(lines, qPrintable(path));
            // Base entries take five lines each (form, name, text, hint, number, as in the file
            // written below), translations two; for example 500 base lines are 100 entries and
            // need 200 translated lines.
            QCOMPARE(lines->size(), base->size() / 5 * 2);
            // Each translated language also needs its messages file and its Radio3 file under the
            // same code.
            QVERIFY(QFile::exists(sourceLand + QStringLiteral("meldungen.txt.") + QLatin1String(l.code)));
            QVERIFY(QFile::exists(sourceLand + QStringLiteral("Radio3.txt.") + QLatin1String(l.code)));
        }
    }

    void switchesEveryLanguageAndBack()
    {
        test::copyLanguageFiles(*m_home);
        start();
        QCOMPARE(checkedLanguage(), QStringLiteral("Englisch1")); // first start: English
        const QString english = child<QPushButton>("BitBtn4")->text();
        // The English caption must differ from the German one, or the later comparisons would not
        // show a change.
        QVERIFY(english != QStringLiteral("Tipps be&rechnen"));

        for (const language::Language &l : language::languages) {
            // Triggering the menu action, as a click does, must move the check mark, set the index
            // and leave captions and messages non-empty.
            child<QAction>(l.menuItem)->trigger();
            QCOMPARE(checkedLanguage(), QLatin1String(l.menuItem));
            QCOMPARE(m_window->languages().index(), l.index);
            QVERIFY(!child<QPushButton>("BitBtn4")->text().isEmpty());
            QVERIFY(!m_window->messages().message(50).isEmpty());
        }
        m_window->languages().select(0);
        QCOMPARE(child<QPushButton>("BitBtn4")->text(), QStringLiteral("Tipps be&rechnen"));
        // What the labels show of the current draw is output, not a caption: it stays.
        QVERIFY(child<QLabel>("Label35")->text().startsWith(QStringLiteral("Sa 27.12.25")));
        // Both labels equal the navigator's current draw, whatever the language.
        QCOMPARE(child<QLabel>("Label35")->text(), m_window->drawNavigator().current().text);
        QCOMPARE(child<QLabel>("Label13")->text(), m_window->drawNavigator().current().sumText);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tessmars Kugelwerk  6 aus 45 Australien"));
        auto *pages = child<QTabWidget>("PageControl1");
        QCOMPARE(pages->tabText(0), QStringLiteral("Lottotipp"));
        m_window->languages().select(1);
        QCOMPARE(child<QPushButton>("BitBtn4")->text(), english);
        QVERIFY(pages->tabText(0) != QStringLiteral("Lottotipp"));
        // With complete language files no switch may raise a dialog.
        QVERIFY(Dialogs::shown().isEmpty());
    }

    // A first start speaks the desktop's language; a stored choice wins over it.
    void firstStartTakesTheDesktopLanguage_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<int>("stored");   // -1: no stored language
        QTest::addColumn<QString>("checked");
        QTest::newRow("German desktop") << QStringLiteral("de_DE.UTF-8") << -1 << QStringLiteral("Deutsch1");
        QTest::newRow("Russian desktop") << QStringLiteral("ru_RU.UTF-8") << -1 << QStringLiteral("Russisch1");
        // A locale with no matching language, and an empty one, both fall back to Englisch1.
        QTest::newRow("Dutch desktop") << QStringLiteral("nl_NL.UTF-8") << -1 << QStringLiteral("Englisch1");
        QTest::newRow("no locale") << QString() << -1 << QStringLiteral("Englisch1");
        QTest::newRow("stored English on a German desktop") << QStringLiteral("de_DE.UTF-8") << 1 << QStringLiteral("Englisch1");
        QTest::newRow("stored French on a German desktop") << QStringLiteral("de_AT") << 2 << QStringLiteral("Franzsisch1");
    }
    void firstStartTakesTheDesktopLanguage()
    {
        QFETCH(QString, desktop);
        QFETCH(int, stored);
        QFETCH(QString, checked);
        test::copyLanguageFiles(*m_home);
        StartOptions options = test::startOptions(*m_home);
        options.desktopLocale = desktop;
        // The stored choice is written to the settings file before the window exists, so the start
        // reads it.
        if (stored >= 0) {
            SettingsStore store(options.settingsFile);
            store.key(SettingsStore::zahloraKeyPath()).setValue(QStringLiteral("Sprache"), StoredValue::integer(stored));
            QVERIFY(store.save());
        }
        m_window = std::make_unique<LottoZahlen>(options);
        m_window->startUp();
        QCOMPARE(checkedLanguage(), checked);
        if (checked == QLatin1String("Deutsch1"))
            QCOMPARE(child<QPushButton>("BitBtn4")->text(), QStringLiteral("Tipps be&rechnen"));
        // The language the start took is the one the window stores.
        m_window->close();
        // Closing the window writes its settings; a missing stored language reads back as -1 and
        // then differs from the window's index.
        const settings::LoadResult again = settings::loadFromFile(options.settingsFile, QDate(2026, 1, 10));
        QCOMPARE(again.languageStored.value_or(-1), m_window->languages().index());
    }

    // No language files were copied, so selecting a language has nothing to load.
    void missingBaseFileChangesNothingButTheCheckMark()
    {
        start();
        QCOMPARE(m_window->messages().message(0), QStringLiteral("Memo2"));
        m_window->languages().select(2);
        QCOMPARE(checkedLanguage(), QStringLiteral("Franzsisch1"));
        QCOMPARE(child<QPushButton>("BitBtn4")->text(), QStringLiteral("Tipps be&rechnen"));
        QCOMPARE(m_window->messages().message(0), QStringLiteral("Memo2"));
    }

    void baseFileWithoutTranslationAppliesItsOwnTexts()
    {
        QDir().mkpath(land());
        // One entry only: the edit field's hint changes, its number never does.
        writeFile(land() + QStringLiteral("Zahlora.txt"),
                  "Form1\nEdit1\nkein Text\nFeldhinweis\n0\nForm1\nBitBtn4\nRechnen!\nHinweis\n0\n");
        // An empty English messages file beside a base file without translation, so the start
        // applies the base file's own texts.
        writeFile(land() + QStringLiteral("meldungen.txt.en"), "");
        start();
        QCOMPARE(child<QPushButton>("BitBtn4")->text(), QStringLiteral("Rechnen!"));
        QCOMPARE(child<QPushButton>("BitBtn4")->toolTip(), QStringLiteral("Hinweis"));
        QCOMPARE(child<QLineEdit>("Edit1")->toolTip(), QStringLiteral("Feldhinweis"));
        QCOMPARE(child<QLineEdit>("Edit1")->text(), QString());
        // An empty messages file empties every message and the QS button.
        QVERIFY(m_window->messages().message(12).isEmpty());
        // This button's caption comes from the messages, so it is empty too.
        QCOMPARE(child<QPushButton>("SpeedButton900")->text(), QString());
    }

    void brokenFilesNeverCrash()
    {
        QDir().mkpath(land());
        QByteArray junk;
        // 7919 leaves 239 modulo 256, an odd step, so every byte value from 0 to 255 appears, zero
        // bytes and line breaks included.
        for (int i = 0; i < 70000; ++i)
            junk += char(i * 7919 % 256);
        writeFile(land() + QStringLiteral("Zahlora.txt"), junk);
        // A UTF-16 little-endian byte order mark ahead of the junk.
        writeFile(land() + QStringLiteral("Zahlora.txt.en"), QByteArray("\xFF\xFE", 2) + junk);
        writeFile(land() + QStringLiteral("meldungen.txt.en"), QByteArray(200000, 'm'));
        start();
        // A single 200000-character line is cut to the maximum line length, not rejected.
        QCOMPARE(m_window->messages().message(0).size(), language::maxLineLength);
        // A language file that exists but cannot be read (here: a folder) shows its error.
        QVERIFY(QFile::remove(land() + QStringLiteral("Zahlora.txt.en")));
        QVERIFY(QDir().mkpath(land() + QStringLiteral("Zahlora.txt.en")));
        m_window->languages().select(1);
        // Exactly one dialog, an error, and the window keeps running.
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown().first().startsWith(QStringLiteral("error:")));
    }
};

QTEST_MAIN(LanguageUiTest)
#include "language_ui_test.moc"

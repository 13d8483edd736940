// The window speaks the language chosen and no other. The language files themselves hold no line
// left in another language, and a walk through the window in each language - its controls, and
// every question, refusal, error and notice its actions show - finds no word that belongs to
// another language only. Proper names (the program's, the maker's, the shop's, the lotteries')
// are aside, and so is the language menu, which names each language in its own language.

#include "AnalysisPage.h"
#include "Dialogs.h"
#include "DrawUpdatePage.h"
#include "HandoverPage.h"
#include "LottoZahlen.h"
#include "Online.h"
#include "ReportNotice.h"
#include "SheetUndo.h"
#include "UiTestSupport.h"

#include "../cli/FixtureServer.h"

#include "history/DrawFile.h"
#include "i18n/LanguageFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zahlora;

namespace {

const QString land = QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/");
const QStringList codes{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr"),
                        QStringLiteral("sp"), QStringLiteral("id"), QStringLiteral("ru")};

// Names and words that are the same in every language.
const QSet<QString> &properNames()
{
    static const QSet<QString> names{
        QStringLiteral("zahlora"),   QStringLiteral("tessmar"),   QStringLiteral("tessmars"),
        QStringLiteral("kugelwerk"), QStringLiteral("klickwerk"), QStringLiteral("tastomat"),
        QStringLiteral("lottohelden"), QStringLiteral("lottoland"), QStringLiteral("lotto"),
        QStringLiteral("super"),     QStringLiteral("super66"),   QStringLiteral("saturday"),
        QStringLiteral("wednesday"), QStringLiteral("zahl1"),     QStringLiteral("zahl2"),
        QStringLiteral("text1"),     QStringLiteral("text2"),     QStringLiteral("http"),
        QStringLiteral("https"),     QStringLiteral("proxy"),     QStringLiteral("click"),
        QStringLiteral("script"),    QStringLiteral("min"),       QStringLiteral("max"),
        QStringLiteral("ok"),        QStringLiteral("tls"),       QStringLiteral("csv"),
        QStringLiteral("png"),       QStringLiteral("pdf"),       QStringLiteral("grafik"),
        QStringLiteral("parameter"),
        // The language menu: each language in its own words, and its multilingual title.
        QStringLiteral("deutsch"),   QStringLiteral("english"),   QStringLiteral("français"),
        QStringLiteral("español"),   QStringLiteral("bahasa"),    QStringLiteral("indonesia"),
        QStringLiteral("русский"),   QStringLiteral("sprache"),   QStringLiteral("language"),
        QStringLiteral("langue"),    QStringLiteral("idioma"),    QStringLiteral("язык")};
    return names;
}

// The words of a text in lower case, without addresses, paths and file names.
QStringList wordsOf(QString text)
{
    static const QRegularExpression skipped(QStringLiteral("\\S*(://|/|\\\\)\\S*|\\S+\\.(txt|rtf|htm|tlt|tlw|tks|dat|csv|png|conf)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression word(QStringLiteral("[\\p{L}][\\p{L}\\d]*"), QRegularExpression::UseUnicodePropertiesOption);
    text.remove(skipped);
    text.remove(QLatin1Char('&'));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured().toLower();
    return words;
}

bool isLatin(const QString &w)
{
    return std::all_of(w.begin(), w.end(), [](QChar c) { return !c.isLetter() || c.script() == QChar::Script_Latin; });
}

bool isCyrillic(const QString &w)
{
    return std::all_of(w.begin(), w.end(), [](QChar c) { return !c.isLetter() || c.script() == QChar::Script_Cyrillic; });
}

// Every line a language shows: its messages, the captions and hints of its controls and its
// lottery items (German: the base file's own captions and hints).
QStringList shownLines(const QString &code)
{
    QStringList lines;
    auto add = [&lines](const QString &name, int first, int step, int perEntry) {
        const auto read = language::readLines(land + name);
        if (!read)
            return;
        for (int i = 0; i < read->size(); ++i)
            if (i % step >= first && i % step < first + perEntry)
                lines << read->at(i);
    };
    if (code == QLatin1String("de"))
        add(QStringLiteral("Zahlora.txt"), 2, language::Lookup::baseLinesPerEntry, 2);
    else
        add(QStringLiteral("Zahlora.txt.") + code, 0, 1, 1);
    add(QStringLiteral("meldungen.txt.") + code, 0, 1, 1);
    add(QStringLiteral("Radio3.txt.") + code, 0, 1, 1);
    return lines;
}

struct Vocabularies
{
    QHash<QString, QSet<QString>> words;   // language code -> the words its files use

    Vocabularies()
    {
        for (const QString &code : codes)
            for (const QString &line : shownLines(code))
                for (const QString &w : wordsOf(line))
                    words[code].insert(w);
    }

    // The words of `text` that belong to another language than `code`: Latin words in Russian,
    // Cyrillic ones elsewhere, and words only another language's files use.
    QStringList foreign(const QString &text, const QString &code) const
    {
        // The name of a control a refusal points to ("Edit2") is no word of any language.
        static const QRegularExpression controlName(QStringLiteral("^[a-z]+\\d+$"));
        QStringList found;
        for (const QString &w : wordsOf(text)) {
            if (w.size() < 3 || properNames().contains(w) || words[code].contains(w) || controlName.match(w).hasMatch())
                continue;
            const bool russian = code == QLatin1String("ru");
            if ((russian && isLatin(w) && w.size() >= 4) || (!russian && isCyrillic(w))) {
                found << w;
                continue;
            }
            for (const QString &other : codes)
                if (other != code && words[other].contains(w)) {
                    found << w + QStringLiteral(" (") + other + QLatin1Char(')');
                    break;
                }
        }
        return found;
    }
};

const Vocabularies &vocabularies()
{
    static const Vocabularies v;
    return v;
}

// A line of the files that stands word for word in another language is left untranslated,
// unless it holds proper names only.
bool untranslated(const QString &line, const QString &original)
{
    if (line != original)
        return false;
    const QStringList words = wordsOf(line);
    return std::any_of(words.begin(), words.end(), [](const QString &w) { return w.size() >= 3 && !properNames().contains(w); });
}

} // namespace

class MessageWalkTest : public test::WindowTest
{
    Q_OBJECT

private:
    QStringList m_seen;   // what the window showed, with where

    void see(const QString &where, const QString &text)
    {
        if (!text.trimmed().isEmpty())
            m_seen << where + QStringLiteral(": ") + text;
    }

    // What the dialogs showed since the last look, without the kind of box.
    void seeDialogs(const QString &where)
    {
        for (const QString &s : Dialogs::shown()) {
            if (s.startsWith(QLatin1String("open url")) || s.startsWith(QLatin1String("open:"))
                || s.startsWith(QLatin1String("save:")))
                continue;
            const QString body = s.section(QStringLiteral(": "), 1);
            // A dialog of the program and the print preview show their caption; an object name
            // is no text.
            const bool named = s.startsWith(QLatin1String("dialog:")) || s.startsWith(QLatin1String("print preview:"));
            see(where, named ? body.section(QStringLiteral(" | "), 0, 0) : body);
        }
        Dialogs::clearShown();
    }

    void seeStatus(const QString &where)
    {
        see(where + QStringLiteral(" (panel 0)"), m_window->statusText(0));
        see(where + QStringLiteral(" (panel 1)"), m_window->statusText(1));
    }

    // Every text and hint of every control of the program's windows and of the main menu.
    void seeControls()
    {
        for (QWidget *window : m_window->windows()) {
            see(window->objectName(), window->windowTitle());
            for (QWidget *w : window->findChildren<QWidget *>()) {
                const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
                // The fields hold numbers and addresses the player typed; the memos are data.
                if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QSpinBox *>(w))
                    continue;
                see(name + QStringLiteral(" hint"), w->toolTip());
                if (auto *b = qobject_cast<QAbstractButton *>(w))
                    see(name, b->text());
                else if (auto *l = qobject_cast<QLabel *>(w))
                    see(name, l->text());
                else if (auto *g = qobject_cast<QGroupBox *>(w))
                    see(name, g->title());
                else if (auto *t = qobject_cast<QTabWidget *>(w))
                    for (int i = 0; i < t->count(); ++i)
                        see(name + QStringLiteral(" tab"), t->tabText(i));
            }
        }
        for (QAction *top : m_window->menuBar()->actions()) {
            see(QStringLiteral("menu"), top->text());
            if (QMenu *menu = top->menu())
                for (QAction *a : menu->actions())
                    see(QStringLiteral("menu item"), a->text());
        }
        see(QStringLiteral("chart title"), m_window->statisticsPage().chart()->chart()->title());
        for (const QString &line : m_window->drawUpdates().checkSummary())
            see(QStringLiteral("history check"), line);
    }

    // The actions whose words were found in one language only before.
    void walkActions()
    {
        const MessageTable m = m_window->messages();
        QWidget *window = m_window.get();

        // A locked row that is not complete.
        TipSheet sheet;
        sheet.fields[0][0] = QStringLiteral("4");
        sheet.locked[0] = true;
        m_window->sheetPage().setTipSheet(sheet);
        child<QPushButton>("BitBtn4")->click();
        m_window->computation().waitForComputation();
        seeDialogs(QStringLiteral("locked row"));

        // A row that holds a number twice, and the printout that leaves it out.
        sheet = TipSheet();
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[2][f] = QString::number(f == 5 ? 7 : f + 7);
        m_window->sheetPage().setTipSheet(sheet);
        m_window->sheetPage().evaluate();
        see(QStringLiteral("repeated row"), child<QLabel>(sheet::hitsLabelName(2))->toolTip());
        seeStatus(QStringLiteral("repeated row"));
        Dialogs::scriptAnswers({QString()});   // the print preview, closed
        child<QPushButton>("BitBtn7")->click();
        seeDialogs(QStringLiteral("print preview"));
        seeStatus(QStringLiteral("print preview"));
        Dialogs::scriptAnswers({false});   // no program opens the printout
        child<QAction>("AlsTextSpeichern1")->trigger();
        seeDialogs(QStringLiteral("printout"));
        seeStatus(QStringLiteral("printout"));
        see(QStringLiteral("report"), m_window->context().reports().label()->text());
        see(QStringLiteral("report"), m_window->context().reports().folderButton()->text());

        // Answers that are no number.
        Dialogs::scriptAnswers({QStringLiteral("abc"), QVariant()});
        child<QPushButton>("SpeedButton13")->click();
        seeDialogs(QStringLiteral("lucky number"));
        Dialogs::scriptAnswers({QStringLiteral("abc")});
        child<QPushButton>("SpeedButton4")->click();
        seeDialogs(QStringLiteral("tip search"));
        Dialogs::scriptAnswers({QStringLiteral("abc")});
        child<QPushButton>("BitBtn19")->click();
        seeDialogs(QStringLiteral("replay threshold"));

        // A hit of the tip search, and one of the replay.
        sheet = TipSheet();
        const QStringList hit{QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("19"),
                              QStringLiteral("27"), QStringLiteral("35"), QStringLiteral("43")};
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[0][f] = hit[f];
        m_window->sheetPage().setTipSheet(sheet);
        Dialogs::scriptAnswers({QStringLiteral("1"), QVariant::fromValue(Dialogs::Answer::No)});
        child<QPushButton>("SpeedButton4")->click();
        seeDialogs(QStringLiteral("tip search hit"));
        child<QDateEdit>("DateTimePicker1")->setDate(QDate(2025, 12, 27));
        Dialogs::scriptAnswers({QStringLiteral("3"), QVariant::fromValue(Dialogs::Answer::No)});
        child<QPushButton>("BitBtn19")->click();
        seeDialogs(QStringLiteral("replay hit"));

        // The deletion's question, answered No.
        child<QDateEdit>("DateTimePicker1")->setDate(QDate(2025, 12, 27));
        child<QPushButton>("BitBtn6")->click();
        seeDialogs(QStringLiteral("deletion"));

        // A site that cannot be reached: the update on demand and the rebuild.
        child<QLineEdit>("URLEdit")->setText(QStringLiteral("http://127.0.0.1:1/"));
        child<QPushButton>("BitBtn1")->click();
        QVERIFY(QTest::qWaitFor([this] { return !m_window->drawUpdates().isUpdating(); }, 20000));
        seeDialogs(QStringLiteral("update"));
        seeStatus(QStringLiteral("update"));
        Dialogs::scriptAnswers({QVariant::fromValue(Dialogs::Answer::Yes)});
        child<QPushButton>("BitBtn2")->click();
        QVERIFY(QTest::qWaitFor([this] { return !m_window->drawUpdates().isUpdating(); }, 20000));
        seeDialogs(QStringLiteral("rebuild"));
        seeStatus(QStringLiteral("rebuild"));

        // The shop's basket opened in the browser: where the switch for the link page is.
        sheet = TipSheet();
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[0][f] = hit[f];
        m_window->sheetPage().setTipSheet(sheet);
        test::FixtureServer shop(200, "http://127.0.0.1/lotto/warenkorb2.asp?");
        child<QLineEdit>("URLEdit")->setText(QString::fromLatin1(shop.url()));
        child<QPushButton>("Warenkorb")->click();
        QVERIFY(QTest::qWaitFor([this] { return !m_window->handover().basketPending(); }, 15000));
        seeDialogs(QStringLiteral("basket"));
        seeStatus(QStringLiteral("basket"));

        // The click-script runner that is not installed.
        child<QPushButton>("OnlineTipp")->click();
        auto *lottery = m_window->findChild<Online *>();
        QVERIFY(lottery && lottery->isVisible());
        lottery->accept();
        seeDialogs(QStringLiteral("runner"));

        // Undo after a step, the edit menu, the chart's zoom.
        QTest::mouseClick(child<QLabel>(sheet::rowLabelName(4)), Qt::LeftButton);
        see(QStringLiteral("undo"), m_window->sheetPage().undo().undoAction()->text());
        see(QStringLiteral("edit menu"), m_window->editMenu()->title());
        see(QStringLiteral("zoom"), m_window->statisticsPage().zoomButton()->text());
        see(QStringLiteral("zoom hint"), m_window->statisticsPage().zoomButton()->toolTip());
        m_window->statisticsPage().showDistribution();
        see(QStringLiteral("chart title"), m_window->statisticsPage().chart()->chart()->title());
        Q_UNUSED(m);
        Q_UNUSED(window);
    }

private slots:
    // No line of a language's files stands word for word as in German (German: as in English).
    void noLineIsLeftUntranslated_data()
    {
        QTest::addColumn<QString>("code");
        for (const QString &code : codes)
            QTest::newRow(qPrintable(code)) << code;
    }

    void noLineIsLeftUntranslated()
    {
        QFETCH(QString, code);
        const QString other = code == QLatin1String("de") ? QStringLiteral("en") : QStringLiteral("de");
        const auto messages = language::readLines(land + QStringLiteral("meldungen.txt.") + code);
        const auto originals = language::readLines(land + QStringLiteral("meldungen.txt.") + other);
        QVERIFY(messages && originals);
        QStringList left;
        for (int i = 0; i < messages->size() && i < originals->size(); ++i)
            if (untranslated(messages->at(i), originals->at(i)))
                left << QStringLiteral("message %1: %2").arg(i).arg(messages->at(i));
        if (code != QLatin1String("de")) {
            // The captions and hints against the German base file.
            const auto base = language::readLines(land + QStringLiteral("Zahlora.txt"));
            const auto translated = language::readLines(land + QStringLiteral("Zahlora.txt.") + code);
            QVERIFY(base && translated);
            const int per = language::Lookup::baseLinesPerEntry;
            for (int e = 0; e * per + 3 < base->size() && 2 * e + 1 < translated->size(); ++e)
                for (int k = 0; k < 2; ++k)
                    if (untranslated(translated->at(2 * e + k), base->at(e * per + 2 + k)))
                        left << QStringLiteral("%1.%2: %3").arg(base->at(e * per), base->at(e * per + 1), translated->at(2 * e + k));
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    }

    // The detector itself: a word of another language is found, the language's own and proper
    // names are not.
    void aWordOfAnotherLanguageIsFound()
    {
        const Vocabularies &v = vocabularies();
        QVERIFY(!v.foreign(QStringLiteral("Connection refused"), QStringLiteral("ru")).isEmpty());
        QVERIFY(!v.foreign(QStringLiteral("Tessmars Klickwerk installieren?"), QStringLiteral("en")).isEmpty());
        QVERIFY(!v.foreign(QStringLiteral("Ziehungen: 12"), QStringLiteral("fr")).isEmpty());
        QVERIFY(v.foreign(QStringLiteral("Tirages : 12, Tessmars Kugelwerk"), QStringLiteral("fr")).isEmpty());
        QVERIFY(v.foreign(QStringLiteral("/tmp/xy/Test.txt"), QStringLiteral("ru")).isEmpty());
    }

    void everyTextTheWindowShowsIsOfTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        for (const language::Language &l : language::languages)
            QTest::newRow(l.code) << l.index;
    }

    void everyTextTheWindowShowsIsOfTheLanguage()
    {
        QFETCH(int, language);
        QVERIFY(makeBundledHome());
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home, QDate(2026, 1, 10)));
        m_window->startUp();
        m_window->languages().select(language);
        const QString code = QLatin1String(language::languages[language].code);
        m_seen.clear();
        Dialogs::clearShown();

        walkActions();
        seeControls();

        QStringList found;
        for (const QString &line : m_seen) {
            const QString text = line.section(QStringLiteral(": "), 1);
            if (const QStringList words = vocabularies().foreign(text, code); !words.isEmpty())
                found << line + QStringLiteral("   <- ") + words.join(QStringLiteral(", "));
        }
        QVERIFY2(m_seen.size() > 300, qPrintable(QString::number(m_seen.size())));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        m_window.reset();
        m_home.reset();
    }
};

QTEST_MAIN(MessageWalkTest)
#include "messagewalk_ui_test.moc"

// Printing the tip sheet: "Drucken" opens the print preview; its page, saved as PDF, holds the
// date of the draw, the twelve rows with their sums, the ticket number and the program's name.
// "Als Text speichern" still writes "Tipp.txt".

#include "UiTestSupport.h"

#include "history/DrawFile.h"
#include "i18n/LanguageFiles.h"
#include "i18n/MessageIndex.h"
#include "storage/TipPrintout.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// The text of a PDF file as poppler reads it, rows kept on their lines.
QString pdfText(const QString &path)
{
#ifdef ZAHLORA_PDFTOTEXT
    QProcess p;
    p.start(QStringLiteral(ZAHLORA_PDFTOTEXT), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
#else
    Q_UNUSED(path);
    return QString();
#endif
}

// Twelve rows, each different: row r holds r+1, r+7, r+13, r+19, r+25, r+31.
TipSheet twelveRows()
{
    TipSheet sheet;
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = QString::number(r + 1 + 6 * f);
    return sheet;
}

int rowSum(int r)
{
    int sum = 0;
    for (int f = 0; f < TipSheet::Fields; ++f)
        sum += r + 1 + 6 * f;
    return sum;
}

} // namespace

class PrintUiTest : public test::WindowTest
{
    Q_OBJECT

private:
    QString drawFile() const { return m_home->filePath(QStringLiteral("ZahlenAU.dat")); }

    void start(int language)
    {
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home));
        m_window->startUp();
        m_window->languages().select(language);
        m_window->sheetPage().setTipSheet(twelveRows());
        m_window->sheetPage().setTicketNumber(QStringLiteral("4711"));
    }

private slots:
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        test::copyLanguageFiles(*m_home);
        QVERIFY(DrawFile(drawFile()).rewrite({draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40})}));
    }

    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    void printButtonShowsThePreviewWhosePdfHoldsTheSheet_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("de") << 0;
        QTest::newRow("en") << 1;
        QTest::newRow("ru") << 5;
    }

    void printButtonShowsThePreviewWhosePdfHoldsTheSheet()
    {
        QFETCH(int, language);
        start(language);
        const QString pdf = m_home->filePath(QStringLiteral("sheet.pdf"));
        Dialogs::clearShown();
        Dialogs::scriptAnswers({pdf});   // the preview's "save as PDF"
        child<QPushButton>("BitBtn7")->click();

        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY2(Dialogs::shown().first().startsWith(QStringLiteral("print preview:")), qPrintable(Dialogs::shown().first()));
        QVERIFY(!QFile::exists(m_home->filePath(printout::fileName())));   // no Tipp.txt
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");

        // The page as the printed document holds it and, when poppler is there to read it, as
        // the PDF holds it.
        const MessageTable m = m_window->messages();
        const QString heading = printout::heading(QDate(2025, 12, 31), Languages::locale(language), m);
        QTextDocument document;
        document.setHtml(m_window->tipFiles().printHtml());
        QStringList texts{document.toPlainText()};
#ifdef ZAHLORA_PDFTOTEXT
        texts << pdfText(pdf);
#else
        qWarning("pdftotext (poppler-utils) is not installed: only the printed document is read");
#endif
        for (const QString &text : texts) {
            const QString words = text.simplified();
            QVERIFY2(words.contains(heading), qPrintable(text));
            QVERIFY2(words.contains(QStringLiteral("4711")), qPrintable(text));
            QVERIFY2(words.contains(m_window->windowTitle().simplified()), qPrintable(text));
            for (int r = 0; r < TipSheet::Rows; ++r) {
                QStringList row{printout::rowLabel(r, m).simplified()};
                for (int f = 0; f < TipSheet::Fields; ++f)
                    row << QString::number(r + 1 + 6 * f);
                row << QString::number(rowSum(r));
                QVERIFY2(words.contains(row.join(QLatin1Char(' '))), qPrintable(row.join(QLatin1Char(' ')) + QStringLiteral("\nnot in:\n") + text));
            }
        }
    }

    // A row that holds a number twice is no tip: the page leaves it out, as Tipp.txt does.
    void repeatedRowStaysOffThePage()
    {
        start(0);
        TipSheet sheet = twelveRows();
        sheet.fields[2][5] = sheet.fields[2][0];   // row 3: 3 9 15 21 27 3
        m_window->sheetPage().setTipSheet(sheet);
        QTextDocument document;
        document.setHtml(m_window->tipFiles().printHtml());
        const QString words = document.toPlainText().simplified();
        QVERIFY2(!words.contains(QStringLiteral("3 9 15 21 27 3")), qPrintable(words));
        QVERIFY2(words.contains(QStringLiteral("4 10 16 22 28 34 %1").arg(rowSum(3))), qPrintable(words));
    }

    // The menu's "Drucken" is the same as the button, on the desktop's print key.
    void printEntryOfTheMenuOnThePrintKey()
    {
        start(0);
        auto *print = child<QAction>("Drucken1");
        QCOMPARE(print->shortcut(), LottoZahlen::standardKey(QKeySequence::Print));
        QVERIFY(!print->shortcut().isEmpty());
        Dialogs::clearShown();
        print->trigger();
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown().first().startsWith(QStringLiteral("print preview:")));
    }

    // The printout of the design stays: "Als Text speichern" writes "Tipp.txt" and opens it.
    void saveAsTextWritesTheTextPrintout()
    {
        start(0);
        Dialogs::clearShown();
        child<QAction>("AlsTextSpeichern1")->trigger();
        QFile file(m_home->filePath(printout::fileName()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith(QStringLiteral("Tessmars Lotto-Tipp für Mittwoch 31.12.25")));
        QCOMPARE(text.count(QStringLiteral(". Tipp: ")), 12);
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY(Dialogs::shown().first().startsWith(QStringLiteral("open url:")));
    }

    // With Home in the per-user data folder the printout goes where the player looks: the folder
    // "Zahlora" in the documents folder, made on first use; the draw file stays in Home.
    void perUserPrintoutGoesToTheDocumentsFolder()
    {
        QTemporaryDir documents;
        StartOptions options = test::startOptions(*m_home);
        programhome::Home home;
        home.folder = m_home->path() + QLatin1Char('/');
        home.mode = programhome::Mode::PerUser;
        home.dataFolders = {home.folder};
        options.programHome = home;
        options.documentsFolder = documents.path();
        m_window = std::make_unique<LottoZahlen>(options);
        m_window->startUp();
        m_window->languages().select(0);
        m_window->sheetPage().setTipSheet(twelveRows());
        Dialogs::clearShown();
        child<QAction>("AlsTextSpeichern1")->trigger();
        const QString written = documents.filePath(QStringLiteral("Zahlora/") + printout::fileName());
        QVERIFY(QFile::exists(written));
        QVERIFY(!QFile::exists(m_home->filePath(printout::fileName())));
        QVERIFY(QFile::exists(drawFile()));
        QCOMPARE(Dialogs::shown().size(), 1);
        QVERIFY2(Dialogs::shown().first().contains(written), qPrintable(Dialogs::shown().first()));
    }

    // A PDF asked for under the draw file's name is refused: the draws stay.
    void pdfIsNeverWrittenOverTheDrawFile()
    {
        start(0);
        QFile before(drawFile());
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray draws = before.readAll();
        before.close();
        Dialogs::clearShown();
        Dialogs::scriptAnswers({drawFile()});
        child<QAction>("Drucken1")->trigger();
        QCOMPARE(Dialogs::shown().size(), 2);
        QVERIFY(Dialogs::shown().last().startsWith(QStringLiteral("error:")));
        QFile after(drawFile());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), draws);
    }
};

QTEST_MAIN(PrintUiTest)
#include "print_ui_test.moc"

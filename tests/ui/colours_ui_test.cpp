// The colours that carry a meaning keep it on every palette and stay readable: a hit is green,
// a supplementary number yellow, a win and a locked row red, each with text against its
// background at a contrast ratio of at least 4.5:1; the chart's bars stand out from its field.

#include "UiTestSupport.h"

#include "Colours.h"
#include "StatisticsChart.h"

#include "history/DrawFile.h"

#include <QValueAxis>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedBarSeries>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <cmath>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// Builds the palette named by a data row: "dark" comes from colours::darkPalette, "black" and
// "grey" are built here, and any other name, "light" among them, gets the Fusion style's standard
// palette.
QPalette palette(const QString &name)
{
    if (name == QLatin1String("dark"))
        return colours::darkPalette();
    if (name == QLatin1String("black")) {
        // QPalette(button, window) gives a white button on a black window; Base and both text
        // roles are then set so fields and labels are white on black.
        QPalette p(Qt::white, Qt::black);
        p.setColor(QPalette::Base, Qt::black);
        p.setColor(QPalette::Text, Qt::white);
        p.setColor(QPalette::WindowText, Qt::white);
        return p;
    }
    if (name == QLatin1String("grey")) {
        // The one-colour constructor derives every role from a light grey button; Base is then mid
        // grey with black text, where a tinted background has the least room for contrast either
        // way.
        QPalette p(QColor(160, 160, 160));
        p.setColor(QPalette::Base, QColor(128, 128, 128));
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::WindowText, Qt::black);
        return p;
    }
    // QStyleFactory::create hands the style to the caller, so the palette is copied out before the
    // style is deleted.
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    const QPalette light = fusion->standardPalette();
    delete fusion;
    return light;
}

// The hue in degrees, or -1 for a grey.
int hue(const QColor &c)
{
    // hsvHue is 0..359 for a chromatic colour and -1 for black, white and greys, so a grey falls
    // in none of the ranges checked below.
    return c.toHsv().hsvHue();
}

bool isRed(const QColor &c)
{
    // Red wraps around zero, so 345..359 and 0..10 both count; the test on >= 0 keeps a grey's -1
    // out.
    return hue(c) >= 345 || (hue(c) >= 0 && hue(c) <= 10);
}

} // namespace

class ColoursUiTest : public test::WindowTest
{
    Q_OBJECT

private:
    // The application palette before any test changes it; cleanup restores it so every data row
    // and test starts from the same palette.
    QPalette m_before;

    // Field object names come from sheet::fieldName and are turned into Latin-1 for the child
    // lookup.
    QLineEdit *field(int row, int f) const { return child<QLineEdit>(sheet::fieldName(row, f).toLatin1().constData()); }
    QLabel *hitsLabel(int row) const { return child<QLabel>(sheet::hitsLabelName(row).toLatin1().constData()); }

    // Against the draw 3 11 19 27 35 43 with 8 and 40: the first row hits 3 and 11 and the
    // supplementary 8, the second wins with all six, the third is locked.
    void showSheet()
    {
        // Row 0 gets 3, 11 and the supplementary 8 besides three numbers outside the draw, and row
        // 1 the whole draw. Row 2 stays empty and only its lock is set. evaluate after setTipSheet
        // computes the hits that checkColours reads.
        TipSheet sheet;
        const QStringList first{QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("8"),
                                QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
        const QStringList second{QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("19"),
                                 QStringLiteral("27"), QStringLiteral("35"), QStringLiteral("43")};
        for (int f = 0; f < TipSheet::Fields; ++f) {
            sheet.fields[0][f] = first[f];
            sheet.fields[1][f] = second[f];
        }
        sheet.locked[2] = true;
        m_window->sheetPage().setTipSheet(sheet);
        m_window->sheetPage().evaluate();
    }

    // Every coloured thing on the sheet and the chart, checked against `p`.
    void checkColours(const QPalette &p)
    {
        SheetPage &page = m_window->sheetPage();
        int hits = 0, supplementaries = 0;
        // Only the two filled rows are checked field by field; over them the totals are 2 + 6 = 8
        // hits and 1 supplementary.
        for (int r = 0; r < 2; ++r) {
            for (int f = 0; f < TipSheet::Fields; ++f) {
                const QPalette fp = field(r, f)->palette();
                const QColor background = fp.color(QPalette::Base);
                // 4.5:1 is the bound for text, measured between each field's own Text and Base.
                const double ratio = colours::contrast(fp.color(QPalette::Text), background);
                const QString where = QStringLiteral("row %1 field %2: %3").arg(r).arg(f).arg(ratio);
                QVERIFY2(ratio >= 4.5, qPrintable(where));
                // fieldHit gives 1 for a hit and 2 for a supplementary; green is taken as hue
                // 90..150 and yellow as 45..70.
                if (page.fieldHit(r, f) == 1) {
                    ++hits;
                    QVERIFY2(hue(background) >= 90 && hue(background) <= 150, qPrintable(where + QStringLiteral(" not green")));
                } else if (page.fieldHit(r, f) == 2) {
                    ++supplementaries;
                    QVERIFY2(hue(background) >= 45 && hue(background) <= 70, qPrintable(where + QStringLiteral(" not yellow")));
                } else {
                    // A field with nothing to show keeps the palette's Base exactly, not a tint of
                    // it.
                    QCOMPARE(background, p.color(QPalette::Base));
                }
            }
        }
        QCOMPARE(hits, 8);
        QCOMPARE(supplementaries, 1);

        // Row 1 wins with six hits, so its label must be red; row 0's label only has to be
        // readable against Window.
        const QColor win = hitsLabel(1)->palette().color(QPalette::WindowText);
        QVERIFY(isRed(win));
        QVERIFY2(colours::contrast(win, p.color(QPalette::Window)) >= 4.5, qPrintable(win.name()));
        const QColor noWin = hitsLabel(0)->palette().color(QPalette::WindowText);
        QVERIFY2(colours::contrast(noWin, p.color(QPalette::Window)) >= 4.5, qPrintable(noWin.name()));
        QVERIFY(page.rowLocked(2));
        const QColor lock = child<QLabel>(sheet::rowLabelName(2).toLatin1().constData())->palette().color(QPalette::WindowText);
        QVERIFY(isRed(lock));
        QVERIFY2(colours::contrast(lock, p.color(QPalette::Window)) >= 4.5, qPrintable(lock.name()));

        // The chart: its field and words from the palette, bars that stand out from the field.
        StatisticsChart *chart = child<QChartView>("Chart1")->findChild<StatisticsChart *>();
        QVERIFY(chart);
        // Background and axis labels must equal Base and Text exactly; bars need only 3:1 against
        // the field, the bound for graphics rather than text.
        const QColor field = chart->chart()->backgroundBrush().color();
        QCOMPARE(field, p.color(QPalette::Base));
        QCOMPARE(chart->leftAxis()->labelsBrush().color(), p.color(QPalette::Text));
        for (QBarSet *set : chart->series2()->barSets())
            QVERIFY2(colours::contrast(set->color(), field) >= 3.0, qPrintable(set->color().name()));
    }

private slots:
    void initTestCase() { m_before = QApplication::palette(); }

    // Each test gets a fresh home folder holding one draw, the one that showSheet's rows are
    // evaluated against.
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat")))
                    .rewrite({draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40})}));
    }

    // The window is destroyed before the home folder it started on, and the palette is restored
    // last.
    void cleanup()
    {
        m_window.reset();
        m_home.reset();
        QApplication::setPalette(m_before);
    }

    void contrastIsMeasuredAsForTheWeb()
    {
        // Black on white is the largest possible ratio, 21, and a colour against itself is 1; grey
        // 0x77 on white falls just under 4.5.
        QCOMPARE(colours::contrast(Qt::black, Qt::white), 21.0);
        QCOMPARE(colours::contrast(Qt::red, Qt::red), 1.0);
        QVERIFY(std::fabs(colours::contrast(QColor(0x77, 0x77, 0x77), Qt::white) - 4.48) < 0.01);
        // A colour is changed only as far as needed, and keeps its hue.
        QCOMPARE(colours::withContrast(Qt::black, Qt::white, 4.5), QColor(Qt::black));
        // Pure red on white is near 4:1, so withContrast has to darken it; the result must pass
        // 4.5, stay under 4.7 and keep a red hue.
        const QColor red = colours::withContrast(Qt::red, Qt::white, 4.5);
        QVERIFY(colours::contrast(red, Qt::white) >= 4.5);
        QVERIFY(colours::contrast(red, Qt::white) < 4.7);   // no darker than needed
        QVERIFY(isRed(red));
    }

    void meaningfulColoursAreReadableOnEveryPalette_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("light (Fusion)") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
        QTest::newRow("black") << QStringLiteral("black");
        QTest::newRow("grey") << QStringLiteral("grey");
    }

    void meaningfulColoursAreReadableOnEveryPalette()
    {
        QFETCH(QString, name);
        const QPalette p = palette(name);
        // The palette is set before the window is built, so the window starts with it.
        QApplication::setPalette(p);
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home));
        m_window->startUp();
        showSheet();
        checkColours(p);
    }

    // A palette chosen while the program runs colours what the sheet shows anew.
    void changingThePaletteColoursTheSheetAnew()
    {
        QApplication::setPalette(palette(QStringLiteral("light")));
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home));
        m_window->startUp();
        showSheet();
        // Field (1, 0) holds 3, a hit, so its Base is the light palette's green; processEvents
        // lets the palette change reach the widgets before the field is read again.
        const QColor lightHit = field(1, 0)->palette().color(QPalette::Base);
        const QPalette dark = palette(QStringLiteral("dark"));
        QApplication::setPalette(dark);
        QApplication::processEvents();
        QVERIFY(field(1, 0)->palette().color(QPalette::Base) != lightHit);
        checkColours(dark);
    }
};

QTEST_MAIN(ColoursUiTest)
#include "colours_ui_test.moc"

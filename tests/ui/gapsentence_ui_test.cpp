// Spin boxes in the gaps of their sentences: in every language the spin boxes sit between the
// words of the caption around them, the caption itself stays whole for the language files, and
// the words of a check box's sentence still toggle it.

#include "GapSentence.h"
#include "UiTestSupport.h"

#include "history/DrawFile.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// The sentences of the main window: the control that holds the caption, then its spin boxes
// from left to right.
const QList<QStringList> sentences = {
    {QStringLiteral("CheckBox9"), QStringLiteral("UpDown6")},
    {QStringLiteral("CheckBox28"), QStringLiteral("UpDown17"), QStringLiteral("UpDown18")},
    {QStringLiteral("TxtQuersumme"), QStringLiteral("UpDown1"), QStringLiteral("UpDown2")},
};

// Brings the tab pages that hold `w` to the front, so that its row is laid out.
void bringToFront(QWidget *w)
{
    for (QWidget *page = w; page; page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
    }
}

} // namespace

class GapSentenceUiTest : public test::WindowTest
{
    Q_OBJECT

private slots:
    void init()
    {
        test::scriptDialogs();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(DrawFile(m_home->filePath(QStringLiteral("ZahlenAU.dat")))
                    .rewrite({draw(QDate(2025, 12, 27), {3, 11, 19, 27, 35, 43, 8, 40})}));
        test::copyLanguageFiles(*m_home);
        m_window = std::make_unique<LottoZahlen>(test::startOptions(*m_home));
        m_window->resize(900, 700);
        m_window->show();
        m_window->startUp();
    }

    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    void spinBoxesSitInTheGaps_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("German") << 0;
        QTest::newRow("Russian") << 5;
        QTest::newRow("French") << 2;
    }

    void spinBoxesSitInTheGaps()
    {
        QFETCH(int, language);
        // Through another language first, so that the sentences are split again on the way.
        m_window->languages().select(language == 1 ? 0 : 1);
        m_window->languages().select(language);
        QCOMPARE(m_window->languages().index(), language);

        for (const QStringList &names : sentences) {
            QWidget *host = child<QWidget>(names.first());
            GapSentence *sentence = GapSentence::of(host);
            QVERIFY2(sentence, qPrintable(names.first()));
            bringToFront(host);
            m_window->layout()->activate();
            QCoreApplication::processEvents();
            host->parentWidget()->layout()->activate();

            // The caption keeps its gaps: the language files read it whole.
            const QString caption = qobject_cast<QLabel *>(host) ? qobject_cast<QLabel *>(host)->text()
                                                                 : qobject_cast<QAbstractButton *>(host)->text();
            QVERIFY2(caption.contains(QStringLiteral("   ")), qPrintable(caption));

            const QList<QLabel *> words = sentence->fragmentLabels();
            QCOMPARE(words.size(), names.size());   // one more than the spin boxes
            QStringList shown;
            for (QLabel *w : words)
                shown << w->text();
            QCOMPARE(shown.join(QLatin1Char(' ')), caption.simplified());

            for (qsizetype i = 1; i < names.size(); ++i) {
                const QRect spin = child<QSpinBox>(names[i])->geometry();
                const QRect before = words[i - 1]->geometry();
                const QRect after = words[i]->geometry();
                const QString where = names.first() + QLatin1Char(' ') + names[i];
                QVERIFY2(child<QSpinBox>(names[i])->isVisibleTo(m_window.get()), qPrintable(where));
                QVERIFY2(words[i - 1]->isVisibleTo(m_window.get()), qPrintable(where));
                QVERIFY2(before.right() < spin.left(), qPrintable(where));
                QVERIFY2(spin.right() < after.left(), qPrintable(where));
                // On the same row: the words' middles lie within the spin box's height.
                QVERIFY2(qAbs(before.center().y() - spin.center().y()) < spin.height() / 2, qPrintable(where));
                QVERIFY2(qAbs(after.center().y() - spin.center().y()) < spin.height() / 2, qPrintable(where));
            }
            // A check box keeps its indicator in front of its words.
            if (auto *box = qobject_cast<QCheckBox *>(host)) {
                QVERIFY(box->isVisibleTo(m_window.get()));
                QVERIFY(box->geometry().right() < words.first()->geometry().left());
            }
        }
    }

    void wordsOfACheckBoxToggleIt()
    {
        auto *box = child<QCheckBox>("CheckBox28");
        bringToFront(box);
        QCoreApplication::processEvents();
        const QList<QLabel *> words = GapSentence::of(box)->fragmentLabels();
        QVERIFY(!words.isEmpty());
        const bool before = box->isChecked();
        int clicks = 0;
        connect(box, &QCheckBox::clicked, this, [&clicks] { ++clicks; });
        QTest::mouseClick(words.last(), Qt::LeftButton);
        QCOMPARE(box->isChecked(), !before);
        QTest::mouseClick(words.first(), Qt::LeftButton);
        QCOMPARE(box->isChecked(), before);
        QCOMPARE(clicks, 2);   // as clicks on the check box: its handlers and the settings see them

        // The pointer over the words shows the check box's hint in the status bar.
        QVERIFY(!box->toolTip().isEmpty());
        m_window->context().setStatusText(1, QString());
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(words.last(), &enter);
        QCOMPARE(m_window->statusText(1), box->toolTip());

        // A disabled check box stays as it is.
        box->setEnabled(false);
        QVERIFY(!words.first()->isEnabled());
        QTest::mouseClick(words.first(), Qt::LeftButton);
        QCOMPARE(box->isChecked(), before);
    }

    void captionsWithOtherGapsStillShowEverySpinBox_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("as designed") << QStringLiteral("Quersummen von      bis      im Tipp zulassen")
                                     << QStringList{QStringLiteral("Quersummen von"), QStringLiteral("bis"),
                                                    QStringLiteral("im Tipp zulassen")};
        QTest::newRow("no gap") << QStringLiteral("Summen") << QStringList{QStringLiteral("Summen")};
        QTest::newRow("gap first") << QStringLiteral("     bis      zulassen")
                                   << QStringList{QStringLiteral("bis"), QStringLiteral("zulassen")};
        QTest::newRow("one gap too many") << QStringLiteral("a   b   c   d")
                                          << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                         QStringLiteral("c d")};
        QTest::newRow("two blanks are no gap") << QStringLiteral("von  bis   Ende")
                                               << QStringList{QStringLiteral("von  bis"), QStringLiteral("Ende")};
    }

    void captionsWithOtherGapsStillShowEverySpinBox()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, words);
        auto *label = child<QLabel>("TxtQuersumme");
        bringToFront(label);
        label->setText(caption);
        GapSentence::refreshAll(m_window.get());
        QCOMPARE(label->text(), caption);
        QStringList shown;
        for (QLabel *w : GapSentence::of(label)->fragmentLabels())
            shown << w->text();
        QCOMPARE(shown, words);
        // Both spin boxes stay in the sentence's row, in their order.
        auto *from = child<QSpinBox>("UpDown1");
        auto *to = child<QSpinBox>("UpDown2");
        QVERIFY(from->isVisibleTo(m_window.get()));
        QVERIFY(to->isVisibleTo(m_window.get()));
        QVERIFY(from->parentWidget() == label->parentWidget());
        m_window->layout()->activate();
        label->parentWidget()->layout()->activate();
        QVERIFY(from->geometry().right() < to->geometry().left());
    }
};

QTEST_MAIN(GapSentenceUiTest)
#include "gapsentence_ui_test.moc"

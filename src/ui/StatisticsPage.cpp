/*
 * Runs the "Diagramm" page around a StatisticsChart in `Chart1`. The constructor adds the save
 * actions to the view's context menu and to a menu button, adds the zoom toggle and puts both
 * buttons in a row under the chart. showStatistic() and showTipDistribution() compute a series
 * from the history or the tip sheet and show it, and note in `m_shownKind` and `m_shownSeries`
 * what they drew; redrawInLanguage() uses that to draw it again in a new language. searchTips()
 * runs the tip search and walks its hits through the draw navigator and the sheet, asking after
 * each hit.
 */
#include "StatisticsPage.h"

#include "Dialogs.h"
#include "DrawNavigator.h"
#include "MainContext.h"
#include "SheetPage.h"
#include "StatisticsChart.h"
#include "ui_LottoZahlen.h"

#include "history/CurrentDraw.h"
#include "history/DrawDate.h"
#include "statistics/TipSearch.h"

#include "i18n/MessageIndex.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QChartView>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

using namespace zahlora;

StatisticsPage::StatisticsPage(MainContext &context, SheetPage &sheet, DrawNavigator &draws, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sheet(sheet)
    , m_draws(draws)
    , m_chart(new StatisticsChart(context.form().Chart1))
    , m_savePng(new QAction(this))
    , m_saveCsv(new QAction(this))
{
    // The lambdas drop the action's checked argument; the save functions take none.
    connect(m_savePng, &QAction::triggered, this, [this] { saveChartPicture(); });
    connect(m_saveCsv, &QAction::triggered, this, [this] { saveChartValues(); });

    // Both from the chart's context menu and from a button beside the chart's other buttons.
    // They take their texts from the message table, so they carry no name for the language files.
    QChartView *view = context.form().Chart1;
    view->addAction(m_savePng);
    view->addAction(m_saveCsv);
    // A right click on the chart lists the view's own actions, here the two save actions.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_saveButton = new QToolButton(view->parentWidget());
    m_saveButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_saveButton);
    menu->addAction(m_savePng);
    menu->addAction(m_saveCsv);
    m_saveButton->setMenu(menu);
    // The count charts start at 0; this toggle zooms the left axis to the statistic's range.
    m_zoomButton = new QToolButton(view->parentWidget());
    m_zoomButton->setCheckable(true);
    m_zoomButton->setProperty("chartZoom", true);
    // The toggle's state is the zoom; setZoomed ignores a state the chart already has.
    connect(m_zoomButton, &QToolButton::toggled, this, [this](bool on) { m_chart->setZoomed(on); });
    // Both sit in a row of their own under the chart, so that the row of statistics above it
    // keeps the width it needs on a narrow window.
    if (auto *column = qobject_cast<QBoxLayout *>(view->parentWidget()->layout())) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(m_zoomButton);
        row->addWidget(m_saveButton);
        // Placed right after the chart in the column.
        column->insertLayout(column->indexOf(view) + 1, row);
    }
    showSaveTexts();
}

void StatisticsPage::showSaveTexts()
{
    const MessageTable m = m_context.messages();
    m_saveButton->setText(m.message(message::chartSave, QStringLiteral("Speichern")));
    // The menu arrow of the button is drawn over its text unless the button is wider by it.
    m_saveButton->setMinimumWidth(0);
    // The button's hint plus the menu arrow's width, so the arrow does not cover the text in any
    // language.
    m_saveButton->setMinimumWidth(m_saveButton->sizeHint().width()
                                  + m_saveButton->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, m_saveButton));
    m_savePng->setText(m.message(message::chartSavePng, QStringLiteral("Diagramm als PNG speichern…")));
    m_zoomButton->setText(m.message(message::chartZoom, QStringLiteral("Auf Bereich zoomen")));
    m_zoomButton->setToolTip(m.message(message::chartZoomHint,
                                       QStringLiteral("Die linke Achse zeigt nur den Bereich der Werte statt ab 0.")));
    m_saveCsv->setText(m.message(message::chartSaveCsv, QStringLiteral("Werte als CSV speichern…")));
}

void StatisticsPage::saveChartPicture()
{
    const MessageTable m = m_context.messages();
    QString path = Dialogs::saveFileName(m_context.window(), m_savePng->text(),
                                         m_context.readerFolder() + QStringLiteral("Diagramm.png"),
                                         m.message(message::filterPng, QStringLiteral("PNG-Bild (*.png)")));
    // An empty path means the dialog was cancelled: nothing is saved.
    if (path.isEmpty())
        return;
    // A name without a suffix gets ".png", e.g. "Bild" becomes "Bild.png"; a name with any other
    // suffix is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    QString error;
    if (!m_chart->savePng(path, &error))
        Dialogs::error(m_context.window(), path + QStringLiteral(": ") + error);
}

void StatisticsPage::saveChartValues()
{
    const MessageTable m = m_context.messages();
    QString path = Dialogs::saveFileName(m_context.window(), m_saveCsv->text(),
                                         m_context.readerFolder() + QStringLiteral("Diagramm.csv"),
                                         m.message(message::filterCsv, QStringLiteral("CSV-Datei (*.csv)")));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    QString error;
    if (!m_chart->saveCsv(path, &error))
        Dialogs::error(m_context.window(), path + QStringLiteral(": ") + error);
}

void StatisticsPage::showChartPage()
{
    m_context.showPage(m_context.form().TabSheet5);
}

void StatisticsPage::showStatistic(statistics::Kind kind)
{
    const auto records = m_context.readHistory();
    // Without a history there is nothing to count, and the chart keeps what it shows.
    if (!records)
        return;
    // The wait cursor covers the computation and is restored as soon as the chart shows the
    // result.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_chart->show(statistics::compute(kind, *records, m_context.statisticsWindow(), m_context.messages()), windowText(kind));
    QApplication::restoreOverrideCursor();
    m_shownKind = kind;
    // A copy of the chart's series, so redrawInLanguage() can tell whether the chart still shows
    // this statistic.
    m_shownSeries = m_chart->shown();
    if (statistics::showsChartPage(kind))
        showChartPage();
}

void StatisticsPage::showTipDistribution()
{
    m_chart->show(statistics::tipDistribution(m_sheet.tipSheet(), m_context.messages()));
    // No kind marks the tip distribution, which redrawInLanguage() makes again from the sheet.
    m_shownKind.reset();
    m_shownSeries = m_chart->shown();
    showChartPage();
}

void StatisticsPage::redrawInLanguage()
{
    showSaveTexts();
    // Only a statistic this page drew and the chart still shows is made again; the page on
    // display stays.
    if (m_shownSeries.points.isEmpty() || !(m_chart->shown() == m_shownSeries))
        return;
    // A statistic is counted again from the history; the tip distribution comes from the current
    // sheet.
    if (m_shownKind) {
        const auto records = m_context.readHistory();
        if (!records)
            return;
        m_chart->show(statistics::compute(*m_shownKind, *records, m_context.statisticsWindow(), m_context.messages()),
                      windowText(*m_shownKind));
    } else {
        m_chart->show(statistics::tipDistribution(m_sheet.tipSheet(), m_context.messages()));
    }
    m_shownSeries = m_chart->shown();
}

QString StatisticsPage::windowText(statistics::Kind kind) const
{
    const MessageTable m = m_context.messages();
    const QLocale locale;
    // `DateTimePicker2` gives the window's first day and `DateTimePicker1` its last; the
    // statistic's kind decides whether the first day is counted.
    const QString from = locale.toString(m_context.form().DateTimePicker2->date(), QLocale::ShortFormat);
    const QString to = locale.toString(m_context.form().DateTimePicker1->date(), QLocale::ShortFormat);
    return statistics::windowStart(kind) == statistics::WindowStart::Inclusive
               ? m.message(message::chartWindowWith, QStringLiteral("Gezählt: die Ziehungen vom %1 bis %2, beide Tage eingeschlossen"))
                     .arg(from, to)
               : m.message(message::chartWindowAfter, QStringLiteral("Gezählt: die Ziehungen nach dem %1 bis einschließlich %2"))
                     .arg(from, to);
}

void StatisticsPage::searchTips()
{
    QWidget *window = m_context.window();
    const MessageTable m = m_context.messages();
    const auto answer = Dialogs::input(window, m.message(4), m.message(5), QStringLiteral("6"));
    // The threshold comes from the typed text and whether the dialog was cancelled; when none
    // results, the typed text is named as not a number.
    const auto threshold = statistics::searchThreshold(answer.value_or(QString()), !answer.has_value());
    if (!threshold) {
        Dialogs::error(window, m.message(message::notANumber, QStringLiteral("„%1“ ist keine Zahl.")).arg(answer.value_or(QString())));
        return;
    }
    const auto records = m_context.readHistory();
    if (!records)
        return;
    // Clearing the chart also makes `m_shownSeries` differ from what it shows, so
    // redrawInLanguage() no longer brings back the earlier statistic.
    m_chart->show(Series{});
    const TipSheet sheet = m_sheet.tipSheet();
    const statistics::TipSearchResult result =
        statistics::tipSearch(*records, m_context.statisticsWindow(), sheet, *threshold);
    auto showView = [&](const statistics::TipSearchView &view) {
        // A negative record index means the view has no draw to show.
        if (view.recordIndex < 0)
            return;
        m_draws.showFoundDraw(records->at(view.recordIndex), view.recordIndex);
        // Only rows that have a comparison in this view are updated.
        for (int r = 0; r < TipSheet::Rows; ++r)
            if (view.rows[r])
                m_sheet.showRowComparison(r, *view.rows[r]);
    };
    // When the search ends, the draw shown in the header is the one every row is shown against.
    auto showEnd = [&](int recordIndex) {
        if (recordIndex < 0)
            return;
        m_draws.showFoundDraw(records->at(recordIndex), recordIndex);
        m_sheet.showSearchComparisons(statistics::compareRows(sheet, records->at(recordIndex)));
    };
    // One question per hit, until "Yes to all" answers every later one.
    for (int i = 0; i < result.hits.size(); ++i) {
        showView(statistics::viewAtHit(*records, sheet, result, i));
        const DrawRecord &hit = records->at(result.hits[i].recordIndex);
        const QString question =
            m.message(message::searchHitQuestion, QStringLiteral("Treffer in der Ziehung vom %1 (%2). Weitersuchen?"))
                .arg(drawdate::localDate(drawdate::toDate(hit.date), QLocale(), true), navigation::mainNumbersText(hit));
        const Dialogs::Answer answer = Dialogs::questionWithYesToAll(window, m.message(8), question);
        // "No" ends the search at this hit, with every row compared against its draw.
        if (answer == Dialogs::Answer::No) {
            showEnd(result.hits[i].recordIndex);
            return;
        }
        // "Yes to all" leaves the loop and goes straight to the end view; "Yes" goes on to the
        // next hit.
        if (answer == Dialogs::Answer::YesToAll)
            break;
    }
    // After the last hit, or after "Yes to all", the end view of the search decides which draw is
    // shown.
    showEnd(statistics::viewAtEnd(*records, sheet, result).recordIndex);
}

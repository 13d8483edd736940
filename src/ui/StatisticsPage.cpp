#include "StatisticsPage.h"

#include "Dialogs.h"
#include "DrawNavigator.h"
#include "MainContext.h"
#include "SheetPage.h"
#include "StatisticsChart.h"
#include "ui_LottoZahlen.h"

#include "statistics/TipSearch.h"

#include <QApplication>

using namespace zahlora;

StatisticsPage::StatisticsPage(MainContext &context, SheetPage &sheet, DrawNavigator &draws, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sheet(sheet)
    , m_draws(draws)
    , m_chart(new StatisticsChart(context.form().Chart1))
{
}

void StatisticsPage::showChartPage()
{
    m_context.showPage(m_context.form().TabSheet5);
}

void StatisticsPage::showStatistic(statistics::Kind kind)
{
    const auto records = m_context.readHistory();
    if (!records)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_chart->show(statistics::compute(kind, *records, m_context.statisticsWindow(), m_context.messages()));
    QApplication::restoreOverrideCursor();
    m_shownKind = kind;
    m_shownSeries = m_chart->shown();
    if (statistics::showsChartPage(kind))
        showChartPage();
}

void StatisticsPage::showTipDistribution()
{
    m_chart->show(statistics::tipDistribution(m_sheet.tipSheet(), m_context.messages()));
    m_shownKind.reset();
    m_shownSeries = m_chart->shown();
    showChartPage();
}

void StatisticsPage::redrawInLanguage()
{
    // Only a statistic this page drew and the chart still shows is made again; the page on
    // display stays.
    if (m_shownSeries.points.isEmpty() || !(m_chart->shown() == m_shownSeries))
        return;
    if (m_shownKind) {
        const auto records = m_context.readHistory();
        if (!records)
            return;
        m_chart->show(statistics::compute(*m_shownKind, *records, m_context.statisticsWindow(), m_context.messages()));
    } else {
        m_chart->show(statistics::tipDistribution(m_sheet.tipSheet(), m_context.messages()));
    }
    m_shownSeries = m_chart->shown();
}

void StatisticsPage::searchTips()
{
    QWidget *window = m_context.window();
    const MessageTable m = m_context.messages();
    const auto answer = Dialogs::input(window, m.message(4), m.message(5), QStringLiteral("6"));
    const auto threshold = statistics::searchThreshold(answer.value_or(QString()), !answer.has_value());
    if (!threshold) {
        Dialogs::error(window, QStringLiteral("'%1' is not a valid integer value.").arg(answer.value_or(QString())));
        return;
    }
    const auto records = m_context.readHistory();
    if (!records)
        return;
    m_chart->show(Series{});
    const TipSheet sheet = m_sheet.tipSheet();
    const statistics::TipSearchResult result =
        statistics::tipSearch(*records, m_context.statisticsWindow(), sheet, *threshold);
    auto showView = [&](const statistics::TipSearchView &view) {
        if (view.recordIndex < 0)
            return;
        m_draws.showFoundDraw(records->at(view.recordIndex), view.recordIndex);
        for (int r = 0; r < TipSheet::Rows; ++r)
            if (view.rows[r])
                m_sheet.showRowComparison(r, *view.rows[r]);
    };
    for (int i = 0; i < result.hits.size(); ++i) {
        showView(statistics::viewAtHit(*records, sheet, result, i));
        const DrawRecord &hit = records->at(result.hits[i].recordIndex);
        if (Dialogs::question(window, m.message(8), statistics::hitQuestion(m, hit)) != Dialogs::Answer::Yes)
            return;
    }
    showView(statistics::viewAtEnd(*records, sheet, result));
}

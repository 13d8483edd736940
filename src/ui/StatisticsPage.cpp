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
    if (statistics::showsChartPage(kind))
        showChartPage();
}

void StatisticsPage::showTipDistribution()
{
    m_chart->show(statistics::tipDistribution(m_sheet.tipSheet()));
    showChartPage();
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
    // When the search ends, the draw shown in the header is the one every row is shown against.
    auto showEnd = [&](int recordIndex) {
        if (recordIndex < 0)
            return;
        m_draws.showFoundDraw(records->at(recordIndex), recordIndex);
        m_sheet.showSearchComparisons(statistics::compareRows(sheet, records->at(recordIndex)));
    };
    for (int i = 0; i < result.hits.size(); ++i) {
        showView(statistics::viewAtHit(*records, sheet, result, i));
        const DrawRecord &hit = records->at(result.hits[i].recordIndex);
        if (Dialogs::question(window, m.message(8), statistics::hitQuestion(m, hit)) != Dialogs::Answer::Yes) {
            showEnd(result.hits[i].recordIndex);
            return;
        }
    }
    showEnd(statistics::viewAtEnd(*records, sheet, result).recordIndex);
}

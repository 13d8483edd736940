// Each statistic over a history of 5000 draws, as the chart buttons and the tip computation run
// them (the tip computation may run several per computation).

#include "history/DrawCsv.h"
#include "statistics/Statistics.h"
#include "statistics/TipSearch.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace zahlora;

namespace {

constexpr int HistorySize = 5000;

// The bundled history, repeated until it holds 5000 draws. Each repetition continues the dates
// after the last draw (same spacing) and shifts every number by the repetition count modulo 45,
// so that the counts differ from one repetition to the next.
const QVector<DrawRecord> &history()
{
    static const QVector<DrawRecord> records = [] {
        QFile file(QStringLiteral(ZAHLORA_HISTORY_CSV));
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        const QVector<DrawRecord> bundled = drawcsv::parse(file.readAll()).records;
        if (bundled.size() < 2)
            std::abort();
        const double span = bundled.last().date - bundled.first().date + 7.0;
        QVector<DrawRecord> out;
        out.reserve(HistorySize);
        for (int round = 0; out.size() < HistorySize; ++round) {
            for (const DrawRecord &r : bundled) {
                if (out.size() == HistorySize)
                    break;
                DrawRecord copy = r;
                copy.date += round * span;
                for (quint8 &n : copy.numbers)
                    n = static_cast<quint8>((n - 1 + round) % 45 + 1);
                out.append(copy);
            }
        }
        return out;
    }();
    return records;
}

DrawWindow everything()
{
    return DrawWindow{0.0, 1e9, WeekdaySelection{}};
}

MessageTable messages()
{
    QStringList lines;
    for (int i = 0; i < 55; ++i)
        lines.append(QStringLiteral("Meldung %1").arg(i));
    return MessageTable(lines);
}

void BM_Statistic(benchmark::State &state)
{
    const auto kind = static_cast<statistics::Kind>(state.range(0));
    const QVector<DrawRecord> &records = history();
    const DrawWindow window = everything();
    const MessageTable table = messages();
    state.SetLabel(statistics::kindName(kind).toStdString());
    for (auto _ : state) {
        Series series = statistics::compute(kind, records, window, table);
        benchmark::DoNotOptimize(series);
    }
    state.SetItemsProcessed(state.iterations() * records.size());
}

void allKinds(benchmark::internal::Benchmark *b)
{
    for (statistics::Kind kind : statistics::allKinds)
        b->Arg(static_cast<int>(kind));
}

BENCHMARK(BM_Statistic)->Apply(allKinds)->Unit(benchmark::kMicrosecond);

// The same with only Saturday draws, so that the weekday of every record is worked out.
void BM_DistributionSaturdays(benchmark::State &state)
{
    const QVector<DrawRecord> &records = history();
    const DrawWindow window{0.0, 1e9, WeekdaySelection{true, false, false}};
    const MessageTable table = messages();
    for (auto _ : state) {
        Series series = statistics::distribution(records, window, table);
        benchmark::DoNotOptimize(series);
    }
    state.SetItemsProcessed(state.iterations() * records.size());
}
BENCHMARK(BM_DistributionSaturdays)->Unit(benchmark::kMicrosecond);

void BM_TipDistribution(benchmark::State &state)
{
    TipSheet sheet;
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = QString::number((r * 7 + f * 5) % 45 + 1);
    for (auto _ : state) {
        Series series = statistics::tipDistribution(sheet);
        benchmark::DoNotOptimize(series);
    }
}
BENCHMARK(BM_TipDistribution);

void BM_TipSearch(benchmark::State &state)
{
    const QVector<DrawRecord> &records = history();
    TipSheet sheet;
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = QString::number((r * 7 + f * 5) % 45 + 1);
    for (auto _ : state) {
        auto result = statistics::tipSearch(records, everything(), sheet, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * records.size());
}
BENCHMARK(BM_TipSearch)->Arg(6)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace

// Printing amounts with the money masks of the layouts and reports, through the whole-cents way and,
// side by side, the same masks sent the long way (an empty quoted literal after the amount, which
// prints nothing and gives the same text).
#include "platform/money/FormatFloat.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const std::vector<double>& amounts()
{
    static const std::vector<double> values = [] {
        std::vector<double> v;
        std::mt19937_64 random(6);
        for (int i = 0; i < 10000; ++i)
            v.push_back(double(std::int64_t(random() % 20000001) - 10000000) / 100.0 * (i % 7 == 0 ? 1000 : 1));
        return v;
    }();
    return values;
}

void format(benchmark::State& state, const QString& mask)
{
    qsizetype length = 0;
    for (auto _ : state)
        for (double v : amounts())
            length += money::formatFloat(v, mask).size();
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations() * qint64(amounts().size()));
}

void BM_WholeCents(benchmark::State& state) { format(state, QStringLiteral("#,0.00;(#,0.00)")); }
void BM_LongWay(benchmark::State& state) { format(state, QStringLiteral("#,0.00'';(#,0.00'')")); }

}  // namespace

BENCHMARK(BM_WholeCents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongWay)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

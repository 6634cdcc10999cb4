// Figures to keep in view: SpectralRadiance well under 150 ns a call (201 calls per curve, ten curves per
// repaint), each number text under 2 µs, and the ten numbers of a full temperature line.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "numerics/NumberText.h"
#include "numerics/Radiation.h"

namespace {

// A curve's wavelengths (metres) over 0 to 5 microns, skipping 0 as the curve does.
struct Samples {
    double lambda[200];
    Samples() {
        for (int j = 0; j < 200; ++j) lambda[j] = (j + 1) * 0.025e-6;
    }
};

void BM_SpectralRadiance(benchmark::State& state) {
    const Samples samples;
    const float temperatures[] = {5000.0f, 300.0f, 1e6f, 0.5f};
    std::size_t i = 0;
    for (auto _ : state) {
        const double r = SpectralRadiance(samples.lambda[i % 200], temperatures[(i / 200) % 4]);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}
BENCHMARK(BM_SpectralRadiance);

// Values of the report, the axis and the legend, and a few extremes.
const long double Values[] = {5000.0L, 0.57943L, 2897150007.3146L, -0.00123L, 9.999L,
                              3.4e38L, 1e-6L,    373.15L};
constexpr std::size_t ValueCount = sizeof Values / sizeof Values[0];

void BM_FixedText(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        String255 text = FixedText(Values[i++ % ValueCount], 8, 4);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FixedText);

void BM_SciText(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        String255 text = SciText(Values[i++ % ValueCount], 6);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SciText);

void BM_TrimmedSciText(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        String255 text = TrimmedSciText(static_cast<float>(Values[i++ % ValueCount]), 10);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TrimmedSciText);

void BM_IntText(benchmark::State& state) {
    const std::int32_t values[] = {5800, -6, 25000, 2147483647, 0, 1000000, -2147483647 - 1, 12};
    std::size_t i = 0;
    for (auto _ : state) {
        String255 text = IntText(values[i++ % 8], 10);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_IntText);

// One whole temperature line: ten numbers taken off a STRING80, as the dialogue does.
void BM_NextNumberTenNumbers(benchmark::State& state) {
    const STRING80 typed("5000 300 100C 98.6 F -10C 5 50000 0.001 1E-6 2.7");
    for (auto _ : state) {
        STRING80 line = typed;
        bool ok = false;
        double sum = 0.0;
        for (int j = 0; j < 10; ++j) sum += NextNumber(line, ok);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_NextNumberTenNumbers);

}  // namespace

BENCHMARK_MAIN();

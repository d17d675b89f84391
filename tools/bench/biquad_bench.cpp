// Per-sample cost of the filter entries, over a block as the processors run them.
#include "kit/CBiquad.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<double> testSignal (size_t n)
{
    std::vector<double> v (n);
    for (size_t i = 0; i < n; ++i)
        v[i] = 0.5 * std::sin (0.01 * static_cast<double> (i));
    return v;
}

template <bool df1>
void filterBlock (benchmark::State& state)
{
    const auto input = testSignal (512);
    veld::kit::CBiquad filter (48000.0, static_cast<int> (state.range (0)), 1000.0, 0.7, 3.0);
    for (auto _ : state)
    {
        double sum = 0.0;
        for (const double x : input)
            sum += df1 ? filter.processSampleDF1 (x) : filter.processSample (x);
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (input.size()));
}

// The input high-pass and the ballistics low-pass of every product, plus the one-pole forms.
void BM_BiquadProcessSample (benchmark::State& state) { filterBlock<false> (state); }
void BM_BiquadProcessSampleDF1 (benchmark::State& state) { filterBlock<true> (state); }

// Silence after signal: the offset must keep the recursion out of denormals.
void BM_BiquadLowPassSilence (benchmark::State& state)
{
    veld::kit::CBiquad filter (48000.0, 8, 2.0, 0.5, 0.0);
    for (int i = 0; i < 48000; ++i)
        filter.processSampleDF1 (1.0);
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < 512; ++i)
            sum += filter.processSampleDF1 (0.0);
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (state.iterations() * 512);
}

void BM_BiquadCalcCoefficients (benchmark::State& state)
{
    veld::kit::CBiquad filter (48000.0, 8, 2.0, 0.5, 0.0);
    double q = 0.5;
    for (auto _ : state)
    {
        q = q > 0.9 ? 0.5 : q + 0.01;
        filter.setQ (q);
        benchmark::DoNotOptimize (filter.a1);
    }
}
} // namespace

BENCHMARK (BM_BiquadProcessSample)->Arg (1)->Arg (2)->Arg (8)->Arg (9);
BENCHMARK (BM_BiquadProcessSampleDF1)->Arg (8);
BENCHMARK (BM_BiquadLowPassSilence);
BENCHMARK (BM_BiquadCalcCoefficients);

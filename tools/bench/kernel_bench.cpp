// Cost of the meter kernels per frame, on each loop copy: 48 kHz, 512-frame blocks, the peer
// benchmark's signal (noise plus a tone) and digital silence after a loud passage.
#include "kit/CBiquad.h"
#include "kit/PpmKernel.h"
#include "kit/VuKernel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
using veld::kit::CBiquad;
using veld::kit::KernelPath;

// One run call covers blockSize frames. numBlocks blocks make up the signal, so timing cycles
// through 32768 frames (about 0.68 s at 48 kHz) before repeating.
constexpr int blockSize = 512;
constexpr int numBlocks = 64;

struct Signal
{
    std::vector<float> left, right;
};

// Uses a fixed seed, so every kernel and path sees the same samples. Left is noise with standard
// deviation 0.1 plus a 0.3 sine advancing 0.05 rad per sample; right is 0.7 times separate noise
// draws.
Signal noisy()
{
    Signal s { std::vector<float> (blockSize * numBlocks), std::vector<float> (blockSize * numBlocks) };
    std::mt19937 rng (1);
    std::normal_distribution<float> noise (0.0f, 0.1f);
    for (int i = 0; i < blockSize * numBlocks; ++i)
    {
        s.left[(size_t) i] = noise (rng) + 0.3f * std::sin (0.05f * (float) i);
        s.right[(size_t) i] = 0.7f * noise (rng);
    }
    return s;
}

// A VU needle as the processors build theirs, at 48 kHz, type B, 350.1 ms.
struct VuNeedle
{
    // Needle state that persists across blocks, so the warm-up in timeBlocks leaves it loaded
    // before timing.
    float needle = 0, peak = 0, holdCount = 0;
    double overCount = 0;
    CBiquad input { 48000.0, 1, 4.0, 0.5, 0.0 };
    CBiquad rise { 48000.0, 8, 804.0 / 350.1, 0.5, 0.0 };
    CBiquad fall { 48000.0, 8, 469.0 / 350.1, 0.8972, 0.0 };

    // Built afresh on each call from this needle's fields and filters.
    veld::kit::VuChannel channel() { return { needle, peak, holdCount, overCount, input, rise, fall }; }
};

veld::kit::VuBlock vuBlock (bool midSide)
{
    veld::kit::VuBlock b;
    b.midSide = midSide;
    b.midGain = 0.708f;
    // 12 dB as a linear gain, 10^(12/20) ≈ 3.981.
    b.signalGain = std::pow (10.0, 12.0 / 20.0);
    b.overCountSamples = 3.0;
    // One second at 48 kHz.
    b.holdSamples = 48000.0f;
    // The value for which (1 - holdDecay) raised to the power 350.1 × 48 ≈ 16805 equals 0.0625.
    b.holdDecay = 1.0 - std::pow (0.0625, 1.0 / (350.1 * 48.0));
    return b;
}

// The silence cases feed zeros. oneInput passes a null right input to the stereo kernel, and mono
// runs the mono kernel on both inputs.
enum class Case
{
    stereo,
    midSide,
    silence,
    midSideSilence,
    oneInput,
    mono,
};

// Runs a kernel on a loud passage first, then times it on the signal or, for the silence case, on
// zeros. run (left, right) processes one block.
template <typename Needle, typename Run>
void timeBlocks (benchmark::State& state, Case c, Needle& needle, Run run)
{
    const auto signal = noisy();
    const std::vector<float> loud (blockSize, 0.9f), zeros (blockSize, 0.0f);

    // 200 blocks at 0.9 (102400 frames, about 2.1 s) before timing, so the silence cases measure
    // needles falling from a loud level.
    for (int i = 0; i < 200; ++i)
        run (loud.data(), loud.data());

    int position = 0;
    for (auto _ : state)
    {
        if (c == Case::silence || c == Case::midSideSilence)
            run (zeros.data(), zeros.data());
        else
            run (signal.left.data() + position, signal.right.data() + position);
        // Wraps at the signal's end; for example, 32256 + 512 gives 0.
        position = (position + blockSize) % (blockSize * numBlocks);
        // Only the left needle is observed, which keeps the compiler from dropping the kernel's
        // work.
        benchmark::DoNotOptimize (needle);
    }

    // Items are frames, so the reported time per item is the cost of one frame.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void vuKernel (benchmark::State& state, KernelPath path, Case c)
{
    VuNeedle l, r;
    const auto block = vuBlock (c == Case::midSide || c == Case::midSideSilence);

    const auto run = [&] (const float* a, const float* b) {
        // Mono uses the left needle's whole channel but only the right needle's input filter.
        if (c == Case::mono)
            veld::kit::runVuMono (block, l.channel(), r.input, a, b, blockSize, path);
        else
            veld::kit::runVuStereo (block, l.channel(), r.channel(), a, c == Case::oneInput ? nullptr : b, blockSize, path);
    };

    timeBlocks (state, c, l.needle, run);
}

// A PPM needle as the processors build theirs, at 48 kHz with the default times.
struct PpmNeedle
{
    double needle = 0, peak = 0, overCount = 0;
    std::int32_t holdCount = 0;
    CBiquad input { 48000.0, 1, 4.0, 0.5, 0.0 };

    veld::kit::PpmChannel channel() { return { needle, peak, holdCount, overCount, input }; }
};

void ppmKernel (benchmark::State& state, KernelPath path, Case c)
{
    PpmNeedle l, r;
    veld::kit::PpmBlock block;
    block.midSide = c == Case::midSide || c == Case::midSideSilence;
    block.midGain = 0.708f;
    block.signalGain = std::pow (10.0, 12.0 / 20.0);
    block.overCountSamples = 3.0;
    block.coefficients = veld::kit::PpmCoefficients::derive (10.1496, 1000.0, 1000.0, 48000.0);

    const auto run = [&] (const float* a, const float* b) {
        if (c == Case::mono)
            veld::kit::runPpmMono (block, l.channel(), a, blockSize, path);
        else
            veld::kit::runPpmStereo (block, l.channel(), r.channel(), a, c == Case::oneInput ? nullptr : b, blockSize, path);
    };

    timeBlocks (state, c, l.needle, run);
}
} // namespace

// Items are frames; the time per item is the cost of one frame.
#define VELD_KERNEL_CASES(path)                                                      \
    BENCHMARK_CAPTURE (vuKernel, path/stereo, KernelPath::path, Case::stereo);     \
    BENCHMARK_CAPTURE (vuKernel, path/midSide, KernelPath::path, Case::midSide);   \
    BENCHMARK_CAPTURE (vuKernel, path/silence, KernelPath::path, Case::silence);   \
    BENCHMARK_CAPTURE (vuKernel, path/midSideSilence, KernelPath::path, Case::midSideSilence); \
    BENCHMARK_CAPTURE (vuKernel, path/oneInput, KernelPath::path, Case::oneInput); \
    BENCHMARK_CAPTURE (vuKernel, path/mono, KernelPath::path, Case::mono);      \
    BENCHMARK_CAPTURE (ppmKernel, path/stereo, KernelPath::path, Case::stereo);    \
    BENCHMARK_CAPTURE (ppmKernel, path/midSide, KernelPath::path, Case::midSide);  \
    BENCHMARK_CAPTURE (ppmKernel, path/silence, KernelPath::path, Case::silence);  \
    BENCHMARK_CAPTURE (ppmKernel, path/midSideSilence, KernelPath::path, Case::midSideSilence); \
    BENCHMARK_CAPTURE (ppmKernel, path/mono, KernelPath::path, Case::mono);

// Each expansion registers eleven benchmarks for one KernelPath (six VU, and five PPM with no
// oneInput), named for example vuKernel/plain/stereo.
VELD_KERNEL_CASES (plain)
VELD_KERNEL_CASES (lanes)
VELD_KERNEL_CASES (lanesAvx2)
VELD_KERNEL_CASES (lanesAvx512)

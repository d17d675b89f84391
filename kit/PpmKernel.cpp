#include "kit/PpmKernel.h"

#include "kit/MeterKernelRuns.h"

#include <cmath>
#include <limits>

namespace veld::kit
{
PpmCoefficients PpmCoefficients::derive (double integrationMs, double returnTimeMs, double holdTimeMs,
                                         double sampleRate)
{
    PpmCoefficients c;
    c.attack = integrationMs > 0.05 ? 1.0 - std::pow (0.01, 1.0 / (integrationMs * sampleRate * 0.001)) : 1.0;
    c.release = 1.0 - std::pow (0.0625, 1.0 / (returnTimeMs * sampleRate * 0.001));
    c.holdSamples = holdTimeMs * 0.001 * sampleRate;
    return c;
}

namespace
{
using namespace lanes;

constexpr double maxHoldCount = std::numeric_limits<std::int32_t>::max();

// The needles of one set of lanes in locals: needle, hold, hold count (a whole number held in a
// double), over count, and the block's constants.
template <typename L>
struct PpmNeedleLanes
{
    // What the input side prepares for a frame: the level D.
    struct Staged
    {
        L level;
    };

    L needle, peak, holdCount, overCount;
    L signalGain, overThreshold, overCountSamples, attack, release, holdSamples;

    static constexpr bool pairDisagrees = false; // no ballistic filter pair
    bool holdMayFall = true;                     // some hold may fall within the block, or a count reach its maximum

    template <typename Channels>
    void load (const Channels& ch, const PpmBlock& block, int numSamples)
    {
        const auto get = [&ch] (auto field) -> L {
            if constexpr (width<L> == 1)
                return field (*ch[0]);
            else
                return L { field (*ch[0]), field (*ch[1]) };
        };

        needle = get ([] (const PpmChannel& c) { return c.needle; });
        peak = get ([] (const PpmChannel& c) { return c.peakHold; });
        holdCount = get ([] (const PpmChannel& c) { return (double) c.holdCounter; });
        overCount = get ([] (const PpmChannel& c) { return c.overCounter; });

        signalGain = splat<L> (block.signalGain);
        overThreshold = splat<L> (block.overThreshold);
        overCountSamples = splat<L> (block.overCountSamples);
        attack = splat<L> (block.coefficients.attack);
        release = splat<L> (block.coefficients.release);
        holdSamples = splat<L> (block.coefficients.holdSamples);

        // The hold is tested against its hold time at counts up to count + numSamples - 1; when
        // that stays below the hold time, no hold falls in this block, and when the count cannot
        // reach its maximum it simply grows.
        holdMayFall = false;
        for (int i = 0; i < width<L>; ++i)
        {
            const double count = ch[i]->holdCounter;
            holdMayFall = holdMayFall || ! (count + numSamples <= maxHoldCount
                                            && count + (numSamples - 1) < block.coefficients.holdSamples);
        }
    }

    template <typename Channels>
    void store (const Channels& ch) const
    {
        const auto finiteOrZero = [] (double v) { return std::isfinite (v) ? v : 0.0; };

        for (int i = 0; i < width<L>; ++i)
        {
            const PpmChannel& c = *ch[i];
            c.needle = finiteOrZero (lane (needle, i));
            c.peakHold = finiteOrZero (lane (peak, i));
            c.holdCounter = (std::int32_t) lane (holdCount, i);
            c.overCounter = finiteOrZero (lane (overCount, i));
        }
    }

    // From the rectified meter value (float precision): the level, float (level * signalGain).
    VELD_LANE_INLINE Staged prepare (L level) const
    {
        return { toFloatPrecision (level * signalGain) };
    }

    // Flushes values below about 1e-30 to 0.
    VELD_LANE_INLINE static L flushed (L v)
    {
        return (v + splat<L> (1e-14)) - splat<L> (1e-14);
    }

    // One sample for each lane: over count, needle, hold, in that order. (No ballistic pair:
    // the first flag has nothing to choose here.)
    template <bool, bool holdCanFall>
    VELD_LANE_INLINE void step (const Staged& staged)
    {
        const L level = staged.level;
        countOver (overCount, level, overThreshold, overCountSamples);

        needle = flushed (needle + (level - needle) * select (level > needle, attack, release));

        const auto taken = needle > peak;
        peak = select (taken, needle, peak);
        holdCount = select (taken, splat<L> (0.0), holdCount);

        if constexpr (holdCanFall)
        {
            peak = select (holdCount >= holdSamples, peak + (splat<L> (0.0) - peak) * release, peak);
            holdCount = select (holdCount < splat<L> (maxHoldCount), holdCount + splat<L> (1.0), holdCount);
        }
        else
        {
            holdCount = holdCount + splat<L> (1.0);
        }

        peak = flushed (peak);
    }
};

template <typename L>
using Stereo = detail::StereoRun<L, PpmNeedleLanes>;

template <typename L>
using Mono = detail::MonoRun<L, PpmNeedleLanes, false>;

// The loop copies: the plain form; two lanes for SSE2; the same two-lane loop for AVX2 and for
// AVX-512VL (the mono needle runs in both lanes of the two-lane copies).
#define VELD_PPM_COPIES(suffix, target, lane)                                                                 \
    target void stereo##suffix (const PpmBlock& b, const PpmChannel& l, const PpmChannel& r, const float* x,  \
                                const float* y, int n)                                                       \
    {                                                                                                        \
        Stereo<lane>().block (b, l, r, x, y, n);                                                             \
    }                                                                                                        \
    target void mono##suffix (const PpmBlock& b, const PpmChannel& c, const float* x, int n)                  \
    {                                                                                                        \
        Mono<lane>().block (b, c, c.input, x, nullptr, n);                                                   \
    }

VELD_PPM_COPIES (Plain, , double)
VELD_PPM_COPIES (Lanes, , Double2)
VELD_PPM_COPIES (Avx2, VELD_TARGET_AVX2, Double2)
VELD_PPM_COPIES (Avx512, VELD_TARGET_AVX512, Double2)
} // namespace

void runPpmStereo (const PpmBlock& block, const PpmChannel& left, const PpmChannel& right, const float* leftInput,
                   const float* rightInput, int numSamples, KernelPath path)
{
    if (numSamples <= 0 || leftInput == nullptr)
        return;

    switch (resolvePath (path))
    {
        case KernelPath::plain:       stereoPlain (block, left, right, leftInput, rightInput, numSamples); break;
        case KernelPath::lanesAvx2:   stereoAvx2 (block, left, right, leftInput, rightInput, numSamples); break;
        case KernelPath::lanesAvx512: stereoAvx512 (block, left, right, leftInput, rightInput, numSamples); break;
        default:                      stereoLanes (block, left, right, leftInput, rightInput, numSamples); break;
    }
}

void runPpmMono (const PpmBlock& block, const PpmChannel& channel, const float* input, int numSamples,
                 KernelPath path)
{
    if (numSamples <= 0 || input == nullptr)
        return;

    switch (resolvePath (path))
    {
        case KernelPath::plain:       monoPlain (block, channel, input, numSamples); break;
        case KernelPath::lanesAvx2:   monoAvx2 (block, channel, input, numSamples); break;
        case KernelPath::lanesAvx512: monoAvx512 (block, channel, input, numSamples); break;
        default:                      monoLanes (block, channel, input, numSamples); break;
    }
}
} // namespace veld::kit

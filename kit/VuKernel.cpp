#include "kit/VuKernel.h"

#include "kit/MeterKernelRuns.h"

#include <cmath>
#include <initializer_list>

namespace veld::kit
{
namespace
{
using namespace lanes;
using detail::bitsOf;

// Float counts grow by exactly one per sample only while they are whole numbers up to 2^24.
constexpr double exactFloatCountLimit = 16777216.0;

// The needles of one set of lanes: the ballistic pair, the needle, its peak hold and over count,
// and the block's constants, all in locals.
template <typename L>
struct VuNeedleLanes
{
    // What the input side prepares for a frame: the drive, and the level the over count sees.
    struct Staged
    {
        L drive, overLevel;
    };

    // The pair's shared history; while the rise and fall filters agree (always, once a sample has
    // run) this is both filters' history.
    L x1, x2, y0, y1, y2;
    // The fall filter's own history, read by the first sample of a block only when the owner's
    // two filters disagree at block start.
    L fallX1, fallX2, fallY1, fallY2;
    L riseB0, riseB1, riseB2, riseA1, riseA2, riseOffset;
    L fallB0, fallB1, fallB2, fallA1, fallA2, fallOffset;
    L needle, peak, holdCount, overCount;

    L typeGain, signalGain, overThreshold, overCountSamples, holdSamples, holdDecay;

    bool pairDisagrees = false; // the first sample must read the fall filter's own history
    bool holdMayFall = true;    // some hold may fall within the block, or a count stop growing exactly

    template <typename Channels>
    void load (const Channels& ch, const VuBlock& block, int numSamples)
    {
        const auto get = [&ch] (auto field) -> L {
            if constexpr (width<L> == 1)
                return field (*ch[0]);
            else
                return L { field (*ch[0]), field (*ch[1]) };
        };

        x1 = get ([] (const VuChannel& c) { return c.rise.x1; });
        x2 = get ([] (const VuChannel& c) { return c.rise.x2; });
        y0 = get ([] (const VuChannel& c) { return c.rise.y0; });
        y1 = get ([] (const VuChannel& c) { return c.rise.y1; });
        y2 = get ([] (const VuChannel& c) { return c.rise.y2; });
        fallX1 = get ([] (const VuChannel& c) { return c.fall.x1; });
        fallX2 = get ([] (const VuChannel& c) { return c.fall.x2; });
        fallY1 = get ([] (const VuChannel& c) { return c.fall.y1; });
        fallY2 = get ([] (const VuChannel& c) { return c.fall.y2; });
        riseB0 = get ([] (const VuChannel& c) { return c.rise.b0; });
        riseB1 = get ([] (const VuChannel& c) { return c.rise.b1; });
        riseB2 = get ([] (const VuChannel& c) { return c.rise.b2; });
        riseA1 = get ([] (const VuChannel& c) { return c.rise.a1; });
        riseA2 = get ([] (const VuChannel& c) { return c.rise.a2; });
        riseOffset = get ([] (const VuChannel& c) { return c.rise.denormalOffset; });
        fallB0 = get ([] (const VuChannel& c) { return c.fall.b0; });
        fallB1 = get ([] (const VuChannel& c) { return c.fall.b1; });
        fallB2 = get ([] (const VuChannel& c) { return c.fall.b2; });
        fallA1 = get ([] (const VuChannel& c) { return c.fall.a1; });
        fallA2 = get ([] (const VuChannel& c) { return c.fall.a2; });
        fallOffset = get ([] (const VuChannel& c) { return c.fall.denormalOffset; });
        needle = get ([] (const VuChannel& c) { return (double) c.needle; });
        peak = get ([] (const VuChannel& c) { return (double) c.peakHold; });
        holdCount = get ([] (const VuChannel& c) { return (double) c.holdCounter; });
        overCount = get ([] (const VuChannel& c) { return c.overCounter; });

        typeGain = splat<L> (block.typeGain);
        signalGain = splat<L> (block.signalGain);
        overThreshold = splat<L> (block.overThreshold);
        overCountSamples = splat<L> (block.overCountSamples);
        holdSamples = splat<L> ((double) block.holdSamples);
        holdDecay = splat<L> (block.holdDecay);

        pairDisagrees = false;
        holdMayFall = false;

        for (int i = 0; i < width<L>; ++i)
        {
            const CBiquad& rise = ch[i]->rise;
            const CBiquad& fall = ch[i]->fall;
            pairDisagrees = pairDisagrees || bitsOf (rise.x1) != bitsOf (fall.x1) || bitsOf (rise.x2) != bitsOf (fall.x2)
                         || bitsOf (rise.y1) != bitsOf (fall.y1) || bitsOf (rise.y2) != bitsOf (fall.y2);

            // The hold is tested against its hold time at counts up to count + numSamples - 1;
            // when that stays below the hold time, no hold falls in this block and the counts
            // grow exactly.
            const double count = ch[i]->holdCounter;
            const bool exactCount = count >= 0.0 && count == std::floor (count)
                                 && count + numSamples <= exactFloatCountLimit;
            holdMayFall = holdMayFall || ! (exactCount && count + (numSamples - 1) < (double) block.holdSamples);
        }
    }

    template <typename Channels>
    void store (const Channels& ch) const
    {
        for (int i = 0; i < width<L>; ++i)
        {
            const VuChannel& c = *ch[i];

            for (CBiquad* f : { &c.rise, &c.fall })
            {
                f->x1 = lane (x1, i);
                f->x2 = lane (x2, i);
                f->y0 = lane (y0, i);
                f->y1 = lane (y1, i);
                f->y2 = lane (y2, i);

                if (anyNotFinite (f->x1, f->x2, f->y0, f->y1, f->y2))
                    f->reset();
            }

            c.rise.denormalOffset = lane (riseOffset, i);
            c.fall.denormalOffset = lane (fallOffset, i);

            const auto finiteOrZero = [] (double v) { return std::isfinite (v) ? v : 0.0; };
            c.needle = (float) finiteOrZero (lane (needle, i));
            c.peakHold = (float) finiteOrZero (lane (peak, i));
            c.holdCounter = (float) finiteOrZero (lane (holdCount, i));
            c.overCounter = finiteOrZero (lane (overCount, i));
        }
    }

    // From the rectified meter value (float precision): the drive, multiplied left to right in
    // double, and the over level, float (level * signalGain).
    VELD_LANE_INLINE Staged prepare (L level) const
    {
        return { level * splat<L> (1.4142136) * typeGain * signalGain * splat<L> (0.8) * splat<L> (1.033),
                 toFloatPrecision (level * signalGain) };
    }

    // One sample for each lane. Both candidates of the pair are computed and one is kept per
    // lane, so the choice costs no branch.
    template <bool firstOfBlockWithDisagreeingPair, bool holdCanFall>
    VELD_LANE_INLINE void step (const Staged& staged)
    {
        const L drive = staged.drive;

        // Each filter negates its offset on the samples it runs.
        const L riseNext = -riseOffset;
        const L fallNext = -fallOffset;
        const L riseIn = drive + riseNext;
        const L fallIn = drive + fallNext;

        const L fx1 = firstOfBlockWithDisagreeingPair ? fallX1 : x1;
        const L fx2 = firstOfBlockWithDisagreeingPair ? fallX2 : x2;
        const L fy1 = firstOfBlockWithDisagreeingPair ? fallY1 : y1;
        const L fy2 = firstOfBlockWithDisagreeingPair ? fallY2 : y2;

        const L riseOut = riseB0 * riseIn + riseB1 * x1 + riseB2 * x2 - riseA1 * y1 - riseA2 * y2;
        const L fallOut = fallB0 * fallIn + fallB1 * fx1 + fallB2 * fx2 - fallA1 * fy1 - fallA2 * fy2;

        const auto rising = drive > needle;
        const L y = select (rising, riseOut, fallOut);
        const L offset = select (rising, riseNext, fallNext);
        riseOffset = select (rising, riseNext, riseOffset);
        fallOffset = select (rising, fallOffset, fallNext);

        if constexpr (firstOfBlockWithDisagreeingPair)
        {
            x2 = select (rising, x1, fx1);
            y2 = select (rising, y1, fy1);
        }
        else
        {
            x2 = x1;
            y2 = y1;
        }

        x1 = select (rising, riseIn, fallIn);
        y0 = y;
        y1 = y + offset;
        needle = toFloatPrecision (y);

        afterNeedle<holdCanFall> (staged);
    }

    // The over count and the peak hold, after the needle's step.
    template <bool holdCanFall>
    VELD_LANE_INLINE void afterNeedle (const Staged& staged)
    {
        countOver (overCount, staged.overLevel, overThreshold, overCountSamples);

        const auto taken = needle >= peak;
        peak = select (taken, needle, peak);
        holdCount = select (taken, splat<L> (0.0), holdCount);

        if constexpr (holdCanFall)
        {
            const L fallen = toFloatPrecision (peak + (splat<L> (0.0) - peak) * holdDecay);
            peak = select (holdCount >= holdSamples, fallen, peak);
            holdCount = toFloatPrecision (holdCount + splat<L> (1.0));
        }
        else
        {
            holdCount = holdCount + splat<L> (1.0);
        }
    }
};

// One needle whose two lanes hold the rise and the fall filter's candidates, (rise, fall): half
// the filter arithmetic of the needle kept in both lanes. The shared history, the needle and
// the drive are kept in both lanes; the hold and over count (in both lanes) as VuNeedleLanes.
struct VuPairNeedleLanes : VuNeedleLanes<Double2>
{
    using Base = VuNeedleLanes<Double2>;
    Double2 b0, b1, b2, a1, a2, offsets; // (rise, fall)
    Double2 h1, h2, k1, k2;              // history x1, x2, y1, y2: (rise's, fall's) at block start, then shared

    static VELD_LANE_INLINE Double2 swappedLanes (Double2 v) { return __builtin_shuffle (v, Mask2 { 1, 0 }); }
    static VELD_LANE_INLINE Double2 pair (Double2 rise, Double2 fall) { return Double2 { rise[0], fall[0] }; }

    template <typename Channels>
    void load (const Channels& ch, const VuBlock& block, int numSamples)
    {
        Base::load (ch, block, numSamples);
        b0 = pair (riseB0, fallB0);
        b1 = pair (riseB1, fallB1);
        b2 = pair (riseB2, fallB2);
        a1 = pair (riseA1, fallA1);
        a2 = pair (riseA2, fallA2);
        offsets = pair (riseOffset, fallOffset);
        h1 = pair (x1, fallX1);
        h2 = pair (x2, fallX2);
        k1 = pair (y1, fallY1);
        k2 = pair (y2, fallY2);
    }

    template <typename Channels>
    void store (const Channels& ch)
    {
        x1 = h1;
        x2 = h2;
        y1 = k1;
        y2 = k2;
        riseOffset = splat<Double2> (offsets[0]);
        fallOffset = splat<Double2> (offsets[1]);
        Base::store (ch);
    }

    template <bool firstOfBlockWithDisagreeingPair, bool holdCanFall>
    VELD_LANE_INLINE void step (const Staged& staged)
    {
        const Double2 next = -offsets;
        const Double2 in = staged.drive + next;
        const Double2 out = b0 * in + b1 * h1 + b2 * h2 - a1 * k1 - a2 * k2;

        // Where the filter of a lane ran, that lane keeps its own value; the other takes it.
        const Mask2 own = (staged.drive > needle) ^ Mask2 { 0, -1 };
        const Double2 feedback = out + next;
        y0 = select (own, out, swappedLanes (out));

        if constexpr (firstOfBlockWithDisagreeingPair)
        {
            h2 = select (own, h1, swappedLanes (h1));
            k2 = select (own, k1, swappedLanes (k1));
        }
        else
        {
            h2 = h1;
            k2 = k1;
        }

        h1 = select (own, in, swappedLanes (in));
        k1 = select (own, feedback, swappedLanes (feedback));
        offsets = select (own, next, offsets);
        needle = toFloatPrecision (y0);
        afterNeedle<holdCanFall> (staged);
    }
};

template <typename L>
using Stereo = detail::StereoRun<L, VuNeedleLanes>;

template <typename L>
struct MonoNeedles
{
    using type = VuNeedleLanes<L>;
};

template <>
struct MonoNeedles<Double2>
{
    using type = VuPairNeedleLanes;
};

template <typename L>
using VuMonoNeedleLanes = typename MonoNeedles<L>::type;

template <typename L>
using Mono = detail::MonoRun<L, VuMonoNeedleLanes, true>;

// The loop copies: the plain form; two lanes for SSE2; the same two-lane loop for AVX2 and for
// AVX-512VL (the mono needle runs in both lanes of the two-lane copies).
#define VELD_VU_COPIES(suffix, target, lane)                                                                  \
    target void stereo##suffix (const VuBlock& b, const VuChannel& l, const VuChannel& r, const float* x,     \
                                const float* y, int n)                                                       \
    {                                                                                                        \
        Stereo<lane>().block (b, l, r, x, y, n);                                                             \
    }                                                                                                        \
    target void mono##suffix (const VuBlock& b, const VuChannel& c, CBiquad& second, const float* x,          \
                              const float* y, int n)                                                         \
    {                                                                                                        \
        Mono<lane>().block (b, c, second, x, y, n);                                                          \
    }

VELD_VU_COPIES (Plain, , double)
VELD_VU_COPIES (Lanes, , Double2)
VELD_VU_COPIES (Avx2, VELD_TARGET_AVX2, Double2)
VELD_VU_COPIES (Avx512, VELD_TARGET_AVX512, Double2)
} // namespace

void runVuStereo (const VuBlock& block, const VuChannel& left, const VuChannel& right, const float* leftInput,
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

void runVuMono (const VuBlock& block, const VuChannel& channel, CBiquad& secondInput, const float* firstSamples,
                const float* secondSamples, int numSamples, KernelPath path)
{
    if (numSamples <= 0 || firstSamples == nullptr)
        return;

    switch (resolvePath (path))
    {
        case KernelPath::plain:       monoPlain (block, channel, secondInput, firstSamples, secondSamples, numSamples); break;
        case KernelPath::lanesAvx2:   monoAvx2 (block, channel, secondInput, firstSamples, secondSamples, numSamples); break;
        case KernelPath::lanesAvx512: monoAvx512 (block, channel, secondInput, firstSamples, secondSamples, numSamples); break;
        default:                      monoLanes (block, channel, secondInput, firstSamples, secondSamples, numSamples); break;
    }
}
} // namespace veld::kit

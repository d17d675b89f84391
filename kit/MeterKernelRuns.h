#pragma once

// Internal to the kernels: the block loop every meter kernel runs, written once over a lane type
// L and a needle type. The input side (meter input, 4 Hz high-pass, float rounding, mid/side
// matrix, rectifying, the needle's per-sample preparation) runs two frames ahead of the needles'
// recursions, so the long feed-forward latency of one frame overlaps the needles of earlier ones.
// The order of operations within each frame is unchanged.
//
// Needle types (VuNeedleLanes, PpmNeedleLanes) provide:
//   Staged                         what the input side hands a frame's needles
//   Staged prepare (L level)       per-sample work that needs no needle state
//   step<firstOfSplit, holdCanFall> (const Staged&)
//   load (channels, block, n), store (channels)
//   pairDisagrees                  the first frame must read the fall filter's own history
//   holdMayFall                    some hold may fall in this block (or a count may leave the
//                                  range where it grows exactly): the loop copy with the hold's
//                                  full arithmetic runs; otherwise the one without it

#include "kit/KernelDispatch.h"
#include "kit/MeterSteps.h"

#include <algorithm>
#include <cmath>

namespace veld::kit::detail
{
// The 4 Hz high-passes of a frame's two input channels: lane 0 channel 0's filter, lane 1
// channel 1's (plain form: one set of locals each). With one input channel, channel 0's filter
// serves both and only it is stored back.
template <typename L>
struct InputLanes
{
    static constexpr int groups = 2 / lanes::width<L>;
    DirectFormLanes<L> filter[groups];
    bool oneInput = false;

    void load (CBiquad& first, CBiquad& second, bool oneInputChannel)
    {
        oneInput = oneInputChannel;
        CBiquad* const f[] { &first, oneInput ? &first : &second };

        if constexpr (groups == 1)
            filter[0].load (f);
        else
            for (int g = 0; g < 2; ++g)
                filter[g].load (&f[g]);
    }

    void store (CBiquad& first, CBiquad& second) const
    {
        CBiquad* const f[] { &first, &second };
        const int channels = oneInput ? 1 : 2;

        for (int c = 0; c < channels; ++c)
            filter[c / lanes::width<L>].store (*f[c], c % lanes::width<L>);
    }

    // Both channels' high-passed samples, rounded to float; with one input channel only channel
    // 0's filter runs and its result stands for both.
    template <bool oneInputChannel>
    VELD_LANE_INLINE void step (float first, float second, lanes::FloatLanes<L> (&out)[groups])
    {
        using namespace lanes;

        if constexpr (groups == 1)
        {
            out[0] = narrow (filter[0].step (widen (first, oneInputChannel ? first : second)));
        }
        else
        {
            out[0] = narrow (filter[0].step ((double) first));
            out[1] = oneInputChannel ? out[0] : narrow (filter[1].step ((double) second));
        }
    }
};

// Mid and side of a frame, in float: mid = (l + r) * midGain, side = l - r (plain form); in
// two lanes (|side|, mid) as explained below.
template <typename L>
VELD_LANE_INLINE void toMidSide (lanes::FloatLanes<L> (&x)[2 / lanes::width<L>], float midGain)
{
    using namespace lanes;

    if constexpr (width<L> == 2)
    {
        // (r - l, l + r) (one add-subtract where the instruction set has it), then the mid's
        // factor: side in lane 0, mid in lane 1, for needles loaded in swapped order. The side's
        // sign does not matter: the needles take |r - l|, which rounds exactly as |l - r|.
        const Float4 other = __builtin_shuffle (x[0], Mask4 { 1, 0, 3, 2 });
        const Float4 sideAndSum = __builtin_shuffle (other - x[0], other + x[0], Mask4 { 0, 5, 2, 7 });
        x[0] = sideAndSum * Float4 { 1.0f, midGain, 1.0f, 1.0f };
    }
    else
    {
        const float mid = (x[0] + x[1]) * midGain;
        x[1] = x[0] - x[1];
        x[0] = mid;
    }
}

// Runs frames [0, n), the input side `lead` frames ahead of the needles: stretches of samples
// pass meterInputs; a block whose first frame must read the fall filter's own history runs that
// frame on its own.
template <typename Run, bool... Flags>
struct FrameLoop
{
    static constexpr int lead = 2;

    template <bool split>
    VELD_LANE_INLINE static void run (Run& owner, const float* first, const float* second, bool oneInput, int n)
    {
        // The state in a local whose address never leaves this loop, so the compiler keeps it in
        // registers rather than storing it back every sample.
        Run r = owner;
        float bufferA[meterInputStretch], bufferB[meterInputStretch];
        using Staged = typename Run::Staged;

        for (int start = 0; start < n; start += meterInputStretch)
        {
            const int count = std::min (meterInputStretch, n - start);
            const float* a = meterInputs (first + start, count, bufferA);
            const float* b = oneInput ? a : meterInputs (second + start, count, bufferB);
            int i = 0;

            if (split && start == 0)
            {
                r.template needles<true, Flags...> (r.template input<Flags...> (a[0], b[0]));
                i = 1;
            }

            if (count - i > lead)
            {
                Staged s0 = r.template input<Flags...> (a[i], b[i]);
                Staged s1 = r.template input<Flags...> (a[i + 1], b[i + 1]);

                for (; i + lead < count; ++i)
                {
                    const Staged s2 = r.template input<Flags...> (a[i + lead], b[i + lead]);
                    r.template needles<false, Flags...> (s0);
                    s0 = s1;
                    s1 = s2;
                }

                r.template needles<false, Flags...> (s0);
                r.template needles<false, Flags...> (s1);
            }
            else
            {
                for (; i < count; ++i)
                    r.template needles<false, Flags...> (r.template input<Flags...> (a[i], b[i]));
            }
        }

        owner = r;
    }
};

// Two needles on two input channels (or one feeding both), optionally on mid and side.
// Flags: oneInput, midSide, holdCanFall.
template <typename L, template <typename> class Needles>
struct StereoRun
{
    static constexpr int groups = 2 / lanes::width<L>;
    struct Staged
    {
        typename Needles<L>::Staged needle[groups];
    };

    const float* first;
    const float* second;
    int numSamples;
    InputLanes<L> inputs;
    Needles<L> needle[groups];
    float midGain;

    template <bool oneInput, bool midSide, bool holdCanFall>
    VELD_LANE_INLINE Staged input (float a, float b)
    {
        lanes::FloatLanes<L> x[groups];
        inputs.template step<oneInput> (a, b, x);

        if constexpr (midSide)
            toMidSide<L> (x, midGain);

        Staged s;
        for (int g = 0; g < groups; ++g)
            s.needle[g] = needle[g].prepare (lanes::magnitude (lanes::widen (x[g])));
        return s;
    }

    template <bool firstOfSplit, bool oneInput, bool midSide, bool holdCanFall>
    VELD_LANE_INLINE void needles (const Staged& s)
    {
        for (int g = 0; g < groups; ++g)
            needle[g].template step<firstOfSplit, holdCanFall> (s.needle[g]);
    }

    template <bool oneInput, bool midSide, bool holdCanFall, bool split>
    VELD_LANE_INLINE void go()
    {
        FrameLoop<StereoRun, oneInput, midSide, holdCanFall>::template run<split> (*this, first, second, oneInput, numSamples);
    }

    // Loads, runs and stores one block.
    template <typename Channel, typename Block>
    VELD_LANE_INLINE void block (const Block& settings, const Channel& left, const Channel& right,
                                 const float* firstSamples, const float* secondSamples, int n)
    {
        const ScopedFlushDenormals flushDenormals;
        const bool oneInput = secondSamples == nullptr;

        first = firstSamples;
        second = oneInput ? firstSamples : secondSamples;
        numSamples = n;
        inputs.load (left.input, right.input, oneInput);

        // In mid/side the lanes carry (side, mid): the right needle in lane 0 (see toMidSide).
        const bool swapped = lanes::width<L> == 2 && settings.midSide;
        const Channel* const channels[] { swapped ? &right : &left, swapped ? &left : &right };
        bool split = false, holdMayFall = false;

        for (int g = 0; g < groups; ++g)
        {
            needle[g].load (&channels[g * lanes::width<L>], settings, n);
            split = split || needle[g].pairDisagrees;
            holdMayFall = holdMayFall || needle[g].holdMayFall;
        }

        midGain = settings.midGain;

        withFlags (*this, oneInput, settings.midSide, holdMayFall, split);

        inputs.store (left.input, right.input);
        for (int g = 0; g < groups; ++g)
            needle[g].store (&channels[g * lanes::width<L>]);
    }
};

// One needle. `meanOfTwo`: on (|a| + |b|) * 0.5 of two input channels (the sum in float, the
// halving in double, rounded to float), or |a| alone with one input channel; otherwise on
// channel 0 alone, whose filter is the only one that runs. With two lanes both carry the same
// needle (one channel loaded into both), so its choices stay branch-free; they store the same
// values. Flags: oneInput, holdCanFall.
template <typename L, template <typename> class Needles, bool meanOfTwo>
struct MonoRun
{
    using Staged = typename Needles<L>::Staged;

    const float* first;
    const float* second;
    int numSamples;
    InputLanes<L> inputs;
    Needles<L> needle;

    template <bool oneInput, bool holdCanFall>
    VELD_LANE_INLINE Staged input (float a, float b)
    {
        using namespace lanes;
        FloatLanes<L> x[InputLanes<L>::groups];
        inputs.template step<oneInput> (a, b, x);

        // The halving is exact in double, so (float) (double (|a| + |b|) * 0.5) is |a| + |b|
        // halved in float, rounded once either way.
        if constexpr (width<L> == 2)
        {
            // Both lanes hold |a| (one input) or both sums, |a| + |b| and |b| + |a|.
            Float4 m = (Float4) ((Mask4) x[0] & Mask4 { INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX });
            if constexpr (meanOfTwo && ! oneInput)
                m = (m + __builtin_shuffle (m, Mask4 { 1, 0, 2, 3 })) * 0.5f;
            return needle.prepare (widen (m));
        }
        else
        {
            float m = std::abs (x[0]);
            if constexpr (meanOfTwo && ! oneInput)
                m = (m + std::abs (x[1])) * 0.5f;
            return needle.prepare ((double) m);
        }
    }

    template <bool firstOfSplit, bool oneInput, bool holdCanFall>
    VELD_LANE_INLINE void needles (const Staged& s)
    {
        needle.template step<firstOfSplit, holdCanFall> (s);
    }

    template <bool oneInput, bool holdCanFall, bool split>
    VELD_LANE_INLINE void go()
    {
        FrameLoop<MonoRun, oneInput, holdCanFall>::template run<split> (*this, first, second, oneInput, numSamples);
    }

    template <typename Channel, typename Block>
    VELD_LANE_INLINE void block (const Block& settings, const Channel& channel, CBiquad& secondInput,
                                 const float* firstSamples, const float* secondSamples, int n)
    {
        const ScopedFlushDenormals flushDenormals;
        const bool oneInput = ! meanOfTwo || secondSamples == nullptr;

        first = firstSamples;
        second = oneInput ? firstSamples : secondSamples;
        numSamples = n;
        inputs.load (channel.input, secondInput, oneInput);

        const Channel* const channels[] { &channel, &channel };
        needle.load (channels, settings, n);

        withFlags (*this, oneInput, needle.holdMayFall, needle.pairDisagrees);

        inputs.store (channel.input, secondInput);
        needle.store (channels);
    }
};
} // namespace veld::kit::detail

// The PPM kernel against the PPM meter's per-sample steps, written out plainly below: every path
// must leave every field and the input filters bit for bit as the steps do, after every block.
#include "KernelScenario.h"

#include "kit/MeterSteps.h"
#include "kit/PpmKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
using namespace veld::kit;
using namespace veld::kit::test;

// Index 0 of every rig vector runs the plain steps below; index i from 1 on runs the kernel on
// paths[i - 1], so each comparison uses 1 + 4 = 5 rigs.
const KernelPath paths[] { KernelPath::plain, KernelPath::lanes, KernelPath::lanesAvx2, KernelPath::lanesAvx512 };
// The hold counter's ceiling. holdStep stops counting here, so hours of silence saturate the
// counter instead of overflowing a signed int.
constexpr std::int32_t maxCount = std::numeric_limits<std::int32_t>::max();

// One side's meter state. The steps change it directly, and the kernel gets it through channel().
struct Needle
{
    double needle = 0.0, peak = 0.0, over = 0.0;
    std::int32_t holdCount = 0;
    // Each side's own input filter. It runs on every sample before the level is taken, and
    // difference compares it field by field.
    CBiquad input { 44100.0, 1, 4.0, 0.5, 0.0 };

    // The tests read holdCount, needle and peak back from the Needle after a kernel run, so the
    // kernel must work on these fields and not on copies.
    PpmChannel channel() { return { needle, peak, holdCount, over, input }; }
};

// Both sides share one PpmBlock of settings. changeRigs keeps that block identical across all rigs
// in a run.
struct Rig
{
    Needle side[2];
    PpmBlock block;
};

// --- the steps, sample by sample -------------------------------------------------------------

float level (const PpmBlock& b, float a)
{
    // Absolute value times gain, narrowed to float: a sample of -0.5 with signalGain 2 gives 1.0.
    return (float) (std::abs (a) * b.signalGain);
}

void overStep (const PpmBlock& b, Needle& s, float d)
{
    // Counts samples at or above the threshold. Below it, the count clears only if it has not yet
    // reached overCountSamples: with a limit of 3, a run of 2 falls back to 0, but a count of 3
    // stays.
    if (d >= b.overThreshold)
        s.over += 1.0;
    else if (s.over < b.overCountSamples)
        s.over = 0.0;
}

void needleStep (const PpmBlock& b, Needle& s, float d)
{
    // A one-pole step toward d, with the attack coefficient when rising and release otherwise.
    // From 0 toward 1 with an attack of 0.01, the needle reaches 0.01.
    s.needle += (d - s.needle) * (d > s.needle ? b.coefficients.attack : b.coefficients.release);
    // Adding and subtracting 1e-14 rounds tails far below 1e-14 to exactly zero. For example,
    // 1e-31 becomes 0. The kernel must round the same way to match bit for bit.
    s.needle = (s.needle + 1e-14) - 1e-14;
}

void holdStep (const PpmBlock& b, Needle& s)
{
    // A needle above the held peak takes it over and restarts the hold count.
    if (s.needle > s.peak)
    {
        s.peak = s.needle;
        s.holdCount = 0;
    }
    // The comparison is in double, so a fractional hold such as 100.5 first falls at count 101.
    // The negative counts that changeRigs injects must count up to the hold first.
    if ((double) s.holdCount >= b.coefficients.holdSamples)
        s.peak += (0.0 - s.peak) * b.coefficients.release;
    // The counter saturates at maxCount. It stays at or above holdSamples, so the peak keeps
    // falling.
    if (s.holdCount < maxCount)
        s.holdCount += 1;
}

// Runs once per non-empty block. The filter is reset only if it ran in this block. needle, peak
// and over go to zero if they are not finite; holdCount is an integer and is never checked here.
void resetNonFinite (Needle& s, bool inputRan)
{
    CBiquad& f = s.input;
    if (inputRan && ! (std::isfinite (f.x1) && std::isfinite (f.x2) && std::isfinite (f.y0) && std::isfinite (f.y1)
                       && std::isfinite (f.y2)))
        f.reset();

    for (double* v : { &s.needle, &s.peak, &s.over })
        if (! std::isfinite (*v))
            *v = 0.0;
}

void stepsStereo (Rig& r, const float* first, const float* second, int n)
{
    // Both the steps and the kernel run under flushed denormals, so both see the same arithmetic.
    const ScopedFlushDenormals flush;
    const PpmBlock& b = r.block;
    auto& [left, right] = r.side;

    for (int i = 0; i < n; ++i)
    {
        const float l = (float) left.input.processSample (meterInput (first[i]));
        // With no second channel, the right side meters the filtered left sample and its own
        // filter does not run, which is why resetNonFinite is told so.
        const float rr = second != nullptr ? (float) right.input.processSample (meterInput (second[i])) : l;
        float a = l, bb = rr;
        // In mid-side mode, side one meters the scaled sum and side two meters the plain
        // difference.
        if (b.midSide)
        {
            a = (l + rr) * b.midGain;
            bb = l - rr;
        }

        const float dl = level (b, a), dr = level (b, bb);
        // The per-sample order is fixed: over, then needle, then hold, then peak rounding, left
        // before right. A path that reorders these can produce different bits.
        overStep (b, left, dl);
        overStep (b, right, dr);
        needleStep (b, left, dl);
        needleStep (b, right, dr);
        holdStep (b, left);
        holdStep (b, right);
        left.peak = (left.peak + 1e-14) - 1e-14;
        right.peak = (right.peak + 1e-14) - 1e-14;
    }

    // An empty block leaves everything as it was, non-finite values included.
    if (n > 0)
    {
        resetNonFinite (left, true);
        resetNonFinite (right, second != nullptr);
    }
}

// Channel 0 alone.
void stepsMono (Rig& r, const float* first, const float*, int n)
{
    const ScopedFlushDenormals flush;
    Needle& s = r.side[0];

    for (int i = 0; i < n; ++i)
    {
        // Mono meters only side 0, with no mid-side mixing, and leaves side[1] untouched.
        const float d = level (r.block, (float) s.input.processSample (meterInput (first[i])));
        overStep (r.block, s, d);
        needleStep (r.block, s, d);
        holdStep (r.block, s);
        s.peak = (s.peak + 1e-14) - 1e-14;
    }

    if (n > 0)
        resetNonFinite (s, true);
}

// --- comparing and changing rigs ---------------------------------------------------------------

std::string difference (const Rig& a, const Rig& b)
{
    // Reports the first mismatch, left before right, in a fixed field order. bits compares
    // representations, so +0 and -0 differ.
    for (int i = 0; i < 2; ++i)
    {
        const auto& x = a.side[i];
        const auto& y = b.side[i];
        const std::string side = i == 0 ? "left " : "right ";
        if (bits (x.needle) != bits (y.needle))
            return side + "needle";
        if (bits (x.peak) != bits (y.peak))
            return side + "peak hold";
        if (x.holdCount != y.holdCount)
            return side + "hold counter";
        if (bits (x.over) != bits (y.over))
            return side + "over counter";
        if (const auto d = filterDifference (x.input, y.input); ! d.empty())
            return side + "input filter " + d;
    }
    // An empty string means the two rigs agree on every field.
    return {};
}

// Draws coefficients from small menus that include the edges, an integration of 0 and a rate of
// 192000.
PpmCoefficients randomCoefficients (SignalSource& s)
{
    const double rates[] { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    const double integrations[] { 0.0, 0.05, 0.447, 10.1496, 100.0 };
    const double times[] { 100.0, 1000.0, 1499.6848, 10000.0 };
    auto c = PpmCoefficients::derive (integrations[s.pick (5)], times[s.pick (4)], times[s.pick (4)], rates[s.pick (5)]);
    if (s.chance (0.3))
    {
        // A hold of 1e12 is never reached, because the counter stops near 2.1e9, so the peak never
        // falls.
        const double holds[] { (double) s.pick (40), s.uniform (0.0, 400.0), 1e12 };
        c.holdSamples = holds[s.pick (3)];
    }
    return c;
}

// Every random change goes to all rigs alike, so the plain steps and every path start each block
// from the same state.
void changeRigs (SignalSource& s, const std::vector<Rig*>& rigs)
{
    if (s.chance (0.1))
    {
        PpmBlock b;
        b.midSide = s.chance (0.4);
        b.midGain = midGain ((float) s.uniform (0.0, 1.0));
        // The formula is 1 / 10^((24u - 24) / 20). It gives 1 at u = 1 and about 15.85 at u = 0.
        b.signalGain = 1.0 / std::pow (10.0, (24.0 * s.uniform (0.0, 1.0) - 24.0) * 0.05);
        b.overThreshold = overThreshold (s.pick (4) / 3.0, b.signalGain, ppmOverAboveReference);
        b.overCountSamples = 1.0 + s.pick (10);
        b.coefficients = randomCoefficients (s);
        for (auto* r : rigs)
            r->block = b;
    }

    if (s.chance (0.01)) // a new sample rate for the high-passes
    {
        const double rate = s.chance (0.5) ? 96000.0 : 8000.0;
        for (auto* r : rigs)
            for (auto& n : r->side)
                n.input.setSampleRate (rate);
    }

    // Filters and fields go back to zero, but holdCount is left as it is, as the note says.
    if (s.chance (0.01)) // release: the counters keep counting
        for (auto* r : rigs)
            for (auto& n : r->side)
            {
                n.input.reset();
                n.input.calcCoefficients();
                n.needle = n.peak = n.over = 0.0;
            }

    if (s.chance (0.03)) // a hold reset, or the editor clears an over
    {
        const bool reset = s.chance (0.5);
        for (auto* r : rigs)
            for (auto& n : r->side)
            {
                if (reset)
                {
                    n.holdCount = 0;
                    n.peak = n.needle;
                }
                else
                {
                    n.over = 0.0;
                }
            }
    }

    // These counts test saturation inside a block and the kernel's per-block decision on whether a
    // hold can fall. A count of -7 must climb through zero.
    if (s.chance (0.01)) // counters near their end, hours into a silence
    {
        const std::int32_t counts[] { maxCount, maxCount - 5, maxCount - 700, -7 };
        const auto count = counts[s.pick (4)];
        const int side = (int) s.pick (2);
        for (auto* r : rigs)
            r->side[side].holdCount = count;
    }

    if (s.chance (0.005)) // state that is no longer finite
    {
        // NaN or +inf goes into one field of one side. resetNonFinite should clear it after the
        // next non-empty block.
        const double bad = s.chance (0.5) ? std::nan ("") : HUGE_VAL;
        const int side = (int) s.pick (2), what = (int) s.pick (4);
        for (auto* r : rigs)
        {
            auto& n = r->side[side];
            switch (what)
            {
                case 0: n.input.y1 = bad; break;
                case 1: n.needle = bad; break;
                case 2: n.peak = bad; break;
                default: n.over = bad; break;
            }
        }
    }
}

ReferenceRun<Rig> ppmRun (bool mono)
{
    ReferenceRun<Rig> run;
    run.change = changeRigs;
    run.difference = difference;
    // Index 0 runs the steps; the other indices run the kernel path for that index, mono or
    // stereo.
    run.process = [mono] (Rig& r, int index, const float* first, const float* second, int n) {
        if (index == 0)
            (mono ? stepsMono : stepsStereo) (r, first, second, n);
        else if (mono)
            runPpmMono (r.block, r.side[0].channel(), first, n, paths[index - 1]);
        else
            runPpmStereo (r.block, r.side[0].channel(), r.side[1].channel(), first, second, n, paths[index - 1]);
    };
    return run;
}

TEST (PpmKernel, EveryPathLeavesEveryFieldAsThePlainStepsDo)
{
    std::vector<Rig> rigs (1 + std::size (paths));
    ppmRun (false).run (21, 4'000'000, rigs);
}

TEST (PpmKernel, MonoEveryPathLeavesEveryFieldAsThePlainStepsDo)
{
    std::vector<Rig> rigs (1 + std::size (paths));
    ppmRun (true).run (22, 2'000'000, rigs);
}

// Hours of silence: the counter stops at its maximum instead of overflowing, and the hold goes
// on falling.
TEST (PpmKernel, HoldCounterStopsAtItsMaximumWhileTheHoldFalls)
{
    for (const KernelPath path : paths)
    {
        Rig r;
        // With these arguments, holdSamples equals the rate, 48000. A counter starting near
        // maxCount is far past it, so the peak falls on every sample.
        r.block.coefficients = PpmCoefficients::derive (10.1496, 1000.0, 1000.0, 48000.0);
        r.side[0].peak = 1.0;
        // After 10 samples the counter reaches maxCount, then it stays there for the remaining 90.
        r.side[0].holdCount = maxCount - 10;

        const std::vector<float> silence (100, 0.0f);
        runPpmMono (r.block, r.side[0].channel(), silence.data(), 100, path);
        EXPECT_EQ (r.side[0].holdCount, maxCount);
        const double held = r.side[0].peak;
        EXPECT_LT (held, 1.0);

        // Side 1 is fresh here. The test checks only that side 0 stays saturated and keeps
        // falling.
        runPpmStereo (r.block, r.side[0].channel(), r.side[1].channel(), silence.data(), silence.data(), 100, path);
        EXPECT_EQ (r.side[0].holdCount, maxCount);
        EXPECT_LT (r.side[0].peak, held);
    }
}

// The first hold fall and the counter's maximum at and around a block's last sample, where the
// kernel decides per block whether any hold can fall.
TEST (PpmKernel, HoldFallAndCountLimitsAtBlockEdges)
{
    // Each case is a count, a hold and a block length. Cases are paired so the first fall lands
    // on, just after or just before the last sample. For example, count 90 with hold 100 checks
    // counts 90 to 99 over 10 samples and never falls, but falls at sample 11. Count -9 with hold
    // 2 first falls at sample 12.
    const struct { std::int32_t count; double holdSamples; int n; } cases[] {
        { 90, 100.0, 10 }, { 90, 100.0, 11 }, { 91, 100.0, 10 }, { 99, 100.0, 1 }, { 100, 100.0, 1 },
        { 0, 0.0, 5 }, { 5, 100.5, 96 }, { 5, 100.5, 97 }, { -9, 2.0, 12 },
        { maxCount - 10, 1e12, 10 }, { maxCount - 10, 1e12, 11 }, { maxCount - 10, 1e12, 12 }, { maxCount, 1e12, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "count " << c.count << ", hold " << c.holdSamples << ", " << c.n << " samples");
        std::vector<Rig> rigs (1 + std::size (paths));
        for (auto& r : rigs)
        {
            r.block.coefficients = PpmCoefficients::derive (10.0, 100.0, 100.0, 44100.0);
            r.block.coefficients.holdSamples = c.holdSamples;
            for (auto& n : r.side)
            {
                n.peak = 0.5;
                n.holdCount = c.count;
            }
        }

        const std::vector<float> silence ((size_t) c.n, 0.0f);
        auto run = ppmRun (false);
        for (size_t i = 0; i < rigs.size(); ++i)
            run.process (rigs[i], (int) i, silence.data(), silence.data(), c.n);
        for (size_t i = 1; i < rigs.size(); ++i)
            EXPECT_EQ (difference (rigs[0], rigs[i]), "") << "path " << i - 1;
    }
}

// Each instance's coefficients at its own rate.
TEST (PpmKernel, CoefficientsFollowTheirRate)
{
    // Expected attack and release values, checked to a relative 1e-5. An integration of 0, or 0.05
    // ms at 96000, gives an attack of exactly 1.
    const struct { double integrationMs, rate, attack, release, holdSamples; } cases[] {
        { 10.1496, 44100.0, 0.0102359, 6.28685e-5, 44100.0 },
        { 10.1496, 48000.0, 0.0094082, 5.77606e-5, 48000.0 },
        { 0.0, 44100.0, 1.0, 6.28685e-5, 44100.0 },
        { 0.05, 96000.0, 1.0, 2.8880715e-5, 96000.0 },
    };

    for (const auto& c : cases)
    {
        const auto k = PpmCoefficients::derive (c.integrationMs, 1000.0, 1000.0, c.rate);
        EXPECT_NEAR (k.attack, c.attack, c.attack * 1e-5) << c.rate;
        EXPECT_NEAR (k.release, c.release, c.release * 1e-5) << c.rate;
        EXPECT_DOUBLE_EQ (k.holdSamples, c.holdSamples);
    }
    // An integration of 0 must give exactly 1.0, not merely a value near it.
    EXPECT_EQ (PpmCoefficients::derive (0.0, 100.0, 100.0, 44100.0).attack, 1.0); // exactly
}

// NaN, infinities and the largest floats are metered as silence or the input limit; the state
// stays finite and the meter reads again once the signal is clean.
TEST (PpmKernel, NonFiniteAndHugeSamplesLeaveTheMeterAlive)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), inf, -inf, 3.4e38f, -3.4e38f })
    {
        Rig r;
        r.block.signalGain = 3.98;
        r.block.coefficients = PpmCoefficients::derive (10.1496, 1000.0, 1000.0, 44100.0);
        std::vector<float> block (512, bad);

        // This call gives no path, so the kernel's default is used.
        runPpmStereo (r.block, r.side[0].channel(), r.side[1].channel(), block.data(), block.data(), 512);
        EXPECT_TRUE (std::isfinite (r.side[0].needle) && std::isfinite (r.side[1].peak)) << bad;

        std::fill (block.begin(), block.end(), 0.25f);
        runPpmStereo (r.block, r.side[0].channel(), r.side[1].channel(), block.data(), block.data(), 512);
        // After clean input of 0.25 times a gain of 3.98, before filtering, the needle must rise
        // again, showing that the state recovered.
        EXPECT_GT (r.side[0].needle, 0.5) << bad;
    }
}
} // namespace

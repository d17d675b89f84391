// The VU kernel against the VU meter's per-sample steps, written out plainly below with the
// filter objects: every path must leave every field and every filter bit for bit as the steps do,
// after every block, whatever the signal, settings and interruptions.
#include "KernelScenario.h"

#include "kit/MeterSteps.h"
#include "kit/VuKernel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace veld::kit;
using namespace veld::kit::test;

// Index 0 of each rig vector runs the plain per-sample steps, and index i runs paths[i - 1]. That
// is why the rig vectors hold 1 + std::size (paths) entries.
const KernelPath paths[] { KernelPath::plain, KernelPath::lanes, KernelPath::lanesAvx2, KernelPath::lanesAvx512 };

// One needle's fields and filters, as a VU processor keeps them.
struct Needle
{
    // holdCount counts the samples since the peak was last taken from the needle. At block end,
    // any of these three that is not finite is set to zero.
    float needle = 0.0f, peak = 0.0f, holdCount = 0.0f;
    // The count of samples at or above the block's over threshold, as overStep keeps it.
    double over = 0.0;
    // Filters every raw sample, through meterInput, before it is rectified.
    CBiquad input { 44100.0, 1, 4.0, 0.5, 0.0 };
    // rise steps the needle while the drive is above it, and fall steps it otherwise. Both start
    // from the same settings, and needleStep keeps their histories equal.
    CBiquad rise { 44100.0, 8, 1.5003750937734435, 0.53, 0.0 };
    CBiquad fall { 44100.0, 8, 1.5003750937734435, 0.53, 0.0 };

    // The kernel gets this needle's fields and filters through the returned VuChannel. The tests
    // read the Needle itself afterwards and expect the kernel's results there.
    VuChannel channel() { return { needle, peak, holdCount, over, input, rise, fall }; }
};

// In stereo both needles are used. In mono, side[0] is the meter and side[1] contributes only its
// input filter.
struct Rig
{
    Needle side[2];
    VuBlock block;
};

// --- the steps, sample by sample -------------------------------------------------------------

void needleStep (const VuBlock& b, Needle& s, float level)
{
    // For example, level 0.5 with typeGain 1.114 and signalGain 1 gives 0.5 × 1.4142136 × 1.114 ×
    // 0.8 × 1.033 ≈ 0.651.
    const double drive = (double) level * 1.4142136 * b.typeGain * b.signalGain * 0.8 * 1.033;
    // The direction is judged against the needle before this step. A drive equal to the needle
    // counts as falling.
    const bool rising = drive > s.needle;
    CBiquad& used = rising ? s.rise : s.fall;
    CBiquad& other = rising ? s.fall : s.rise;
    s.needle = (float) used.processSampleDF1 (drive);
    // Only the history moves over, not the coefficients, so the next switch of direction continues
    // from the same past samples.
    other.x1 = used.x1;
    other.x2 = used.x2;
    other.y0 = used.y0;
    other.y1 = used.y1;
    other.y2 = used.y2;
}

// A count that has reached overCountSamples stays where it is when the level drops, until
// something else clears it. With overCountSamples 3, above, above, above, below gives 1, 2, 3, 3.
void overStep (const VuBlock& b, Needle& s, float level)
{
    // The product is formed in double, then rounded to float before the comparison.
    const float a = (float) (level * b.signalGain);
    if (a >= b.overThreshold)
        s.over += 1.0;
    else if (s.over < b.overCountSamples)
        s.over = 0.0;
}

// Runs after needleStep, so it sees the new needle. A needle equal to the peak still restarts the
// hold.
void holdStep (const VuBlock& b, Needle& s)
{
    if (s.needle >= s.peak)
    {
        s.peak = s.needle;
        s.holdCount = 0.0f;
    }
    // The test uses the count from before this sample's increment. With holdSamples 100 and count
    // 99, this sample holds and the next one falls. A fall with decay 0.25 takes a peak of 0.5 to
    // 0.375.
    if (s.holdCount >= b.holdSamples)
        s.peak = (float) (s.peak + (0.0 - s.peak) * b.holdDecay);
    // Once the count reaches 16777216, adding 1.0f no longer changes it, so a larger holdSamples
    // is never reached.
    s.holdCount += 1.0f;
}

// At block end, for the parts that ran.
void resetNonFinite (Needle& s, bool inputRan, bool needleRan)
{
    // The input filter is checked only if it ran, and rise and fall only if the needle ran. One
    // non-finite history value resets the whole filter.
    for (CBiquad* f : { &s.input, &s.rise, &s.fall })
        if ((f == &s.input ? inputRan : needleRan)
            && ! (std::isfinite (f->x1) && std::isfinite (f->x2) && std::isfinite (f->y0) && std::isfinite (f->y1)
                  && std::isfinite (f->y2)))
            f->reset();

    // If the needle did not run (side[1] in mono), its fields are left alone even when they are
    // not finite.
    if (! needleRan)
        return;

    // Each field is zeroed on its own, so one NaN does not clear the others.
    for (float* v : { &s.needle, &s.peak, &s.holdCount })
        if (! std::isfinite (*v))
            *v = 0.0f;
    if (! std::isfinite (s.over))
        s.over = 0.0;
}

void stepsStereo (Rig& r, const float* first, const float* second, int n)
{
    // The whole block, including the checks at block end, runs inside one ScopedFlushDenormals.
    const ScopedFlushDenormals flush;
    const VuBlock& b = r.block;
    auto& [left, right] = r.side;

    for (int i = 0; i < n; ++i)
    {
        const float xL = (float) left.input.processSample (meterInput (first[i]));
        // Without a second channel, the right needle takes the left's filtered sample and
        // right.input is never stepped. That is why its input is checked at block end only when
        // second is given.
        const float xR = second != nullptr ? (float) right.input.processSample (meterInput (second[i])) : xL;
        float u = xL, v = xR;
        // In mid/side, u is the mid scaled by midGain and v is the plain difference, without that
        // gain.
        if (b.midSide)
        {
            u = (xL + xR) * b.midGain;
            v = xL - xR;
        }

        // Both needles step, then both over counts, then both holds. This order, per sample, is
        // what the kernel paths must reproduce.
        needleStep (b, left, std::abs (u));
        needleStep (b, right, std::abs (v));
        overStep (b, left, std::abs (u));
        overStep (b, right, std::abs (v));
        holdStep (b, left);
        holdStep (b, right);
    }

    // An empty block resets nothing, so non-finite state survives a call with n == 0.
    if (n > 0)
    {
        resetNonFinite (left, true, true);
        resetNonFinite (right, second != nullptr, true);
    }
}

// The mono meter input: the mean of the two rectified channels, or the one channel.
void stepsMono (Rig& r, const float* first, const float* second, int n)
{
    // Only side[0] carries a needle. side[1] is used only for the second channel's input filter.
    const ScopedFlushDenormals flush;
    Needle& s = r.side[0];

    for (int i = 0; i < n; ++i)
    {
        const float a = (float) s.input.processSample (meterInput (first[i]));
        float m = std::abs (a);
        if (second != nullptr)
        {
            const float b = (float) r.side[1].input.processSample (meterInput (second[i]));
            // The mean is taken in double: filtered values 0.2 and -0.4 give (0.2 + 0.4) × 0.5 =
            // 0.3.
            m = (float) ((double) (std::abs (a) + std::abs (b)) * 0.5);
        }

        needleStep (r.block, s, m);
        overStep (r.block, s, m);
        holdStep (r.block, s);
    }

    if (n > 0)
    {
        resetNonFinite (s, true, true);
        // side[1] has its input checked only when a second channel ran, and never its needle
        // fields.
        resetNonFinite (r.side[1], second != nullptr, false);
    }
}

// --- comparing and changing rigs ---------------------------------------------------------------

std::string difference (const Needle& a, const Needle& b)
{
    // Comparing bits makes 0.0 and -0.0 differ, while two NaNs with the same bits match. The first
    // differing field is named, and an empty string means the needles are equal.
    if (bits (a.needle) != bits (b.needle))
        return "needle";
    if (bits (a.peak) != bits (b.peak))
        return "peak hold";
    if (bits (a.holdCount) != bits (b.holdCount))
        return "hold counter";
    if (bits (a.over) != bits (b.over))
        return "over counter";
    // The filters are compared last. Any difference filterDifference reports is prefixed with the
    // filter's name.
    for (const auto& [name, fa, fb] : { std::tuple { "input", &a.input, &b.input }, std::tuple { "rise", &a.rise, &b.rise },
                                        std::tuple { "fall", &a.fall, &b.fall } })
        if (const auto d = filterDifference (*fa, *fb); ! d.empty())
            return std::string (name) + " filter " + d;
    return {};
}

// Names the first side that differs, prefixed "left " or "right ". An empty string means the rigs
// are equal.
std::string difference (const Rig& a, const Rig& b)
{
    for (int i = 0; i < 2; ++i)
        if (const auto d = difference (a.side[i], b.side[i]); ! d.empty())
            return (i == 0 ? "left " : "right ") + d;
    return {};
}

VuBlock randomBlock (SignalSource& s)
{
    VuBlock b;
    b.midSide = s.chance (0.4);
    b.midGain = midGain ((float) s.uniform (0.0, 1.0));
    b.typeGain = s.chance (0.5) ? 1.114 : 1.096;
    // A uniform draw u gives signalGain 10^((24 − 24u)/20): 1 at u = 1, up to about 15.85 at u =
    // 0.
    b.signalGain = 1.0 / std::pow (10.0, (24.0 * s.uniform (0.0, 1.0) - 24.0) * 0.05);
    // The first argument takes one of 0, 1/3, 2/3 or 1.
    b.overThreshold = overThreshold (s.pick (4) / 3.0, b.signalGain, vuOverAboveReference);
    // Between 1 and 10 samples.
    b.overCountSamples = 1.0 + s.pick (10);
    // The holds cover no hold at all, short ones, one and ten seconds at 44100, exactly 2^24, a
    // count that a float counter never reaches, and one random value.
    const float holds[] { 0.0f, 1.0f, 7.0f, 300.0f, 4410.0f, 44100.0f, 16777216.0f, 3.0e7f, (float) s.uniform (0.0, 3000.0) };
    b.holdSamples = holds[s.pick (9)];
    // Decay 0 keeps a fallen peak where it is, and 1 drops it to zero in one sample.
    const double decays[] { 1.7956e-4, 0.01, 0.3, 1.0, 0.0 };
    b.holdDecay = decays[s.pick (5)];
    return b;
}

// The changes a processor makes between blocks, each now and then, the same on every rig.
void changeRigs (SignalSource& s, const std::vector<Rig*>& rigs)
{
    // Each change is drawn once and applied the same way to every rig, so the rigs stay comparable
    // after it.
    if (s.chance (0.1))
    {
        const auto b = randomBlock (s);
        for (auto* r : rigs)
            r->block = b;
    }

    // Frequencies scale as 1/t. For typeA and t = 300, rise gets 857.6/300 ≈ 2.86 and fall gets
    // 536/300 ≈ 1.79.
    if (s.chance (0.05)) // ballistics retuned: type and integration time
    {
        const bool typeA = s.chance (0.5);
        const double t = s.uniform (10.0, 2000.0);
        for (auto* r : rigs)
            for (auto& n : r->side)
            {
                n.rise.setQ (typeA ? 0.57 : 0.5);
                n.rise.setFrequency ((typeA ? 857.6 : 804.0) / t);
                n.fall.setQ (typeA ? 0.68 : 0.8972);
                n.fall.setFrequency ((typeA ? 536.0 : 469.0) / t);
            }
    }

    // All three filters of every needle move to the new rate together.
    if (s.chance (0.01)) // a new sample rate
    {
        const double rates[] { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };
        const double rate = rates[s.pick (7)];
        for (auto* r : rigs)
            for (auto& n : r->side)
                for (CBiquad* f : { &n.rise, &n.fall, &n.input })
                    f->setSampleRate (rate);
    }

    // Every filter is reset and recalculated, and every field is zeroed, as on a release.
    if (s.chance (0.01)) // release
        for (auto* r : rigs)
            for (auto& n : r->side)
            {
                for (CBiquad* f : { &n.rise, &n.fall, &n.input })
                {
                    f->reset();
                    f->calcCoefficients();
                }
                n.needle = n.peak = n.holdCount = 0.0f;
                n.over = 0.0;
            }

    // The hold restarts either at the current needle or at the marker -0.05. The other branch
    // clears only the over count.
    if (s.chance (0.03)) // the editor restarts the holds, or clears an over
    {
        const bool reset = s.chance (0.5), toMarker = s.chance (0.3);
        for (auto* r : rigs)
            for (auto& n : r->side)
            {
                if (reset)
                {
                    n.holdCount = 0.0f;
                    n.peak = toMarker ? -0.05f : n.needle;
                }
                else
                {
                    n.over = 0.0;
                }
            }
    }

    // Counts around 2^24, halfway values that floats still hold exactly, a fraction and a huge
    // value, all where counting by 1.0f can stall or round.
    if (s.chance (0.01)) // hold counts where float counting stops being exact
    {
        const float counts[] { 16777215.0f, 16777216.0f, 16776900.0f, 0.3f, 8388607.5f, 1e30f, 33554430.0f };
        const float count = counts[s.pick (7)];
        const int side = (int) s.pick (2);
        for (auto* r : rigs)
            r->side[side].holdCount = count;
    }

    // This breaks on purpose the equal histories that needleStep keeps, so any path that copies a
    // different set of fields shows up as a difference.
    if (s.chance (0.01)) // the ballistic pair's histories differ
    {
        const int side = (int) s.pick (2);
        const double scale = s.uniform (0.0, 2.0);
        for (auto* r : rigs)
        {
            auto& n = r->side[side];
            n.fall.y1 = n.rise.y1 * scale;
            n.fall.x2 = n.rise.x1;
            n.rise.y0 = -1.0;
        }
    }

    // A NaN or -inf goes into one filter or one field of one side, and the resets at block end
    // must handle it the same way on every path.
    if (s.chance (0.005)) // state that is no longer finite
    {
        const double bad = s.chance (0.5) ? std::nan ("") : -HUGE_VAL;
        const int side = (int) s.pick (2), what = (int) s.pick (7);
        for (auto* r : rigs)
        {
            auto& n = r->side[side];
            switch (what)
            {
                case 0: n.rise.y1 = n.fall.y1 = bad; break;
                case 1: n.fall.x2 = bad; break;
                case 2: n.input.y2 = bad; break;
                case 3: n.needle = (float) bad; break;
                case 4: n.peak = (float) bad; break;
                case 5: n.holdCount = (float) bad; break;
                default: n.over = bad; break;
            }
        }
    }
}

// Index 0 runs the plain steps and index i the kernel path paths[i - 1]. The mono kernel gets
// side[0]'s channel and only side[1]'s input filter, matching stepsMono.
ReferenceRun<Rig> vuRun (bool mono)
{
    ReferenceRun<Rig> run;
    run.change = changeRigs;
    run.difference = [] (const Rig& a, const Rig& b) { return difference (a, b); };
    run.process = [mono] (Rig& r, int index, const float* first, const float* second, int n) {
        if (index == 0)
            (mono ? stepsMono : stepsStereo) (r, first, second, n);
        else if (mono)
            runVuMono (r.block, r.side[0].channel(), r.side[1].input, first, second, n, paths[index - 1]);
        else
            runVuStereo (r.block, r.side[0].channel(), r.side[1].channel(), first, second, n, paths[index - 1]);
    };
    return run;
}

TEST (VuKernel, EveryPathLeavesEveryFieldAsThePlainStepsDo)
{
    // One rig for the plain steps plus one for each kernel path.
    std::vector<Rig> rigs (1 + std::size (paths));
    vuRun (false).run (11, 4'000'000, rigs);
}

TEST (VuKernel, MonoInputEveryPathLeavesEveryFieldAsThePlainStepsDo)
{
    std::vector<Rig> rigs (1 + std::size (paths));
    vuRun (true).run (12, 2'000'000, rigs);
}

// The first hold fall and the end of exact float counting, at and around a block's last sample,
// where the kernel decides per block whether any hold can fall.
TEST (VuKernel, HoldFallAndCountLimitsAtBlockEdges)
{
    // Worked edges at holdSamples 100: count 90 over 10 samples sees 90..99 and never falls, while
    // 11 samples reach 100 and fall on the last one. Count 91 over 10 samples falls on the last
    // one. With 3.0e7, counts starting at 16777210 stall at 2^24 and never fall. Count 5 at 100.5
    // reaches only 100 in 96 samples.
    const struct { float count, holdSamples; int n; } cases[] {
        { 90.0f, 100.0f, 10 }, { 90.0f, 100.0f, 11 }, { 91.0f, 100.0f, 10 }, { 99.0f, 100.0f, 1 },
        { 100.0f, 100.0f, 1 }, { 0.0f, 0.0f, 5 }, { 16777210.0f, 3.0e7f, 6 }, { 16777210.0f, 3.0e7f, 7 },
        { 16777216.0f, 3.0e7f, 3 }, { 0.5f, 10.0f, 20 }, { 0.3f, 1000.0f, 50 }, { 8388607.5f, 3.0e7f, 2 }, { -4.0f, 2.0f, 9 }, { 5.0f, 100.5f, 96 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "count " << c.count << ", hold " << c.holdSamples << ", " << c.n << " samples");
        std::vector<Rig> rigs (1 + std::size (paths));
        for (auto& r : rigs)
        {
            r.block.holdSamples = c.holdSamples;
            // Any fall shows at once, as 0.5 becomes 0.375.
            r.block.holdDecay = 0.25;
            for (auto& n : r.side)
            {
                n.peak = 0.5f;
                n.holdCount = c.count;
            }
        }

        // With silence the needle stays at zero, below the peak, so only the hold count and the
        // fall change anything.
        const std::vector<float> silence ((size_t) c.n, 0.0f);
        auto run = vuRun (false);
        for (size_t i = 0; i < rigs.size(); ++i)
            run.process (rigs[i], (int) i, silence.data(), silence.data(), c.n);
        for (size_t i = 1; i < rigs.size(); ++i)
            EXPECT_EQ (difference (rigs[0], rigs[i]), "") << "path " << i - 1;
    }
}

// A block ends with every field finite and the meter alive, whatever poisoned its state.
TEST (VuKernel, StateThatIsNoLongerFiniteIsResetAtBlockEnd)
{
    for (const KernelPath path : paths)
    {
        Rig r;
        // With the gain raised, a 0.25 tone moves the needles clearly once the state is finite
        // again.
        r.block.signalGain = 4.0;
        r.side[0].rise.y1 = r.side[0].fall.y1 = std::nan ("");
        r.side[1].input.x2 = HUGE_VAL;
        r.side[1].peak = -std::numeric_limits<float>::infinity();
        r.side[0].over = std::nan ("");

        const std::vector<float> tone (600, 0.25f);
        // Poisoned at the start: side[0]'s ballistic histories and over count, side[1]'s input
        // history and peak.
        runVuStereo (r.block, r.side[0].channel(), r.side[1].channel(), tone.data(), tone.data(), 600, path);
        for (auto& n : r.side)
        {
            EXPECT_TRUE (std::isfinite (n.needle) && std::isfinite (n.peak) && std::isfinite (n.over));
            EXPECT_TRUE (std::isfinite (n.rise.y1) && std::isfinite (n.input.x2));
        }

        // A second block with the same tone must lift both needles above zero, which shows the
        // meter works after the resets.
        runVuStereo (r.block, r.side[0].channel(), r.side[1].channel(), tone.data(), tone.data(), 600, path);
        EXPECT_GT (r.side[0].needle, 0.0f);
        EXPECT_GT (r.side[1].needle, 0.0f);
    }
}

// Forcing a copy this processor cannot run falls back to the next narrower one; automatic takes
// the widest it can run.
TEST (KernelPaths, ResolveToACopyThisProcessorRuns)
{
    // The expected result for automatic: AVX-512 if present, otherwise AVX2, otherwise lanes.
    const auto widest = pathSupported (KernelPath::lanesAvx512) ? KernelPath::lanesAvx512
                      : pathSupported (KernelPath::lanesAvx2) ? KernelPath::lanesAvx2 : KernelPath::lanes;
    // plain and lanes always resolve to themselves. Forced AVX2 falls back to lanes, and forced
    // AVX-512 to the widest supported path.
    const struct { KernelPath requested, resolved; } cases[] {
        { KernelPath::automatic, widest },
        { KernelPath::plain, KernelPath::plain },
        { KernelPath::lanes, KernelPath::lanes },
        { KernelPath::lanesAvx2, pathSupported (KernelPath::lanesAvx2) ? KernelPath::lanesAvx2 : KernelPath::lanes },
        { KernelPath::lanesAvx512, widest },
    };
    for (const auto& c : cases)
        EXPECT_EQ (resolvePath (c.requested), c.resolved) << (int) c.requested;

    // This only prints which copy ran. It fails nothing.
    if (! pathSupported (KernelPath::lanesAvx512))
        std::printf ("This processor has no AVX-512VL: the forced AVX-512 copy ran as %s.\n",
                     pathSupported (KernelPath::lanesAvx2) ? "the AVX2 copy" : "the SSE2 copy");
}

// A zero-length stereo block, null inputs with n == 1, and a zero-length mono block must all leave
// the rig bit for bit as before.
TEST (VuKernel, EmptyBlockAndMissingInputChangeNothing)
{
    for (const KernelPath path : paths)
    {
        Rig r, before;
        // A needle of 0.5 would almost surely change if any step ran.
        r.side[0].needle = before.side[0].needle = 0.5f;
        const float sample = 0.5f;
        runVuStereo (r.block, r.side[0].channel(), r.side[1].channel(), &sample, &sample, 0, path);
        runVuStereo (r.block, r.side[0].channel(), r.side[1].channel(), nullptr, nullptr, 1, path);
        runVuMono (r.block, r.side[0].channel(), r.side[1].input, &sample, &sample, 0, path);
        EXPECT_EQ (difference (r, before), "");
    }
}
} // namespace

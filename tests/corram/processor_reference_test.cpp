// The mono PPM processor against a plain reference of its steps, written here straight from their
// definition: the 4 Hz high-pass of channel 0, the level, over counting, the one-pole needle, the
// peak hold with its counter stopping at its maximum, a non-finite sample metered as silence and
// state that is not finite reset at a block's end; coefficients derived at the instance's own
// rate; hold resets asked for by the host applied at the next block start; the display values.
// Every meter field, the input filter and the display values must be bit-identical after every
// block of a long run (blocks of 0, 1, 7, 512 and random sizes; NaN, infinities, huge and
// denormal samples; setting changes, rate changes, releases, parameter changes, clicks), on one,
// two and three inputs, on every copy of the meter loop the processor can pick, each forced.
#include "CorraMHarness.h"
#include "kit/KernelScenario.h"
#include "kit/MeterLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>

namespace
{
using namespace veld::corram;
using veld::kit::CBiquad;
using veld::kit::KernelPath;
using veld::kit::test::bits;
using veld::kit::test::filterDifference;
using veld::kit::test::SignalSource;

// Mirrors the processor's channel-0 meter state field by field, so that `difference` can compare
// the two bit for bit after each block.
struct Reference
{
    CBiquad input { 44100.0, 1, 4.0, 0.5, 0.0 };
    // `infinite` is the kept maximum that Infinity mode shows. It is not cleared by release or by
    // the end-of-block finite check.
    double needle = 0.0, peak = 0.0, over = 0.0, infinite = 0.0;
    std::int32_t holdCount = 0;
    float blockStartNeedle = 0.0f, blockStartHold = 0.0f, displayNeedle = 0.0f, displayHold = 0.0f;
    double blockDuration = 0.0;
    float holdMode = 0.0f;
    bool resetPending = false;

    double rate = 44100.0;
    double attack = 1.0, release = 0.0, holdSamples = 0.0;
    // Holds the settings generation seen at the last derive. A mismatch at block start makes the
    // reference re-read the settings.
    std::uint32_t generation = 0;

    void derive()
    {
        generation = MeterSettings::generation.load();
        const double integrationMs = MeterSettings::integrationMs;
        // After integrationMs × rate / 1000 samples of a step, the remaining gap is 0.01, so the
        // needle is within 1 %. At 10 ms and 44.1 kHz that is 441 samples. Integration times of
        // 0.05 ms or less give attack 1, so the needle jumps straight to the level.
        attack = integrationMs > 0.05 ? 1.0 - std::pow (0.01, 1.0 / (integrationMs * rate * 0.001)) : 1.0;
        // Chosen so that after returnTimeMs of samples the needle has fallen to 1/16 of its level.
        // For example, 1000 ms at 48 kHz spreads that fall over 48000 samples.
        release = 1.0 - std::pow (0.0625, 1.0 / ((double) MeterSettings::returnTimeMs * rate * 0.001));
        holdSamples = (double) MeterSettings::holdTimeMs * 0.001 * rate;
    }

    void prepare (double newRate)
    {
        // A zero, negative or non-finite rate is ignored, and the last usable rate is kept for the
        // filter and the coefficients.
        if (std::isfinite (newRate) && newRate > 0.0)
            rate = newRate;
        input.setSampleRate (rate);
        derive();
    }

    void releaseResources()
    {
        // The hold counter, the kept maximum and the hold mode survive a release.
        needle = peak = over = 0.0;
        input.reset();
        input.calcCoefficients();
    }

    void resetHold()
    {
        holdCount = 0;
        peak = infinite = needle;
        blockStartHold = (float) needle;
    }

    void setHold (float v)
    {
        // Maps the value to a mode by rounding v × 2 and clamping to −1..3. For example, 0.3 gives
        // 1.1, which becomes mode 1 (Infinity), while 0.2499 gives mode 0. Every mode except 1
        // queues a reset for the next block start.
        holdMode = (float) std::max (-1.0, std::min (3.0, std::trunc ((double) v * 2.0 + 0.5)));
        if (holdMode != 1.0f)
            resetPending = true;
    }

    static float meterable (float x)
    {
        // NaN and infinities are metered as silence. Finite samples are clamped to ±1e6.
        if (std::isnan (x) || std::isinf (x))
            return 0.0f;
        return std::fmax (-1.0e6f, std::fmin (1.0e6f, x));
    }

    void process (const float* x, int n)
    {
        // The re-derive and the queued hold reset come before the block-start snapshots. This way
        // `blockStartHold` already shows a reset peak.
        if (MeterSettings::generation.load() != generation)
            derive();
        if (std::exchange (resetPending, false))
            resetHold();

        // The duration is divided in single precision and then widened, so it matches the
        // processor's bits. For example, 441 samples at 44.1 kHz gives (double) 0.01f.
        blockDuration = (double) ((float) n / (float) rate);
        blockStartNeedle = (float) needle;
        blockStartHold = (float) peak;
        // An empty block only stamps the duration and the block-start values. The meter state is
        // left untouched.
        if (n == 0)
            return;

        const veld::kit::ScopedFlushDenormals flush; // as every meter loop runs
        const double signalGain = MeterSettings::signalGain;
        const double step = MeterSettings::overReferenceStep;
        const double threshold = step < 0.25 ? 2.5556419010641385
                               : step < 0.5  ? signalGain * 0.7071
                               : step < 0.75 ? signalGain * 0.8912509381337456
                                             : signalGain;
        // The over counter grows while samples stay at or above the threshold. A quieter sample
        // clears it only while the counter is still below `overCount`, so once it reaches that
        // count it stays latched.
        const double overCount = MeterSettings::overCountSamples;

        for (int i = 0; i < n; ++i)
        {
            const auto filtered = (float) input.processSample (meterable (x[i]));
            const auto d = (float) ((double) std::fabs (filtered) * signalGain);

            if (d >= threshold)
                over += 1.0;
            else if (over < overCount)
                over = 0.0;

            needle += (d - needle) * (d > needle ? attack : release);
            // Adding and removing 1e-14 rounds the needle to that magnitude's precision. Values
            // below about 1e-30 come back as exactly 0.0, so the decay settles at zero.
            needle = (needle + 1e-14) - 1e-14;

            // A new peak restarts the hold. Once the counter reaches `holdSamples`, the peak falls
            // towards zero at the release rate.
            if (needle > peak)
            {
                peak = needle;
                holdCount = 0;
            }
            if ((double) holdCount >= holdSamples)
                peak += (0.0 - peak) * release;
            // The counter stops at the int32 maximum instead of wrapping. The peak still keeps
            // falling after it stops.
            if (holdCount < std::numeric_limits<std::int32_t>::max())
                ++holdCount;
            peak = (peak + 1e-14) - 1e-14;
        }

        // Non-finite filter history and meter values are cleared only after the whole block has
        // run, never in the middle of a block.
        if (! (std::isfinite (input.x1) && std::isfinite (input.x2) && std::isfinite (input.y0) && std::isfinite (input.y1)
               && std::isfinite (input.y2)))
            input.reset();
        for (double* v : { &needle, &peak, &over })
            if (! std::isfinite (*v))
                *v = 0.0;
    }

    static float shown (double current, float blockStart, float f)
    {
        // A rise is shown at once. A fall glides from the block-start value towards the current
        // one by f, and goes on past it for f above 1. For example, current 0.5, start 0.8 and f
        // 0.5 give 0.65.
        if (current > blockStart)
            return (float) current;
        return (float) ((1.0f - f) * blockStart + f * current);
    }

    void display (float f)
    {
        displayNeedle = shown (needle, blockStartNeedle, f);
        displayHold = shown (peak, blockStartHold, f);
        // In Infinity mode the shown hold never drops below the largest value shown since the last
        // reset.
        if (holdMode == 1.0f)
        {
            if ((double) displayHold > infinite)
                infinite = displayHold;
            else
                displayHold = (float) infinite;
        }
    }
};

// Returns the name of the first field whose bits differ, then any input-filter difference. An
// empty string means every field matches. Comparing bits also tells NaN payloads and signed zeros
// apart.
std::string difference (const VeldCorraMAudioProcessor& p, const Reference& r)
{
    const std::pair<const char*, bool> fields[] {
        { "needle", bits (p.needleLeft) == bits (r.needle) },
        { "peak", bits (p.peakHoldLeft) == bits (r.peak) },
        { "hold counter", p.holdCounterLeft == r.holdCount },
        { "over counter", bits (p.overCounterLeft) == bits (r.over) },
        { "kept maximum", bits (p.infiniteHoldLeft) == bits (r.infinite) },
        { "block duration", bits (p.blockDuration) == bits (r.blockDuration) },
        { "block-start needle", bits (p.blockStartNeedleLeft) == bits (r.blockStartNeedle) },
        { "block-start hold", bits (p.blockStartHoldLeft) == bits (r.blockStartHold) },
        { "display needle", bits (p.displayNeedleLeft) == bits (r.displayNeedle) },
        { "display hold", bits (p.displayHoldLeft) == bits (r.displayHold) },
        { "attack", bits (p.coefficients().attack) == bits (r.attack) },
        { "release", bits (p.coefficients().release) == bits (r.release) },
        { "hold samples", bits (p.coefficients().holdSamples) == bits (r.holdSamples) },
    };
    for (const auto& [name, same] : fields)
        if (! same)
            return name;
    if (const auto d = filterDifference (*p.inputFilterLeft, r.input); ! d.empty())
        return "input filter " + d;
    return {};
}

class ReferenceTest : public ::testing::TestWithParam<std::tuple<int, KernelPath>>
{
protected:
    void SetUp() override { test::freshProcess(); }
};

TEST_P (ReferenceTest, EveryBlockLeavesTheReferencesStateBitForBit)
{
    // Each case forces one meter-loop copy through `meterPath`. With automatic, the processor
    // picks the copy itself.
    const auto [inputs, path] = GetParam();
    auto p = test::preparedProcessor<test::AnyLayoutProcessor> (44100.0, inputs, inputs);
    p->meterPath = path;
    Reference r;
    r.prepare (44100.0);

    // `source` drives channel 0 and every event. `other` fills channels 1 and above, which the
    // reference never sees, so any leak from those channels shows up as a difference.
    SignalSource source (23u + (unsigned) inputs), other (91u);
    juce::MidiBuffer midi;
    long done = 0;

    for (int blockIndex = 0; done < 1'500'000; ++blockIndex)
    {
        if (source.chance (0.05))
            source.change();
        if (other.chance (0.05))
            other.change();

        // What hosts, other instances and the editor do between blocks, to both alike.
        if (source.chance (0.04)) // a setting read anywhere in the process
            MeterSettings::set ((int) source.pick (setting::count), (float) source.uniform (0.0, 1.0));
        if (source.chance (0.01))
        {
            // A rate of 0.0 checks that both sides keep their last usable rate.
            const double rates[] { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 0.0 };
            const double rate = rates[source.pick (6)];
            p->prepareToPlay (rate, 512);
            r.prepare (rate);
        }
        if (source.chance (0.01))
        {
            p->releaseResources();
            r.releaseResources();
        }
        if (source.chance (0.04))
        {
            const float values[] { 0.0f, 0.3f, 0.5f, 1.0f };
            const float v = values[source.pick (4)];
            p->setParameter (0, v);
            r.setHold (v);
        }
        if (source.chance (0.02))
            p->overCounterLeft = r.over = 0.0;

        const int n = source.blockSize();
        const auto first = source.block (n);
        juce::AudioBuffer<float> buffer (inputs, n);
        for (int ch = 0; ch < inputs; ++ch)
        {
            const auto data = ch == 0 ? first : other.block (n);
            buffer.copyFrom (ch, 0, data.data(), n);
        }
        p->processBlock (buffer, midi);
        r.process (first.data(), n);

        // The editor's ticks within the block: display values at a few fractions, now and then a click.
        for (int tick = 0; tick < 2; ++tick)
        {
            // Fractions up to 1.5 also check the glide past the current value while no block
            // comes.
            const auto f = (float) source.uniform (0.0, 1.5);
            if (source.chance (0.05))
            {
                p->resetHold();
                r.resetHold();
            }
            p->needleDisplayLeft (f);
            p->holdDisplayLeft (f);
            r.display (f);
        }

        ASSERT_EQ (difference (*p, r), "") << "block " << blockIndex << " of " << n << " samples, after " << done;
        // The run stops after 1.5 million samples in total, whatever the block sizes.
        done += n;
    }
}

std::string caseName (const ::testing::TestParamInfo<std::tuple<int, KernelPath>>& info)
{
    // The array is indexed by the KernelPath's integer value, so its order must follow the
    // enumerators' values.
    const char* paths[] { "Automatic", "Plain", "Lanes", "LanesAvx2", "LanesAvx512" };
    return std::to_string (std::get<0> (info.param)) + "Inputs" + paths[(int) std::get<1> (info.param)];
}

INSTANTIATE_TEST_SUITE_P (InputsAndPaths, ReferenceTest,
                          ::testing::Combine (::testing::Values (1, 2, 3),
                                              ::testing::Values (KernelPath::automatic, KernelPath::plain, KernelPath::lanes,
                                                                 KernelPath::lanesAvx2, KernelPath::lanesAvx512)),
                          caseName);
} // namespace

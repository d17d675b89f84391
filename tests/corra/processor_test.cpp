// The stereo PPM processor: the audio path, the ballistics at two sample rates, over counting,
// the hold, the parameters' effect on metering, bad input and the display operations.
#include "CorraHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
using namespace veld::corra;
using namespace veld::corra::test;

class ProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override { freshProcess(); }
};

// One-sample blocks; `record` sees the processor after each sample.
void runSamples (VeldCorraAudioProcessor& p, const std::vector<float>& left, const std::vector<float>& right,
                 const std::function<void (int)>& record)
{
    juce::AudioBuffer<float> buffer (2, 1);
    juce::MidiBuffer midi;
    for (size_t i = 0; i < left.size(); ++i)
    {
        buffer.setSample (0, 0, left[i]);
        buffer.setSample (1, 0, right[i]);
        p.processBlock (buffer, midi);
        record ((int) i);
    }
}

void applyPendingReset (VeldCorraAudioProcessor& p)
{
    runBlock (p, { {}, {} }); // an empty block: the block start alone
}

// --- the audio path --------------------------------------------------------------------------

TEST_F (ProcessorTest, AudioPassesAndEachChannelCaseMetersAsItShould)
{
    struct Case
    {
        int ins, outs;
        bool midSide;
        bool rightNeedleFollows; // the right needle reads a signal (false: it stays at 0)
    };
    const Case cases[] {
        { 2, 2, false, true }, { 2, 2, true, true }, { 1, 2, false, true }, { 1, 2, true, false },
        { 1, 1, false, true }, { 2, 4, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.ins << " in, " << c.outs << " out, " << (c.midSide ? "MS" : "LR"));
        freshProcess();
        auto p = preparedProcessor<AnyLayoutProcessor> (44100.0, c.ins, c.outs);
        p->setParameter (1, c.midSide ? 1.0f : 0.0f);

        const auto left = sine (1000.0, 0.25, 4096), right = sine (300.0, 0.125, 4096);
        const auto out = runBlock (*p, { left, right }, juce::jmax (c.ins, c.outs));

        EXPECT_EQ (out[0], left);
        if (c.outs >= 2)
            EXPECT_EQ (out[1], c.ins >= 2 ? right : left); // one input feeds both outputs
        for (int ch = 2; ch < c.outs; ++ch)
            EXPECT_EQ (out[(size_t) ch], silence (4096)) << ch;

        EXPECT_GT (p->needleLeft, 0.5);
        EXPECT_EQ (p->needleRight > 0.01, c.rightNeedleFollows);
        if (c.ins == 1 && ! c.midSide)
            EXPECT_EQ (p->needleLeft, p->needleRight);
    }

    // One input in mid/side mode: the mid needle reads 2 x k = 1.416 times the signal.
    freshProcess();
    auto lr = preparedProcessor (44100.0, 1, 2), ms = preparedProcessor (44100.0, 1, 2);
    ms->setParameter (1, 1.0f);
    const auto tone = sine (1000.0, 0.1, 8192);
    runBlock (*lr, { tone });
    runBlock (*ms, { tone });
    EXPECT_NEAR (ms->needleLeft / lr->needleLeft, 2.0 * 0.708, 0.002);
}

TEST_F (ProcessorTest, NoInputLeavesEverythingAndAnEmptyBlockOnlyStampsTheBlock)
{
    auto none = preparedProcessor<AnyLayoutProcessor> (44100.0, 0, 2);
    none->blockTime = 5.0;
    const auto out = runBlock (*none, { sine (1000.0, 0.5, 256), sine (1000.0, 0.5, 256) });
    EXPECT_EQ (out[0], sine (1000.0, 0.5, 256));
    EXPECT_EQ (none->needleLeft, 0.0);
    EXPECT_EQ (none->blockTime, 5.0);

    auto p = preparedProcessor();
    runBlock (*p, { sine (1000.0, 0.5, 512), sine (1000.0, 0.5, 512) });
    const double needle = p->needleLeft, hold = p->peakHoldLeft;
    const auto counter = p->holdCounterLeft;
    p->blockTime = 0.0;
    runBlock (*p, { {}, {} });
    EXPECT_EQ (p->blockDuration, 0.0);
    EXPECT_GT (p->blockTime, 0.0);
    EXPECT_EQ (p->needleLeft, needle);
    EXPECT_EQ (p->peakHoldLeft, hold);
    EXPECT_EQ (p->holdCounterLeft, counter);
    EXPECT_EQ (p->blockStartNeedleLeft, (float) needle);

    runBlock (*p, { silence (441), silence (441) });
    EXPECT_EQ (p->blockDuration, (double) (441.0f / 44100.0f)); // single precision
}

TEST_F (ProcessorTest, ChannelModeHalfMetersLeftAndRight)
{
    auto p = preparedProcessor();
    p->setParameter (1, 0.5f);
    EXPECT_EQ (p->getParameterText (1), " MS ");
    runBlock (*p, { sine (1000.0, 0.25, 4096), silence (4096) });
    EXPECT_LT (p->needleRight, 1e-9); // the side of (x, 0) would be x
}

TEST_F (ProcessorTest, BypassLeavesAudioAndMetersUntouched)
{
    auto p = preparedProcessor();
    juce::AudioBuffer<float> buffer (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 512);
    juce::MidiBuffer midi;
    p->processBlockBypassed (buffer, midi);
    EXPECT_EQ (buffer.getSample (1, 100), 0.5f);
    EXPECT_EQ (p->needleLeft, 0.0);
    EXPECT_EQ (p->blockTime, 0.0);
}

// --- ballistics, each instance at its own rate -----------------------------------------------

TEST_F (ProcessorTest, TwoInstancesAtTwoRatesKeepTheirOwnTiming)
{
    // Prepared one after the other, then a setting changed through the other instance: each
    // still meters in its own time.
    auto slow = preparedProcessor (44100.0);
    auto fast = preparedProcessor (96000.0);
    fast->setSetting (0.5f, 0.5f, setting::holdTime);
    slow->prepareToPlay (44100.0, 512);
    fast->setSetting (0.52f, 0.52f, setting::integration);

    for (auto* p : { slow.get(), fast.get() })
    {
        const double rate = p->currentSampleRate;
        SCOPED_TRACE (rate);

        // Rise: a step to the reference level is within 1 % after ceil (integrationMs x rate) samples.
        const int riseSamples = (int) std::ceil (MeterSettings::integrationMs * rate * 0.001);
        EXPECT_EQ (riseSamples, rate == 44100.0 ? 448 : 975);
        const auto step = alternating (MeterSettings::referenceGain, (int) rate);
        std::vector<double> needle;
        runSamples (*p, step, step, [&] (int) { needle.push_back (p->needleLeft); });
        const double level = needle.back();
        EXPECT_NEAR (level, 1.0, 1e-4);
        EXPECT_LT (needle[(size_t) riseSamples - 2], 0.99 * level);
        EXPECT_GE (needle[(size_t) riseSamples - 1], 0.99 * level);

        // Return: down by a factor of 16 in returnTimeMs (1 s).
        run (*p, { silence ((int) rate), silence ((int) rate) }, 512);
        EXPECT_NEAR (p->needleLeft / level, 1.0 / 16.0, 0.0005);
    }
}

TEST_F (ProcessorTest, AnUnusableSampleRateKeepsTheLastUsableOne)
{
    auto p = preparedProcessor (96000.0);
    const auto coefficients = p->coefficients();
    for (const double bad : { 0.0, -48000.0, std::nan (""), (double) INFINITY })
    {
        p->prepareToPlay (bad, 512);
        EXPECT_EQ (p->currentSampleRate, 96000.0) << bad;
        EXPECT_EQ (p->coefficients().release, coefficients.release) << bad;
        EXPECT_EQ (p->inputFilterLeft->sampleRate, 96000.0) << bad;
    }
    runBlock (*p, { silence (960), silence (960) });
    EXPECT_EQ (p->blockDuration, (double) (960.0f / 96000.0f));
}

TEST_F (ProcessorTest, TheHoldFirstFallsOneHoldTimeAfterItsLastRise)
{
    VeldCorraAudioProcessor loader; // the first processor loads the store's defaults
    MeterSettings::set (setting::integration, 0.0f); // the needle takes the impulse at once

    for (const double rate : { 44100.0, 96000.0 })
    {
        auto p = preparedProcessor (rate);
        const int holdSamples = (int) rate; // 1 s
        std::vector<float> impulse = silence (holdSamples + 2);
        impulse[0] = 0.5f;

        std::vector<double> hold;
        run (*p, { impulse, impulse }, 1, [&] (int) { hold.push_back (p->peakHoldLeft); });
        EXPECT_GT (hold[0], 1.9) << rate;
        EXPECT_EQ (hold[(size_t) holdSamples - 1], hold[0]) << rate;  // samples 0 .. holdSamples - 1 hold
        EXPECT_LT (hold[(size_t) holdSamples], hold[0]) << rate;      // the next one falls
        EXPECT_LT (hold[(size_t) holdSamples + 1], hold[(size_t) holdSamples]) << rate;
    }
}

TEST_F (ProcessorTest, IntegrationZeroTakesEveryHigherLevelAtOnce)
{
    auto p = preparedProcessor();
    MeterSettings::set (setting::integration, 0.0f); // reaches the processor at its next block
    std::vector<float> ramp;
    for (int i = 0; i < 200; ++i)
        ramp.push_back ((i % 2 == 0 ? 1.0f : -1.0f) * 0.001f * (float) (i + 1));

    double previous = 0.0;
    runSamples (*p, ramp, ramp, [&] (int i) {
        // A level is a float value (up to the needle's flush of tiny values); a needle that had
        // blended with its old value would lie between floats.
        EXPECT_GT (p->needleLeft, previous) << i;
        EXPECT_NEAR (p->needleLeft, (double) (float) p->needleLeft, 1e-15 * p->needleLeft) << i;
        previous = p->needleLeft;
    });
}

// --- over counting ---------------------------------------------------------------------------

// The over counter after a second of a +-amplitude alternation: the 4 Hz high-pass passes it at
// unit gain once its start-up transient has gone, so the last samples' level is the amplitude
// times the signal gain, rounded to float.
double overCountAfter (double amplitude)
{
    auto p = preparedProcessor();
    const auto a = alternating (amplitude, 44100);
    run (*p, { a, a }, 512);
    return p->overCounterLeft;
}

TEST_F (ProcessorTest, OverThresholdsByStepAndEqualityCounts)
{
    // At the default reference (-12 dBFS) step 0 lies 8.15 dB above it: 0.642 is over, 0.641 not.
    EXPECT_GT (overCountAfter (0.642), 20000.0);
    EXPECT_EQ (overCountAfter (0.641), 0.0);

    // Each step just above and just below its threshold, at the reference 0 dBFS (signal gain 1).
    MeterSettings::set (setting::reference, 1.0f);
    struct Case { float step; double threshold; };
    const Case cases[] { { 0.0f, 2.5556419010641385 }, { 1.0f / 3, 0.7071 }, { 2.0f / 3, 0.8912509381337456 }, { 1.0f, 1.0 } };
    for (const auto& c : cases)
    {
        MeterSettings::set (setting::overReference, c.step);
        EXPECT_GT (overCountAfter (c.threshold * (1 + 1e-4)), 20000.0) << c.step;
        EXPECT_EQ (overCountAfter (c.threshold * (1 - 1e-4)), 0.0) << c.step;
    }

    // 0 dBFS: a level of exactly 1.0 is over, the float below it is not.
    EXPECT_GT (overCountAfter (1.0), 20000.0);
    EXPECT_EQ (overCountAfter (std::nextafter (1.0f, 0.0f)), 0.0);
}

TEST_F (ProcessorTest, AnOverCountStaysOnceReached)
{
    auto p = preparedProcessor();
    ASSERT_EQ ((double) MeterSettings::overCountSamples, 3.0);

    struct Case { int over; double counter; };
    for (const auto& c : { Case { 2, 0.0 }, Case { 3, 3.0 }, Case { 5, 5.0 } })
    {
        // Below the threshold, then `over` samples over, then one below.
        auto signal = alternating (0.1, 4000);
        for (int i = 0; i < c.over; ++i)
            signal.push_back (i % 2 == 0 ? 0.9f : -0.9f);
        signal.push_back (0.1f);
        p->overCounterLeft = 0.0;
        run (*p, { signal, signal }, 512);
        EXPECT_EQ (p->overCounterLeft, c.counter) << c.over;
    }
}

// --- hold mode and holds ---------------------------------------------------------------------

TEST_F (ProcessorTest, HoldModesFromTheParameterAndTheirEffectOnTheHolds)
{
    auto p = preparedProcessor();
    const auto burst = alternating (0.5, 2000);

    const auto peakThenFall = [&] {
        p->setParameter (0, 0.5f); // Infinity leaves the holds alone while the peak is made
        applyPendingReset (*p);
        run (*p, { burst, burst }, 512);
        run (*p, { silence (4000), silence (4000) }, 512);
        ASSERT_GT (p->peakHoldLeft, p->needleLeft * 1.05);
    };

    struct Case { float value; const char* text; bool resets; };
    const Case cases[] {
        { 0.2499f, "Off", true }, { 0.25f, "Infinity", false }, { 0.75f, "On", true }, { 1.0f, "On", true },
        { 1.0f, "On", true }, // again: every On resets
        { 1.25f, "Off", true }, { 1e30f, "Off", true }, { -1.0f, "Off", true },
    };
    for (const auto& c : cases)
    {
        peakThenFall();
        const double needle = p->needleLeft, hold = p->peakHoldLeft;
        p->setParameter (0, c.value);
        EXPECT_EQ (p->getParameter (0), c.value);
        EXPECT_EQ (p->getParameterText (0), c.text) << c.value;
        applyPendingReset (*p);
        EXPECT_EQ (p->peakHoldLeft, c.resets ? needle : hold) << c.value;
        EXPECT_EQ (p->holdCounterLeft == 0, c.resets) << c.value;
    }

    // Values that are not numbers are refused.
    p->setParameter (0, std::nanf (""));
    p->setParameter (1, INFINITY);
    EXPECT_EQ (p->getParameter (0), -1.0f);
    EXPECT_EQ (p->getParameter (1), 0.0f);
}

TEST_F (ProcessorTest, ReleaseClearsTheMeterButKeepsTheHoldCounters)
{
    auto p = preparedProcessor();
    const auto tone = sine (1000.0, 0.5, 4096);
    run (*p, { tone, tone }, 512);
    const auto counter = p->holdCounterLeft;
    ASSERT_GT (counter, 0);

    p->releaseResources();
    EXPECT_EQ (p->needleLeft, 0.0);
    EXPECT_EQ (p->peakHoldRight, 0.0);
    EXPECT_EQ (p->overCounterLeft, 0.0);
    EXPECT_EQ (p->holdCounterLeft, counter);
}

TEST_F (ProcessorTest, HoldCounterStopsAtItsMaximumAndTheHoldKeepsFalling)
{
    auto p = preparedProcessor();
    p->needleLeft = p->peakHoldLeft = 0.5;
    p->holdCounterLeft = std::numeric_limits<std::int32_t>::max() - 10;

    double previous = p->peakHoldLeft;
    for (int block = 0; block < 5; ++block)
    {
        runBlock (*p, { silence (64), silence (64) });
        EXPECT_EQ (p->holdCounterLeft, std::numeric_limits<std::int32_t>::max());
        EXPECT_LT (p->peakHoldLeft, previous);
        previous = p->peakHoldLeft;
    }
}

TEST_F (ProcessorTest, AHoldResetFromAnotherThreadIsNeverLost)
{
    auto p = preparedProcessor();
    std::atomic<bool> loud { false }, stop { false };
    std::atomic<int> blocks { 0 }, allowed { 0 };

    // The audio thread runs the blocks it is allowed, so however long this thread is kept
    // waiting the meter never sits in silence long enough for the hold to fall by itself.
    std::thread audio ([&] {
        const auto burst = alternating (0.5, 512);
        const auto quiet = silence (512);
        while (! stop)
        {
            if (blocks >= allowed)
            {
                std::this_thread::yield();
                continue;
            }
            const juce::ScopedLock lock (p->getCallbackLock()); // as a host's audio thread runs blocks
            const auto& signal = loud ? burst : quiet;
            runBlock (*p, { signal, signal });
            ++blocks;
        }
    });

    const auto allow = [&] (int count) { allowed += count; };
    const auto waitAllowed = [&] {
        while (blocks < allowed)
            std::this_thread::yield();
    };

    for (int round = 0; round < 200 && ! testing::Test::HasFailure(); ++round)
    {
        loud = true;
        allow (3);
        waitAllowed();
        loud = false;
        allow (2);
        waitAllowed();
        double peak;
        {
            const juce::ScopedLock lock (p->getCallbackLock());
            peak = p->peakHoldLeft;
        }

        allow (1);                 // a block may be running while the host changes the hold
        p->setParameter (0, 1.0f); // On: the holds restart from the needles
        allow (1);                 // the request is in before this block starts
        waitAllowed();
        const juce::ScopedLock lock (p->getCallbackLock());
        EXPECT_LT (p->peakHoldLeft, peak * 0.999) << "round " << round;
    }

    stop = true;
    audio.join();
}

// --- bad input -------------------------------------------------------------------------------

TEST_F (ProcessorTest, NonFiniteAndHugeSamplesPassAndAreMeteredAsSilenceOrTheLimit)
{
    constexpr float maxFloat = std::numeric_limits<float>::max();
    struct Case { float bad; float metered; };
    const Case cases[] { { std::nanf (""), 0.0f }, { INFINITY, 0.0f }, { -INFINITY, 0.0f },
                         { maxFloat, 1.0e6f }, { -maxFloat, -1.0e6f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bad);
        freshProcess();
        auto p = preparedProcessor(), twin = preparedProcessor();

        auto bad = sine (1000.0, 0.25, 512), meant = bad;
        for (int i = 100; i < 300; i += 7)
            bad[(size_t) i] = c.bad, meant[(size_t) i] = c.metered;

        const auto out = runBlock (*p, { bad, bad });
        EXPECT_EQ (std::memcmp (out[0].data(), bad.data(), bad.size() * sizeof (float)), 0);
        runBlock (*twin, { meant, meant });

        const auto tone = sine (1000.0, 0.25, 44100);
        run (*p, { tone, tone }, 512);
        run (*twin, { tone, tone }, 512);
        EXPECT_EQ (p->needleLeft, twin->needleLeft);
        EXPECT_EQ (p->peakHoldRight, twin->peakHoldRight);
        EXPECT_TRUE (std::isfinite (p->needleLeft));
    }
}

TEST_F (ProcessorTest, StateThatIsNoLongerFiniteIsResetAtTheBlockEnd)
{
    auto p = preparedProcessor();
    p->inputFilterLeft->y1 = std::nan ("");
    p->needleRight = INFINITY;
    p->peakHoldLeft = std::nan ("");
    p->overCounterRight = INFINITY;

    runBlock (*p, { sine (1000.0, 0.25, 512), sine (1000.0, 0.25, 512) });
    for (const double v : { p->needleLeft, p->needleRight, p->peakHoldLeft, p->peakHoldRight, p->overCounterRight,
                            p->inputFilterLeft->y1, p->inputFilterLeft->x1 })
        EXPECT_TRUE (std::isfinite (v)) << v;

    const auto step = alternating (MeterSettings::referenceGain, 44100);
    run (*p, { step, step }, 512);
    EXPECT_NEAR (p->needleLeft, 1.0, 1e-3);
    EXPECT_NEAR (p->needleRight, 1.0, 1e-3);
}

// --- display operations ----------------------------------------------------------------------

TEST_F (ProcessorTest, DisplayValuesRiseAtOnceAndGlideDown)
{
    VeldCorraAudioProcessor p;
    struct Case { double current; float blockStart, f, shown; };
    const Case cases[] {
        { 0.8, 0.5f, 0.3f, 0.8f },   // rising: at once
        { 0.5, 0.8f, 0.0f, 0.8f },   // falling: from the block-start value ...
        { 0.5, 0.8f, 0.5f, 0.65f },  // ... towards the current one
        { 0.5, 0.8f, 2.0f, 0.2f },   // and on past it while no block comes
        { 0.5, 0.8f, 1e9f, -3e8f },  // (the meter holds it at its floor)
        { 0.5, 0.8f, INFINITY, 0.5f }, // a result that is not a number shows the current value
    };

    for (const auto& c : cases)
    {
        p.needleLeft = p.peakHoldRight = c.current;
        p.blockStartNeedleLeft = p.blockStartHoldRight = c.blockStart;
        EXPECT_FLOAT_EQ (p.needleDisplayLeft (c.f), c.shown) << c.current << " " << c.blockStart << " " << c.f;
        EXPECT_FLOAT_EQ (p.holdDisplayRight (c.f), c.shown);
        EXPECT_EQ (p.displayNeedleLeft, p.needleDisplayLeft (c.f));
    }
}

TEST_F (ProcessorTest, InfinityKeepsTheHighestHoldShownUntilAResetWhichStartsAtTheNeedle)
{
    VeldCorraAudioProcessor p;
    p.setParameter (0, 0.5f);
    p.peakHoldLeft = 2.0;
    p.blockStartHoldLeft = 2.0f;
    EXPECT_EQ (p.holdDisplayLeft (0.3f), 2.0f);
    p.peakHoldLeft = 1.2;
    EXPECT_EQ (p.holdDisplayLeft (1.0f), 2.0f); // kept

    // A click: peak 2.0, needle 1.0, a third of a block gone: the kept maximum restarts at 1.0.
    for (const float f : { 0.0f, 0.3f, 0.99f })
    {
        p.peakHoldLeft = 2.0;
        p.blockStartHoldLeft = 2.0f;
        p.holdCounterLeft = 500;
        p.needleLeft = 1.0;
        p.resetHold();
        EXPECT_EQ (p.holdDisplayLeft (f), 1.0f) << f;
        EXPECT_EQ (p.infiniteHoldLeft, 1.0) << f;
        EXPECT_EQ (p.holdCounterLeft, 0);
    }
}
} // namespace

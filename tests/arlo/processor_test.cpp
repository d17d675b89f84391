// The stereo VU processor's audio path and meter: pass-through, channel cases, ballistics, the
// mid/side matrix, over counting, peak hold, display operations and bad input.
#include "ArloHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
using namespace veld::arlo;
using namespace veld::arlo::test;

// Every test here runs at 44.1 kHz.
constexpr double fs = 44100.0;
// About 0.251, the -12 dBFS level of the default reference.
const double referenceAmplitude = std::pow (10.0, -12.0 / 20.0);

class ProcessorTest : public ::testing::Test
{
protected:
    // Each test starts from the store's defaults, since several tests change static MeterSettings
    // values.
    void SetUp() override { freshProcess(); }

    // Settings on the fresh store are at their defaults (reference -12 dBFS, 300 ms, type B).
    static void setType (VeldArloAudioProcessor& p, bool typeA)
    {
        // Index 0 is the meter type: 0.0 picks A and 1.0 picks B; prepareToPlay follows so the
        // processor is set up again with the new type.
        p.setSetting (typeA ? 0.0f : 1.0f, 0);
        p.prepareToPlay (fs, 512);
    }
};

// --- audio -----------------------------------------------------------------------------------

TEST_F (ProcessorTest, StereoPassesBitExact)
{
    auto p = preparedProcessor();
    std::vector<float> l = sine (997.0, 0.9, 5000), r = sine (61.0, 0.3, 5000);
    // A denormal and a negative zero are planted so the byte comparison below catches any flush to
    // zero or lost sign, which a float equality check would let through.
    r[17] = std::numeric_limits<float>::denorm_min();
    r[18] = -0.0f;
    // 5000 samples in blocks of 512 end with a partial block of 392 samples.
    const auto out = run (*p, { l, r }, 512);
    EXPECT_EQ (std::memcmp (out[0].data(), l.data(), l.size() * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (out[1].data(), r.data(), r.size() * sizeof (float)), 0);
}

TEST_F (ProcessorTest, MonoInputFeedsBothOutputsAndBothNeedles)
{
    auto p = preparedProcessor (fs, 1, 2);
    const auto in = sine (1000.0, referenceAmplitude, 20000);
    // Blocks of 300 samples, no per-block callback, and two output channels for one input.
    const auto out = run (*p, { in }, 300, {}, 2);
    EXPECT_EQ (out[0], in);
    EXPECT_EQ (out[1], in);
    // A reference-level sine settles near 0.976, so 20000 samples, about 0.45 s, are enough to
    // pass 0.9.
    EXPECT_GT (p->needleLeft, 0.9f);
    EXPECT_EQ (p->needleLeft, p->needleRight);
}

TEST_F (ProcessorTest, MonoInMonoOutPasses)
{
    auto p = preparedProcessor (fs, 1, 1);
    const auto in = sine (1000.0, 0.5, 3000);
    EXPECT_EQ (run (*p, { in }, 512)[0], in);
    EXPECT_GT (p->needleLeft, 0.0f);
}

TEST_F (ProcessorTest, OutputsBeyondTheInputsAreCleared)
{
    // AnyLayoutProcessor accepts layouts such as two inputs and four outputs.
    auto p = preparedProcessor<AnyLayoutProcessor> (fs, 2, 4);
    const auto l = sine (440.0, 0.5, 2000), r = sine (220.0, 0.5, 2000);
    const auto out = run (*p, { l, r }, 512, {}, 4); // the harness fills channels 2 and 3 with 0.5
    EXPECT_EQ (out[0], l);
    EXPECT_EQ (out[1], r);
    // The extra outputs are zeroed even though the harness filled them with 0.5.
    EXPECT_EQ (out[2], std::vector<float> (2000, 0.0f));
    EXPECT_EQ (out[3], std::vector<float> (2000, 0.0f));

    // With one input and three outputs, channel 1 copies the mono input and channel 2 is zeroed.
    auto mono = preparedProcessor<AnyLayoutProcessor> (fs, 1, 3);
    const auto monoOut = run (*mono, { l }, 512, {}, 3);
    EXPECT_EQ (monoOut[1], l);
    EXPECT_EQ (monoOut[2], std::vector<float> (2000, 0.0f));
}

TEST_F (ProcessorTest, NoInputChannelLeavesTheBufferAndTheNeedlesButStampsTheBlock)
{
    auto p = preparedProcessor<AnyLayoutProcessor> (fs, 0, 2);
    p->needleLeft = 0.7f;
    p->peakHoldRight = 0.9f;
    p->overCounterLeft = 2.0;

    // After a run with no inputs, one block is processed directly so exact samples can be checked.
    const auto out = run (*p, {}, 512, {}, 2);
    // 441 samples at 44.1 kHz is the 0.01 s checked as blockDuration below.
    juce::AudioBuffer<float> buffer (2, 441);
    buffer.clear();
    buffer.setSample (0, 3, 0.25f);
    buffer.setSample (1, 440, -0.5f);
    juce::MidiBuffer midi;
    // In seconds, as blockTime is checked; the block's stamp must be no earlier than this.
    const double before = juce::Time::getMillisecondCounter() * 0.001;
    p->processBlock (buffer, midi);

    EXPECT_EQ (buffer.getSample (0, 3), 0.25f);
    EXPECT_EQ (buffer.getSample (1, 440), -0.5f);
    EXPECT_EQ (buffer.getSample (0, 4), 0.0f);
    EXPECT_EQ (p->needleLeft, 0.7f);
    // The block-start values are still copied from the current ones although nothing is metered.
    EXPECT_EQ (p->blockStartNeedleLeft, 0.7f);
    EXPECT_EQ (p->blockStartHoldRight, 0.9f);
    EXPECT_EQ (p->overCounterLeft, 2.0);
    EXPECT_DOUBLE_EQ (p->blockDuration, 0.01);
    EXPECT_GE (p->blockTime, before);
}

TEST_F (ProcessorTest, ABufferWithFewerChannelsThanTheLayoutIsSafe)
{
    auto p = preparedProcessor (fs, 2, 2);
    const auto in = sine (1000.0, 0.5, 1000);
    // The buffer has one channel while the layout has two inputs.
    EXPECT_EQ (run (*p, { in }, 256, {}, 1)[0], in); // metered as one input
    EXPECT_GT (p->needleLeft, 0.0f);
}

TEST_F (ProcessorTest, EmptyBlockStampsTheBlockAndChangesNothingElse)
{
    auto p = preparedProcessor();
    // Silence after a tone makes the needle fall within the last block, so its start and end
    // values differ, which the ASSERT below requires.
    run (*p, { sine (1000.0, 0.5, 4410), sine (1000.0, 0.5, 4410) }, 4410);
    run (*p, { std::vector<float> (441), std::vector<float> (441) }, 441);
    const float needle = p->needleLeft, hold = p->peakHoldLeft;
    ASSERT_NE (p->blockStartNeedleLeft, needle);

    // A zero-length block gives a blockDuration of 0.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    p->processBlock (empty, midi);

    EXPECT_EQ (p->blockDuration, 0.0);
    EXPECT_EQ (p->blockStartNeedleLeft, needle);
    EXPECT_EQ (p->blockStartHoldLeft, hold);
    EXPECT_EQ (p->needleLeft, needle);
    EXPECT_EQ (p->peakHoldLeft, hold);

    // The editor's fraction divides by that duration; whatever it gets, the display stays finite
    // and shows the current values.
    for (float x : { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        EXPECT_EQ (p->needleDisplayLeft (x), needle);
        EXPECT_EQ (p->holdDisplayLeft (x), hold);
    }
    // From here the hold display is checked again after switching to Infinity and clicking with a
    // NaN fraction.
    p->setParameter (1, 0.5f); // Infinity
    p->resetHold (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (std::isfinite (p->peakHoldLeft));
    EXPECT_TRUE (std::isfinite (p->holdDisplayLeft (std::numeric_limits<float>::infinity())));
}

TEST_F (ProcessorTest, NonFiniteInputPassesButIsMeteredAsSilence)
{
    auto p = preparedProcessor();
    // Two seconds of reference sine; the bad values land at samples 20000 to 20003 on the left and
    // 20100, 20107, 20114 and 20121 on the right.
    auto l = sine (1000.0, referenceAmplitude, (int) fs * 2);
    auto r = l;
    const float bad[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max() };
    for (int i = 0; i < 4; ++i)
    {
        l[(size_t) (20000 + i)] = bad[i];
        r[(size_t) (20100 + 7 * i)] = bad[i];
    }

    // The callback checks after every block that no bad value has reached the meter state.
    const auto out = run (*p, { l, r }, 512, [&] (int) {
        ASSERT_TRUE (std::isfinite (p->needleLeft) && std::isfinite (p->needleRight));
        ASSERT_TRUE (std::isfinite (p->peakHoldLeft) && std::isfinite (p->peakHoldRight));
    });

    // The bad samples reach the output unchanged; the right channel is compared byte by byte
    // because a NaN never equals itself.
    EXPECT_TRUE (std::isnan (out[0][20000]));
    EXPECT_EQ (out[0][20001], std::numeric_limits<float>::infinity());
    EXPECT_EQ (std::memcmp (out[1].data(), r.data(), r.size() * sizeof (float)), 0);

    // The meter is alive again: a second of clean signal brings it back to its level.
    run (*p, { sine (1000.0, referenceAmplitude, (int) fs), sine (1000.0, referenceAmplitude, (int) fs) }, 512);
    // 0.976 is the settled level of type B, the default, also used in the ballistics table.
    EXPECT_NEAR (p->needleLeft, 0.976, 0.01);
    EXPECT_NEAR (p->needleRight, 0.976, 0.01);
}

TEST_F (ProcessorTest, UnusableSampleRateKeepsTheLastUsableOne)
{
    // Constructed but never prepared, so the 44.1 kHz checked below comes from construction.
    VeldArloAudioProcessor p;
    for (double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        p.prepareToPlay (rate, 512);
        EXPECT_EQ (p.riseFilterLeft->sampleRate, 44100.0) << rate;
        EXPECT_EQ (p.inputFilterRight->sampleRate, 44100.0) << rate;
        EXPECT_TRUE (std::isfinite (p.holdDecay));
    }

    // Once 48 kHz has been accepted, a later rate of 0 keeps 48 kHz rather than going back to 44.1
    // kHz.
    p.prepareToPlay (48000.0, 512);
    p.prepareToPlay (0.0, 512);
    EXPECT_EQ (p.inputFilterLeft->sampleRate, 48000.0);

    // 480 samples at the kept 48 kHz give the 0.01 s block duration.
    run (p, { sine (1000.0, 0.5, 480), sine (1000.0, 0.5, 480) }, 480);
    EXPECT_DOUBLE_EQ (p.blockDuration, 0.01);
    EXPECT_TRUE (std::isfinite (p.needleLeft));
    EXPECT_GT (p.needleLeft, 0.0f);
}

// --- ballistics ------------------------------------------------------------------------------

struct Ballistics
{
    // settle is the needle's value just before the tone stops; riseMs and fallMs are times to 99 %
    // and to 10 % of it; overshoot is in percent and undershoot is the lowest value after the
    // stop.
    double settle, riseMs, overshootPercent, fallMs, undershoot;
};

// A reference-level 1 kHz sine switched on after silence for three seconds, then off.
Ballistics measure (VeldArloAudioProcessor& p)
{
    // The tone starts at 0.5 s (sample 22050) and lasts 3 s, followed by 2 s of silence, for
    // 242550 samples in all.
    const int on = (int) fs / 2, length = (int) fs * 3;
    std::vector<float> signal ((size_t) (on + length + 2 * (int) fs));
    const auto s = sine (1000.0, referenceAmplitude, length);
    std::copy (s.begin(), s.end(), signal.begin() + on);

    std::vector<float> needle (signal.size());
    // One-sample blocks, so the needle is recorded after every sample.
    run (p, { signal, signal }, 1, [&] (int i) { needle[(size_t) i] = p.needleLeft; });

    Ballistics b {};
    const int off = on + length;
    b.settle = needle[(size_t) off - 1];
    int i = on;
    // The count includes the first sample at 99 %: reaching it at on + 14729 gives 14730 * 1000 /
    // 44100, about 334 ms.
    while (needle[(size_t) i] < 0.99 * b.settle)
        ++i;
    b.riseMs = (i - on + 1) * 1000.0 / fs;
    b.overshootPercent = (*std::max_element (needle.begin() + on, needle.begin() + off) / b.settle - 1.0) * 100.0;
    i = off;
    // Neither scan has a bound; each relies on the needle reaching its threshold within the
    // signal.
    while (needle[(size_t) i] > 0.1 * b.settle)
        ++i;
    b.fallMs = (i - off + 1) * 1000.0 / fs;
    b.undershoot = *std::min_element (needle.begin() + off, needle.end());
    return b;
}

TEST_F (ProcessorTest, NeedleBallisticsOfBothTypes)
{
    // Tolerances below: settle within 0.0015, both times within 2 %, overshoot within 0.1
    // percentage points and undershoot within 0.002.
    const struct { bool typeA; Ballistics expected; } cases[] {
        { true, { 0.973, 334.0, 1.0, 286.0, -0.018 } },
        { false, { 0.976, 411.0, 0.7, 267.0, -0.049 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typeA ? "type A" : "type B");
        auto p = preparedProcessor();
        setType (*p, c.typeA);
        const auto b = measure (*p);
        // Prints the measured values so a failing run shows what the meter did.
        std::printf ("type %s: settle %.4f, 99%% after %.1f ms, overshoot %.2f %%, tenth after %.1f ms, undershoot %.4f\n",
                     c.typeA ? "A" : "B", b.settle, b.riseMs, b.overshootPercent, b.fallMs, b.undershoot);
        EXPECT_NEAR (b.settle, c.expected.settle, 0.0015);
        EXPECT_NEAR (b.riseMs, c.expected.riseMs, c.expected.riseMs * 0.02);
        EXPECT_NEAR (b.overshootPercent, c.expected.overshootPercent, 0.1);
        EXPECT_NEAR (b.fallMs, c.expected.fallMs, c.expected.fallMs * 0.02);
        EXPECT_NEAR (b.undershoot, c.expected.undershoot, 0.002);
    }
}

TEST_F (ProcessorTest, IntegrationRetunesAtOnceWhileHoldTimeWaitsForPrepare)
{
    auto p = preparedProcessor();
    const float holdSamples = p->holdSamples;
    // The default hold time gives 44100 samples, 1 s at 44.1 kHz.
    EXPECT_NEAR (holdSamples, 44100.0f, 0.01f);

    p->setSetting (1.0f, 3); // 1980 ms
    // The new integration time reaches the filter frequencies as soon as setSetting returns, with
    // no prepareToPlay.
    EXPECT_NEAR (p->riseFilterLeft->frequency, 804.0 / MeterSettings::integrationMs, 1e-12);
    EXPECT_NEAR (p->fallFilterRight->frequency, 469.0 / MeterSettings::integrationMs, 1e-12);

    // A 10 s hold time only reaches holdSamples at the next prepareToPlay: 10 s at 44.1 kHz is
    // 441000.
    p->setSetting (1.0f, 5); // 10 s
    EXPECT_EQ (p->holdSamples, holdSamples);
    p->prepareToPlay (fs, 512);
    EXPECT_NEAR (p->holdSamples, 441000.0f, 0.1f);
}

TEST_F (ProcessorTest, RetuningFromAnotherThreadWaitsForTheBlockInProgress)
{
    auto p = preparedProcessor();
    std::atomic<bool> done { false };
    std::thread editor;
    {
        // Holding the callback lock here stands in for a block in progress; the other thread's
        // setSetting must wait for this scope to end.
        const juce::ScopedLock audioThreadHoldsIt (p->getCallbackLock());
        editor = std::thread ([&] {
            p->setSetting (0.25f, 3);
            done = true;
        });
        // 50 ms gives the other thread time to finish if it did not wait.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        EXPECT_FALSE (done);
    }
    editor.join();
    EXPECT_TRUE (done);
}

TEST_F (ProcessorTest, ReleaseClearsTheMeterStateOnly)
{
    auto p = preparedProcessor();
    // An amplitude of 1.2 is above full scale, so overs are counted.
    run (*p, { sine (1000.0, 1.2, 9000), sine (1000.0, 1.2, 9000) }, 512);
    ASSERT_GT (p->overCounterLeft, 0.0);
    const double time = p->blockTime;

    p->releaseResources();
    EXPECT_EQ (p->needleLeft, 0.0f);
    EXPECT_EQ (p->needleRight, 0.0f);
    EXPECT_EQ (p->peakHoldLeft, 0.0f);
    EXPECT_EQ (p->holdCounterRight, 0.0f);
    EXPECT_EQ (p->overCounterLeft, 0.0);
    EXPECT_EQ (p->overCounterRight, 0.0);
    EXPECT_EQ (p->riseFilterLeft->y1, 0.0);
    EXPECT_EQ (p->inputFilterRight->x1, 0.0);
    // blockTime and the block-start values are left as they were.
    EXPECT_EQ (p->blockTime, time);
    EXPECT_NE (p->blockStartNeedleLeft, 0.0f);
}

// --- mid/side --------------------------------------------------------------------------------

TEST_F (ProcessorTest, MidSideDrivesTheNeedlesWithMidAndSide)
{
    // Mid attenuation setting -> mid factor k. One input: mid is 2 * s * k, side is 0.
    const std::pair<float, double> cases[] { { 0.0f, 1.0 }, { 0.5f, 0.708 }, { 1.0f, 0.5 } };
    const auto in = sine (1000.0, 0.1, 22050);

    // The left/right processor gives the needle that the mid/side needle is compared with.
    auto lr = preparedProcessor (fs, 1, 2);
    run (*lr, { in }, 512, {}, 2);

    for (const auto& [setting, k] : cases)
    {
        SCOPED_TRACE (setting);
        auto ms = preparedProcessor (fs, 1, 2);
        ms->setSetting (setting, 1);
        ms->setParameter (0, 1.0f);
        run (*ms, { in }, 512, {}, 2);
        // Example: setting 0.5 gives k = 0.708, so the mid needle should be about 1.416 times the
        // left/right needle.
        EXPECT_NEAR (ms->needleLeft, 2.0 * k * lr->needleLeft, 2e-6);
        EXPECT_LT (std::abs (ms->needleRight), 1e-6f);
    }
}

TEST_F (ProcessorTest, ChannelModeHalfMetersLeftRight)
{
    auto p = preparedProcessor (fs, 1, 2);
    // 0.5 reads " MS " as its text, yet the needles still show left and right, so one input gives
    // two equal needles.
    p->setParameter (0, 0.5f);
    EXPECT_EQ (p->getParameterText (0), " MS ");
    run (*p, { sine (1000.0, 0.1, 22050) }, 512, {}, 2);
    EXPECT_EQ (p->needleLeft, p->needleRight);
}

// --- over counting ---------------------------------------------------------------------------

TEST_F (ProcessorTest, OverThresholdsFollowTheOverReference)
{
    // Over reference setting, an input level just below its threshold and one just above it
    // (the 4 Hz high-pass lowers a step after silence by about 0.06 %). Reference -12 dBFS.
    const struct { float setting; float below, above; } cases[] {
        { 0.0f, 0.62f, 0.64f },    // +8 above the reference: -4 dBFS, 0.631
        { 0.34f, 0.70f, 0.72f },   // -3 dBFS
        { 0.67f, 0.88f, 0.90f },   // -1 dBFS
        { 1.0f, 0.99f, 1.01f },    // 0 dBFS
    };

    for (const auto& c : cases)
    {
        for (const float level : { c.below, c.above })
        {
            SCOPED_TRACE (testing::Message() << c.setting << " at " << level);
            auto p = preparedProcessor();
            // Index 7 is the over reference and index 6 the over count; 0.0 makes a single sample
            // an over.
            p->setSetting (c.setting, 7);
            p->setSetting (0.0f, 6); // one sample is an over
            // 199 silent samples, then one step at the test level, so the high-pass lowers it only
            // by the small margin the table allows.
            std::vector<float> step (200, 0.0f);
            step.back() = level;
            run (*p, { step, std::vector<float> (200, 0.0f) }, 200);
            // Exactly one over above the threshold, none below it; the silent right channel never
            // counts.
            EXPECT_EQ (p->overCounterLeft, level == c.above ? 1.0 : 0.0);
            EXPECT_EQ (p->overCounterRight, 0.0);
        }
    }
}

TEST_F (ProcessorTest, OverCountLatchesOnceReached)
{
    // 0 dBFS, three samples make an over.
    const struct { std::vector<float> samples; double counter; } cases[] {
        { { 1.05f, 1.05f, 1.05f, 0.1f, 0.2f, 0.0f }, 3.0 },             // reached: stays
        { { 1.05f, 1.05f, 1.05f, 1.05f, 0.0f }, 4.0 },                  // louder samples go on counting
        { { 1.05f, 1.05f, 0.1f, 0.0f }, 0.0 },                          // two, then quiet
        { { 1.05f, 1.05f, 0.1f, 1.05f, 1.05f }, 2.0 },                  // the run starts again
        { { -1.05f, 1.05f, -1.05f, 0.0f }, 3.0 },                       // rectified
    };

    for (const auto& c : cases)
    {
        auto p = preparedProcessor();
        // A silent lead of 100 samples puts each pattern in the second 64-sample block.
        std::vector<float> in (100, 0.0f);
        in.insert (in.end(), c.samples.begin(), c.samples.end());
        run (*p, { in, in }, 64);
        EXPECT_EQ (p->overCounterLeft, c.counter) << ::testing::PrintToString (c.samples);
        EXPECT_EQ (p->overCounterRight, c.counter);
    }
}

TEST_F (ProcessorTest, MidSideOverCountsMidAndSide)
{
    // Full scale in the left channel only: with the mid at -6 dB (setting 1) the mid is half
    // scale and never an over at 0 dBFS, the side is full scale.
    auto p = preparedProcessor();
    // Setting 1.0 of index 1 is the mid factor of 0.5, and index 6 at 0.0 makes one sample an
    // over.
    p->setSetting (1.0f, 1);
    p->setSetting (0.0f, 6);
    p->setParameter (0, 1.0f);
    run (*p, { sine (1000.0, 1.02, 4410), std::vector<float> (4410, 0.0f) }, 512);
    EXPECT_EQ (p->overCounterLeft, 0.0);
    EXPECT_GE (p->overCounterRight, 1.0);
}

// --- peak hold -------------------------------------------------------------------------------

TEST_F (ProcessorTest, HoldStaysForTheHoldTimeThenFalls)
{
    auto p = preparedProcessor();
    // The static hold time is set directly and takes effect at prepareToPlay: 1500 ms at 44.1 kHz
    // is 66150 samples.
    MeterSettings::holdTimeMs = 1500.0;
    p->prepareToPlay (fs, 512);
    EXPECT_EQ (p->holdSamples, 66150.0f);
    // 15439 samples at 1.7956e-4 each give e^-2.772, about 0.0625, the -24.08 dB checked at the
    // end.
    EXPECT_NEAR (p->holdDecay, 1.7956e-4, 1e-8);

    // A burst, then silence, a sample at a time.
    std::vector<float> in (4410, 0.0f);
    const auto burst = sine (1000.0, 0.5, 8820);
    in.insert (in.end(), burst.begin(), burst.end());
    in.resize (in.size() + 100000, 0.0f);

    std::vector<float> hold (in.size());
    int lastMaximum = -1;
    run (*p, { in, in }, 1, [&] (int i) {
        hold[(size_t) i] = p->peakHoldLeft;
        // The last sample at which the counter is exactly 1.0 is taken as the start of the final
        // hold.
        if (p->holdCounterLeft == 1.0f)
            lastMaximum = i;
    });

    ASSERT_GT (lastMaximum, 0);
    const float held = hold[(size_t) lastMaximum];
    // The value holds for 66149 more samples and has fallen by sample 66150.
    EXPECT_EQ (hold[(size_t) lastMaximum + 66149], held);
    EXPECT_LT (hold[(size_t) lastMaximum + 66150], held);
    EXPECT_NEAR (hold[(size_t) lastMaximum + 66150 + 15439] / held, 0.0625, 0.0005); // -24.08 dB
}

TEST_F (ProcessorTest, DisplayGlidesFallingValuesAndShowsRisingOnesAtOnce)
{
    auto p = preparedProcessor();
    // Falling: 1.0 to 0.5 at fraction 0.5 gives 0.75, and at fraction 2.0 the line goes on to 1.0
    // - 2 * 0.5 = 0.0.
    p->blockStartNeedleLeft = 1.0f;
    p->needleLeft = 0.5f;
    EXPECT_EQ (p->needleDisplayLeft (0.0f), 1.0f);
    EXPECT_EQ (p->needleDisplayLeft (0.5f), 0.75f);
    EXPECT_EQ (p->needleDisplayLeft (2.0f), 0.0f); // continues along the line
    EXPECT_EQ (p->displayNeedleLeft, 0.0f);

    p->blockStartNeedleRight = 0.2f;
    p->needleRight = 0.6f;
    // Rising, from 0.2 to 0.6, shows the new value even at fraction 0.
    EXPECT_EQ (p->needleDisplayRight (0.0f), 0.6f);

    p->blockStartHoldRight = 0.8f;
    p->peakHoldRight = 0.4f;
    // 0.8 falling to 0.4 at fraction 0.25 gives 0.8 - 0.25 * 0.4 = 0.7, and the displayed value is
    // stored too.
    EXPECT_FLOAT_EQ (p->holdDisplayRight (0.25f), 0.7f);
    EXPECT_FLOAT_EQ (p->displayHoldRight, 0.7f);
}

TEST_F (ProcessorTest, InfinityHoldKeepsTheMaximumUntilAClick)
{
    auto p = preparedProcessor();
    MeterSettings::holdTimeMs = 100.0;
    p->prepareToPlay (fs, 512);
    // 0.5 on index 1 selects Infinity, which starts both kept maxima at -0.05.
    p->setParameter (1, 0.5f);
    EXPECT_EQ (p->holdMode, 1.0f);
    EXPECT_EQ (p->infiniteHoldLeft, -0.05);

    // A loud passage, then a quiet one long enough for the processor's hold to fall.
    float loudest = 0.0f;
    const auto loud = sine (1000.0, 0.5, 22050), quiet = sine (1000.0, 0.05, 88200);
    // Blocks of 441 samples, 10 ms each; the hold display is read after every block, as the
    // editor's ticks would.
    run (*p, { loud, loud }, 441, [&] (int) {
        loudest = std::max (loudest, p->peakHoldLeft); // the hold outlasts a block: it saw the maximum
        p->holdDisplayLeft (1.0f);
        p->holdDisplayRight (1.0f);
    });
    run (*p, { quiet, quiet }, 441, [&] (int) {
        loudest = std::max (loudest, p->peakHoldLeft); // the needle still swings up for a while
        p->holdDisplayLeft (1.0f);
        p->holdDisplayRight (1.0f);
    });
    // The processor's own hold has fallen below half the loudest value, while the display still
    // keeps it.
    ASSERT_LT (p->peakHoldLeft, 0.5f * loudest);
    EXPECT_EQ (p->holdDisplayLeft (1.0f), loudest);
    EXPECT_EQ (p->holdDisplayRight (1.0f), loudest);

    // A click restarts it from the needle.
    p->resetHold (1.0f);
    // The click sets the kept maximum and the hold to the needle and restarts the hold counter.
    EXPECT_EQ (p->infiniteHoldLeft, (double) p->needleLeft);
    EXPECT_EQ (p->peakHoldLeft, p->needleLeft);
    EXPECT_EQ (p->holdCounterLeft, 0.0f);
    EXPECT_NEAR (p->holdDisplayLeft (1.0f), p->needleLeft, 1e-6);

    // Any hold change resets both to -0.05, and a click then keeps them there.
    p->setParameter (1, 0.5f);
    EXPECT_EQ (p->infiniteHoldLeft, -0.05);
    EXPECT_EQ (p->infiniteHoldRight, -0.05);
    p->resetHold (1.0f);
    EXPECT_EQ (p->peakHoldLeft, -0.05f);
    EXPECT_EQ (p->peakHoldRight, -0.05f);

    // Outside Infinity a click does nothing.
    p->setParameter (1, 1.0f);
    p->peakHoldLeft = 0.3f;
    p->resetHold (1.0f);
    EXPECT_EQ (p->peakHoldLeft, 0.3f);
}

TEST_F (ProcessorTest, InfinityClickKeepsTheNeedleWhateverTheFractionOfTheBlock)
{
    // A kept maximum of 2.0, the needle steady at 1.0: a click at any point of the block keeps
    // 1.0 on both sides (blending from the old block-start hold would keep 1.7 at 0.3).
    for (const float x : { 0.0f, 0.3f, 0.99f })
    {
        // A fresh processor for each fraction, in Infinity with the same state set by hand.
        auto p = preparedProcessor();
        p->setParameter (1, 0.5f);
        p->needleLeft = p->blockStartNeedleLeft = p->needleRight = p->blockStartNeedleRight = 1.0f;
        p->peakHoldLeft = p->blockStartHoldLeft = p->peakHoldRight = p->blockStartHoldRight = 2.0f;
        p->infiniteHoldLeft = 2.0;
        p->infiniteHoldRight = 2.0;

        p->resetHold (x);
        EXPECT_EQ (p->holdDisplayLeft (x), 1.0f) << x;
        EXPECT_EQ (p->holdDisplayRight (x), 1.0f) << x;
        EXPECT_EQ (p->infiniteHoldLeft, 1.0) << x;
        EXPECT_EQ (p->infiniteHoldRight, 1.0) << x;
    }
}

TEST_F (ProcessorTest, InfinityRightHoldRestartsAfterAnOverload)
{
    // The kept maximum of 3.5 is above the current hold of 3.2 on both sides.
    auto p = preparedProcessor();
    p->setParameter (1, 0.5f);
    p->infiniteHoldLeft = 3.5;
    p->infiniteHoldRight = 3.5;
    p->peakHoldLeft = p->blockStartHoldLeft = 3.2f;
    p->peakHoldRight = p->blockStartHoldRight = 3.2f;
    EXPECT_EQ (p->holdDisplayLeft (1.0f), 3.5f);
    // On the right the display shows the current 3.2 and stores it as the kept maximum, while the
    // left still shows 3.5.
    EXPECT_EQ (p->holdDisplayRight (1.0f), 3.2f);
    EXPECT_EQ (p->infiniteHoldRight, (double) 3.2f);
}
} // namespace

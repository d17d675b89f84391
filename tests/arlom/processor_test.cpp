// The mono VU processor: the meter input from one or two channels against Veld Arlo's left
// needle, pass-through, bad input, over counting, the hold and its display, the host parameter,
// the state chunk, and how each instance takes up new ballistics.
#include "ArloMHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace veld::arlom;
using namespace veld::arlom::test;

constexpr double fs = 44100.0;
const double referenceAmplitude = std::pow (10.0, -12.0 / 20.0);
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

class ProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override { freshProcess(); }
};

// --- the meter input -------------------------------------------------------------------------

// The same signal on both inputs meters, sample for sample, as Veld Arlo's left needle in L/R
// mode, so Veld Arlo's ballistics (settling at 0.973 for type A, 0.976 for type B) carry over.
TEST_F (ProcessorTest, BothInputsAlikeMeterAsVeldArlosLeftNeedle)
{
    for (const char* type : { "0", "1" })
    {
        SCOPED_TRACE (juce::String ("vuType ") + type);
        freshProcess();
        store ("vuType", type);
        auto arlo = veld::arlo::test::preparedProcessor();
        auto mono = preparedProcessor();

        std::vector<float> signal ((size_t) fs * 2);
        const auto tone = sine (1000.0, referenceAmplitude, (int) fs * 3 / 2);
        std::copy (tone.begin(), tone.end(), signal.begin() + (long) fs / 10);

        // Sample by sample, side by side.
        int differing = 0;
        juce::AudioBuffer<float> forArlo (2, 1), forMono (2, 1);
        juce::MidiBuffer midi;
        std::vector<float> needle;
        for (const float x : signal)
        {
            for (auto* buffer : { &forArlo, &forMono })
                for (int ch = 0; ch < 2; ++ch)
                    buffer->setSample (ch, 0, x);
            arlo->processBlock (forArlo, midi);
            mono->processBlock (forMono, midi);
            differing += arlo->needleLeft != mono->needleLeft;
            needle.push_back (mono->needleLeft);
        }
        EXPECT_EQ (differing, 0);

        const float settled = needle[(size_t) fs / 10 + tone.size() - 1];
        EXPECT_NEAR (settled, type[0] == '0' ? 0.973 : 0.976, 0.0015);
    }
}

// Against one channel carrying a signal s, by channel layout and what the other inputs carry.
TEST_F (ProcessorTest, TheMeterInputIsTheMeanOfTheFirstTwoRectifiedChannels)
{
    const int length = (int) fs;
    const auto s = sine (997.0, 0.4, length);
    std::vector<float> minusS (s), silence ((size_t) length), noise ((size_t) length);
    for (auto& x : minusS)
        x = -x;
    juce::Random random (3);
    for (auto& x : noise)
        x = random.nextFloat() - 0.5f;

    auto reference = preparedProcessor<AnyLayoutProcessor> (fs, 1, 1);
    run (*reference, { s }, 256);
    const float one = reference->needleLeft;
    ASSERT_GT (one, 0.3f);

    struct Case { const char* what; int ins; std::vector<std::vector<float>> in; float factor; };
    const Case cases[] = {
        { "same signal on both", 2, { s, s }, 1.0f },
        { "opposite polarity", 2, { s, minusS }, 1.0f },
        { "left alone", 2, { s, silence }, 0.5f },
        { "right alone", 2, { silence, s }, 0.5f },
        { "a third input is not metered", 3, { s, s, noise }, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = preparedProcessor<AnyLayoutProcessor> (fs, c.ins, c.ins);
        run (*p, c.in, 256);
        if (c.factor == 1.0f)
            EXPECT_EQ (p->needleLeft, one);
        else
            EXPECT_NEAR (p->needleLeft, c.factor * one, 1e-5 * one); // 6 dB lower
    }
}

// --- the audio -------------------------------------------------------------------------------

TEST_F (ProcessorTest, AudioPassesByChannelLayout)
{
    const auto a = sine (440.0, 0.5, 3000), b = sine (61.0, 0.25, 3000);
    const std::vector<float> cleared (3000, 0.0f);

    // The harness fills channels beyond the given inputs with 0.5.
    struct Case { int ins, outs; std::vector<std::vector<float>> in, expected; };
    const Case cases[] = {
        { 2, 2, { a, b }, { a, b } },
        { 1, 2, { a }, { a, a } },               // one input feeds both outputs
        { 1, 1, { a }, { a } },                  // nothing copied
        { 2, 3, { a, b }, { a, b, cleared } },   // outputs beyond the inputs are silent
        { 1, 3, { a }, { a, a, cleared } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ins) + " in, " + juce::String (c.outs) + " out");
        auto p = preparedProcessor<AnyLayoutProcessor> (fs, c.ins, c.outs);
        EXPECT_EQ (run (*p, c.in, 512, {}, c.outs), c.expected);
        EXPECT_GT (p->needleLeft, 0.0f);
    }
}

TEST_F (ProcessorTest, NoInputLeavesTheBufferAndTheNeedleButStampsTheBlock)
{
    auto p = preparedProcessor<AnyLayoutProcessor> (fs, 0, 2);
    p->needleLeft = 0.7f;
    p->peakHoldLeft = 0.9f;
    p->overCounterLeft = 2.0;

    juce::AudioBuffer<float> buffer (2, 441);
    buffer.clear();
    buffer.setSample (0, 3, 0.25f);
    buffer.setSample (1, 440, -0.5f);
    juce::MidiBuffer midi;
    const double before = juce::Time::getMillisecondCounter() * 0.001;
    p->processBlock (buffer, midi);

    EXPECT_EQ (buffer.getSample (0, 3), 0.25f);
    EXPECT_EQ (buffer.getSample (1, 440), -0.5f);
    EXPECT_EQ (buffer.getSample (1, 439), 0.0f);
    EXPECT_EQ (p->needleLeft, 0.7f);
    EXPECT_EQ (p->blockStartNeedleLeft, 0.7f);
    EXPECT_EQ (p->blockStartHoldLeft, 0.9f);
    EXPECT_EQ (p->overCounterLeft, 2.0);
    EXPECT_DOUBLE_EQ (p->blockDuration, 0.01);
    EXPECT_GE (p->blockTime, before);
}

TEST_F (ProcessorTest, AnEmptyBlockStampsTheBlockAndChangesNothingElse)
{
    auto p = preparedProcessor();
    const auto tone = sine (1000.0, 0.5, 4410);
    run (*p, { tone, tone }, 4410);
    run (*p, { std::vector<float> (441), std::vector<float> (441) }, 441);
    const float needle = p->needleLeft, hold = p->peakHoldLeft;
    ASSERT_NE (p->blockStartNeedleLeft, needle);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    p->processBlock (empty, midi);

    EXPECT_EQ (p->blockDuration, 0.0);
    EXPECT_EQ (p->blockStartNeedleLeft, needle);
    EXPECT_EQ (p->blockStartHoldLeft, hold);
    EXPECT_EQ (p->needleLeft, needle);
    EXPECT_EQ (p->peakHoldLeft, hold);
}

// A NaN or infinite sample passes unchanged and is metered as silence: the needle reads as if
// the sample were 0, and it keeps working.
TEST_F (ProcessorTest, NonFiniteInputPassesAndIsMeteredAsSilence)
{
    const int length = (int) fs;
    const auto tone = sine (1000.0, referenceAmplitude, length);
    auto left = tone, right = tone, cleanLeft = tone, cleanRight = tone;
    const float bad[] { nan, inf, -inf, nan };
    for (int i = 0; i < 4; ++i)
    {
        left[(size_t) (9000 + i)] = bad[i];
        right[(size_t) (20000 + 5 * i)] = bad[i];
        cleanLeft[(size_t) (9000 + i)] = 0.0f;
        cleanRight[(size_t) (20000 + 5 * i)] = 0.0f;
    }

    for (const int ins : { 1, 2 })
    {
        SCOPED_TRACE (juce::String (ins) + " inputs");
        auto p = preparedProcessor<AnyLayoutProcessor> (fs, ins, ins);
        auto clean = preparedProcessor<AnyLayoutProcessor> (fs, ins, ins);
        const std::vector<std::vector<float>> in = ins == 1 ? std::vector<std::vector<float>> { left }
                                                            : std::vector<std::vector<float>> { left, right };
        const std::vector<std::vector<float>> cleanIn = ins == 1 ? std::vector<std::vector<float>> { cleanLeft }
                                                                 : std::vector<std::vector<float>> { cleanLeft, cleanRight };

        const auto out = run (*p, in, 512);
        run (*clean, cleanIn, 512);
        for (size_t ch = 0; ch < in.size(); ++ch)
            EXPECT_EQ (std::memcmp (out[ch].data(), in[ch].data(), in[ch].size() * sizeof (float)), 0);
        EXPECT_EQ (p->needleLeft, clean->needleLeft);
        EXPECT_EQ (p->peakHoldLeft, clean->peakHoldLeft);
        EXPECT_NEAR (p->needleLeft, 0.976, 0.01);
    }
}

// State that is not finite by the end of a block (here forced into the filters) is reset, so the
// next blocks meter again.
TEST_F (ProcessorTest, StateThatIsNotFiniteAtABlocksEndIsReset)
{
    auto p = preparedProcessor();
    const auto tone = sine (1000.0, referenceAmplitude, (int) fs);
    p->riseFilterLeft->y1 = nan;
    p->fallFilterLeft->y1 = nan;
    p->inputFilterRight->x1 = inf;
    p->peakHoldLeft = nan;
    run (*p, { tone, tone }, 512, [&] (int) {
        ASSERT_TRUE (std::isfinite (p->needleLeft) && std::isfinite (p->peakHoldLeft));
        ASSERT_TRUE (std::isfinite (p->inputFilterRight->x1) && std::isfinite (p->fallFilterLeft->y0));
    });
    EXPECT_NEAR (p->needleLeft, 0.976, 0.01);
}

TEST_F (ProcessorTest, UnusableSampleRatesKeepTheLastUsableOne)
{
    VeldArloMAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    for (const double rate : { 0.0, -48000.0, (double) nan, (double) inf })
    {
        p.prepareToPlay (rate, 512);
        for (auto* f : { p.riseFilterLeft.get(), p.fallFilterLeft.get(), p.inputFilterLeft.get(), p.inputFilterRight.get() })
            EXPECT_EQ (f->sampleRate, 48000.0) << rate;
        EXPECT_TRUE (std::isfinite (p.holdDecay) && std::isfinite (p.holdSamples)) << rate;
    }
    run (p, { sine (1000.0, 0.5, 480) }, 480);
    EXPECT_DOUBLE_EQ (p.blockDuration, 0.01);
}

// --- over counting and the hold --------------------------------------------------------------

// Over reference 0 dBFS, over count 3 (the defaults): samples of 1.05 after silence are over
// (about 1.049 after the high-pass); quiet ones are not.
TEST_F (ProcessorTest, AnOverLatchesOnlyOnceTheCountIsReached)
{
    struct Case { int overs; int quietAfter; int oversAgain; double counter; };
    const Case cases[] = {
        { 2, 1, 0, 0.0 },   // shorter than the count: back to 0
        { 3, 0, 0, 3.0 },
        { 3, 5, 0, 3.0 },   // latched: quiet samples leave it
        { 4, 5, 2, 6.0 },   // a latched count keeps growing
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.overs) + " over, " + juce::String (c.quietAfter) + " quiet, " + juce::String (c.oversAgain) + " over");
        auto p = preparedProcessor (fs, 1, 1);
        std::vector<float> in (100, 0.0f);
        in.insert (in.end(), (size_t) c.overs, 1.05f);
        in.insert (in.end(), (size_t) c.quietAfter, 0.01f);
        in.insert (in.end(), (size_t) c.oversAgain, -1.05f);
        run (*p, { in }, 7);
        EXPECT_EQ (p->overCounterLeft, c.counter);
    }
}

TEST_F (ProcessorTest, HoldLengthAndFallAreSetWhenTheHostPrepares)
{
    store ("vuHold", "0.6"); // 1499.68 ms
    auto p = preparedProcessor();
    EXPECT_NEAR (p->holdSamples, 1499.68 * 44.1, 0.5);
    EXPECT_NEAR (p->holdDecay, 1.7956e-4, 1e-8);

    MeterSettings::set (setting::holdTime, 0.0f);
    MeterSettings::set (setting::integration, 1.0f);
    run (*p, { sine (1000.0, 0.5, 512), sine (1000.0, 0.5, 512) }, 512);
    EXPECT_NEAR (p->holdSamples, 1499.68 * 44.1, 0.5); // only the next prepare takes them
    p->prepareToPlay (fs, 512);
    EXPECT_NEAR (p->holdSamples, 4410.0, 0.01);
    EXPECT_LT (p->holdDecay, 1.7956e-4 / 5.0);
}

TEST_F (ProcessorTest, ThePeakHoldFallsOnlyAfterTheHoldTime)
{
    auto p = preparedProcessor (fs, 1, 1);
    run (*p, { sine (1000.0, 0.5, 22050) }, 512);
    std::vector<float> hold;
    run (*p, { std::vector<float> ((size_t) fs * 2) }, 441, [&] (int) { hold.push_back (p->peakHoldLeft); });

    const float peak = hold.front();
    EXPECT_EQ (hold[90], peak);    // 0.91 s of silence: still held
    EXPECT_LT (hold[110], peak);   // 1.11 s: falling
    EXPECT_LT (hold.back(), 0.1f * peak);
}

// --- display values --------------------------------------------------------------------------

TEST_F (ProcessorTest, DisplayValuesGlideDownAndJumpUp)
{
    VeldArloMAudioProcessor p;
    struct Case { float current, blockStart, f, expected; };
    const Case cases[] = {
        { 0.8f, 0.4f, 0.5f, 0.8f },    // rising: at once
        { 0.4f, 0.8f, 0.0f, 0.8f },
        { 0.4f, 0.8f, 0.5f, 0.6f },
        { 0.4f, 0.8f, 2.0f, 0.0f },    // no block since: keeps falling
        { 0.4f, 0.8f, nan, 0.4f },     // a fraction that is not finite: the current value
        { 0.4f, 0.8f, inf, 0.4f },
    };

    for (const auto& c : cases)
    {
        p.needleLeft = p.peakHoldLeft = c.current;
        p.blockStartNeedleLeft = p.blockStartHoldLeft = c.blockStart;
        EXPECT_FLOAT_EQ (p.needleDisplayLeft (c.f), c.expected) << c.f;
        EXPECT_FLOAT_EQ (p.holdDisplayLeft (c.f), c.expected) << c.f;
        EXPECT_EQ (p.displayNeedleLeft, p.needleDisplayLeft (c.f));
    }
}

TEST_F (ProcessorTest, InInfinityTheDisplayKeepsTheHighestHold)
{
    VeldArloMAudioProcessor p;
    p.setParameter (0, 0.5f);
    for (const float hold : { 0.3f, 0.9f, 0.5f, 0.2f })
    {
        p.peakHoldLeft = p.blockStartHoldLeft = hold;
        p.holdDisplayLeft (0.0f);
    }
    EXPECT_FLOAT_EQ (p.displayHoldLeft, 0.9f);
    EXPECT_FLOAT_EQ ((float) p.infiniteHoldLeft, 0.9f);

    p.setParameter (0, 0.0f); // Off: the display follows the hold again
    EXPECT_FLOAT_EQ (p.holdDisplayLeft (0.0f), 0.2f);
}

// A click in Infinity restarts the kept maximum from the needle as the display shows it, at any
// point of the block: the tick's hold display starts from the reset value, not the old peak.
TEST_F (ProcessorTest, AHoldResetInInfinityKeepsTheNeedleWhateverTheFraction)
{
    for (const float f : { 0.0f, 0.3f, 0.99f })
    {
        SCOPED_TRACE (f);
        VeldArloMAudioProcessor p;
        p.setParameter (0, 0.5f);
        p.needleLeft = p.blockStartNeedleLeft = 1.0f;
        p.peakHoldLeft = p.blockStartHoldLeft = 2.0f;
        p.holdDisplayLeft (f);
        ASSERT_FLOAT_EQ ((float) p.infiniteHoldLeft, 2.0f);

        p.holdCounterLeft = 500.0f;
        p.resetHold (f);
        EXPECT_FLOAT_EQ ((float) p.infiniteHoldLeft, 1.0f);
        EXPECT_EQ (p.peakHoldLeft, 1.0f);
        EXPECT_EQ (p.holdCounterLeft, 0.0f);
        EXPECT_FLOAT_EQ (p.holdDisplayLeft (f), 1.0f);
        EXPECT_FLOAT_EQ ((float) p.infiniteHoldLeft, 1.0f);
    }
}

TEST_F (ProcessorTest, AHoldResetActsOnlyInInfinityAndOnlyWithAFiniteFraction)
{
    struct Case { float holdParameter; double infinite; float f; double infiniteAfter; float peakAfter; };
    const Case cases[] = {
        { 0.0f, -0.05, 0.5f, -0.05, 0.7f },  // Off: nothing
        { 1.0f, -0.05, 0.5f, -0.05, 0.7f },  // On: nothing
        { 0.5f, 0.9, nan, 0.9, 0.7f },       // an empty block's fraction: ignored
        { 0.5f, 0.9, inf, 0.9, 0.7f },
        { 0.5f, -0.05, 0.5f, -0.05, -0.05f },// a reset maximum stays reset, the peak with it
        { 0.5f, 0.9, 0.5f, 0.4, 0.4f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.holdParameter) + " " + juce::String (c.f));
        VeldArloMAudioProcessor p;
        p.setParameter (0, c.holdParameter);
        p.needleLeft = p.blockStartNeedleLeft = 0.4f;
        p.peakHoldLeft = 0.7f;
        p.infiniteHoldLeft = c.infinite;
        p.resetHold (c.f);
        EXPECT_FLOAT_EQ ((float) p.infiniteHoldLeft, (float) c.infiniteAfter);
        EXPECT_FLOAT_EQ (p.peakHoldLeft, c.peakAfter);
        EXPECT_TRUE (std::isfinite (p.displayNeedleLeft));
    }
}

// --- the host parameter and the state chunk --------------------------------------------------

TEST_F (ProcessorTest, HoldParameterModesAndTheKeptMaximum)
{
    struct Case { float value; float mode; const char* text; bool keepsMaximum; };
    const Case cases[] = {
        { 0.0f, 0.0f, "Off", false },
        { 0.2f, 0.0f, "Off", false },
        { 0.25f, 1.0f, "Infinity", true },
        { 0.3f, 1.0f, "Infinity", true },
        { 0.5f, 1.0f, "Infinity", true },   // the editor's push at Infinity keeps the maximum
        { 0.75f, 2.0f, "On", false },
        { 1.0f, 2.0f, "On", false },
        { 1.25f, 3.0f, "Off", false },      // kept unclamped; beyond On behaves as Off
        { -0.5f, 0.0f, "Off", false },
        { 1.0e30f, 3.0f, "Off", false },
    };

    VeldArloMAudioProcessor p;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        p.setParameter (0, 0.5f);
        p.infiniteHoldLeft = 0.8;
        p.setParameter (0, c.value);
        EXPECT_EQ (p.getParameter (0), c.value);
        EXPECT_EQ ((float) p.holdMode, c.mode);
        EXPECT_EQ (p.getParameterText (0), c.text);
        EXPECT_EQ ((double) p.infiniteHoldLeft, c.keepsMaximum ? 0.8 : -0.05);
    }

    // Values that are not numbers are ignored.
    p.setParameter (0, 0.5f);
    p.infiniteHoldLeft = 0.8;
    for (const float bad : { nan, inf, -inf })
        p.setParameter (0, bad);
    EXPECT_EQ (p.getParameter (0), 0.5f);
    EXPECT_EQ ((double) p.infiniteHoldLeft, 0.8);
}

TEST_F (ProcessorTest, OnlyParameterZeroExists)
{
    VeldArloMAudioProcessor p;
    EXPECT_EQ (p.getNumParameters(), 1);
    EXPECT_EQ (p.getParameterName (0), "Hold");
    for (const int index : { 1, -1, 7 })
    {
        p.setParameter (index, 1.0f);
        EXPECT_EQ (p.getParameterName (index), " ");
        EXPECT_EQ (p.getParameterText (index), " ");
        EXPECT_EQ (p.getParameter (index), 0.0f);
    }
    EXPECT_EQ (p.getParameter (0), 0.0f);
    EXPECT_EQ (p.getParameterText (0), "Off");

    EXPECT_EQ (p.getName(), "Veld ArloM");
    EXPECT_EQ (p.getInputChannelName (1), "2");
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi() || p.producesMidi() || p.silenceInProducesSilenceOut());
}

juce::MemoryBlock chunkOf (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::XmlDocument doc (xml);
    const auto element = doc.getDocumentElement();
    juce::AudioProcessor::copyXmlToBinary (*element, block);
    return block;
}

TEST_F (ProcessorTest, TheStateChunkHoldsTheHoldParameterAndRestoresItAsAHostChangeWould)
{
    VeldArloMAudioProcessor first;
    first.setParameter (0, 1.0f);
    juce::MemoryBlock saved;
    first.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), "<VELDARLOMsettings hold=\"1.0\"/>");

    struct Case { juce::MemoryBlock chunk; float hold; const char* text; double infinite; };
    const Case cases[] = {
        { saved, 1.0f, "On", -0.05 },
        { chunkOf ("<veldarlomsettings HOLD=\"0.5\"/>"), 0.5f, "Infinity", 0.8 }, // case ignored
        { chunkOf ("<VELDARLOMsettings/>"), 0.5f, "Infinity", 0.8 },              // no attribute: unchanged
        { chunkOf ("<VELDARLOsettings hold=\"1\"/>"), 0.5f, "Infinity", 0.8 },    // Veld Arlo's: ignored
        { chunkOf ("<VELDARLOMsettings hold=\"abc\"/>"), 0.5f, "Infinity", 0.8 },
        { juce::MemoryBlock ("garbage", 7), 0.5f, "Infinity", 0.8 },
    };

    for (const auto& c : cases)
    {
        VeldArloMAudioProcessor p;
        p.setParameter (0, 0.5f);
        p.infiniteHoldLeft = 0.8;
        p.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());
        EXPECT_EQ (p.getParameter (0), c.hold);
        EXPECT_EQ (p.getParameterText (0), c.text);
        EXPECT_EQ ((double) p.infiniteHoldLeft, c.infinite);
    }
}

// --- ballistics ------------------------------------------------------------------------------

// A load anywhere in the process changes what the needles are tuned from; each instance then
// retunes its own pair on its own audio thread, at the start of its next block, and not before.
TEST_F (ProcessorTest, EveryInstanceRetunesItsOwnBallisticsAtItsNextBlock)
{
    auto reader = preparedProcessor();
    auto other = preparedProcessor();
    const auto oldFrequency = other->riseFilterLeft->frequency;
    ASSERT_EQ (other->riseFilterLeft->q, 0.5); // type B

    store ("vuType", "0");
    store ("vuIntegration", "1");
    reader->loadSettings();
    EXPECT_EQ (reader->riseFilterLeft->frequency, oldFrequency); // the reader's audio thread does it
    EXPECT_EQ (other->riseFilterLeft->frequency, oldFrequency);

    const auto tone = sine (1000.0, 0.5, 512);
    run (*other, { tone, tone }, 512);
    run (*reader, { tone, tone }, 512);
    auto fresh = preparedProcessor();
    for (auto* p : { reader.get(), other.get() })
    {
        EXPECT_TRUE (sameTuning (*p->riseFilterLeft, *fresh->riseFilterLeft));
        EXPECT_TRUE (sameTuning (*p->fallFilterLeft, *fresh->fallFilterLeft));
    }
    EXPECT_EQ (other->riseFilterLeft->q, 0.57); // type A

    // An empty block is a block start too; a later load with nothing new retunes nothing.
    store ("vuIntegration", "0.5");
    reader->loadSettings();
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    other->processBlock (empty, midi);
    EXPECT_NEAR (other->riseFilterLeft->frequency, 857.6 / 350.10, 1e-4);
    other->riseFilterLeft->frequency = 1.0;
    reader->loadSettings();
    other->processBlock (empty, midi);
    EXPECT_EQ (other->riseFilterLeft->frequency, 1.0);
}

TEST_F (ProcessorTest, ReleaseClearsTheMeterButKeepsTheParameterAndTheKeptMaximum)
{
    auto p = preparedProcessor();
    p->setParameter (0, 0.5f);
    run (*p, { sine (1000.0, 1.2, 4410), sine (1000.0, 1.2, 4410) }, 512);
    p->holdDisplayLeft (0.0f);
    const double kept = p->infiniteHoldLeft;
    ASSERT_GT (p->overCounterLeft, 0.0);

    p->releaseResources();
    EXPECT_EQ (p->needleLeft, 0.0f);
    EXPECT_EQ (p->peakHoldLeft, 0.0f);
    EXPECT_EQ (p->holdCounterLeft, 0.0f);
    EXPECT_EQ (p->overCounterLeft, 0.0);
    EXPECT_EQ (p->riseFilterLeft->y1, 0.0);
    EXPECT_EQ (p->inputFilterLeft->x1, 0.0);
    EXPECT_EQ ((double) p->infiniteHoldLeft, kept);
    EXPECT_EQ (p->getParameter (0), 0.5f);
}

// The framework routes a bypassed block to its bypass operation: audio as it came, no metering.
TEST_F (ProcessorTest, ABypassedBlockIsNotMetered)
{
    auto p = preparedProcessor();
    juce::AudioBuffer<float> buffer (2, 512);
    const auto tone = sine (1000.0, 0.5, 512);
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, tone.data(), 512);
    juce::MidiBuffer midi;
    const double blockTime = p->blockTime;

    p->processBlockBypassed (buffer, midi);
    EXPECT_EQ (std::memcmp (buffer.getReadPointer (1), tone.data(), 512 * sizeof (float)), 0);
    EXPECT_EQ (p->needleLeft, 0.0f);
    EXPECT_EQ (p->blockTime, blockTime);
}
} // namespace

// The mono PPM processor: channel 0 against Veld Corra's left needle, the channel layouts, each
// instance's timing at its own rate, bad input, the hold parameter and its hand-over to the audio
// thread, the state chunk, and the display operations.
#include "CorraMHarness.h"
#include "corram/VeldCorraMAudioProcessorEditor.h"
#include "arlo/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
using namespace veld::corram;
using namespace veld::corram::test;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

class ProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override { freshProcess(); }
};

template <typename T>
bool sameBits (T a, T b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// Runs the channels through in blocks of one sample; `record` sees the index after each.
void runSamples (juce::AudioProcessor& p, const std::vector<std::vector<float>>& channels,
                 const std::function<void (int)>& record)
{
    juce::AudioBuffer<float> buffer ((int) channels.size(), 1);
    juce::MidiBuffer midi;
    for (size_t i = 0; i < channels[0].size(); ++i)
    {
        for (size_t ch = 0; ch < channels.size(); ++ch)
            buffer.setSample ((int) ch, 0, channels[ch][i]);
        p.processBlock (buffer, midi);
        record ((int) i);
    }
}

// --- the meter input -------------------------------------------------------------------------

// A signal on channel 0 meters, sample for sample, as Veld Corra's left needle and hold in L/R
// mode with the same settings and rate, whatever channel 1 carries; so Veld Corra's rise, return,
// hold and over figures carry over.
TEST_F (ProcessorTest, ChannelZeroMetersAsVeldCorrasLeftNeedle)
{
    struct Case { double rate; std::vector<std::pair<const char*, const char*>> stored; };
    const Case cases[] = {
        { 44100.0, {} },
        { 96000.0, { { "corraIntegration", "0" }, { "corraHold", "0.1" }, { "corraReturn", "0.3" },
                     { "corraOver", "0" }, { "corraOverReference", "0.333" }, { "corraReference", "0.9" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        freshProcess();
        for (const auto& [name, text] : c.stored)
            store (name, text);
        auto corra = veld::corra::test::preparedProcessor (c.rate);
        auto mono = preparedProcessor (c.rate);

        // A tone, a loud burst, then silence past the hold time; noise on channel 1.
        const int n = (int) (c.rate * 1.6);
        std::vector<float> first ((size_t) n), second ((size_t) n);
        juce::Random random (5);
        for (int i = 0; i < n; ++i)
        {
            const double t = i / c.rate;
            first[(size_t) i] = t < 0.3 ? (float) (0.25 * std::sin (0.1 * i)) : t < 0.35 ? (i % 2 == 0 ? 1.0f : -1.0f) : 0.0f;
            second[(size_t) i] = random.nextFloat() - 0.5f;
        }

        int differing = 0, overs = 0;
        double highestHold = 0.0;
        juce::AudioBuffer<float> forCorra (2, 1), forMono (2, 1);
        juce::MidiBuffer midi;
        for (int i = 0; i < n; ++i)
        {
            for (auto* buffer : { &forCorra, &forMono })
            {
                buffer->setSample (0, 0, first[(size_t) i]);
                buffer->setSample (1, 0, second[(size_t) i]);
            }
            corra->processBlock (forCorra, midi);
            mono->processBlock (forMono, midi);
            differing += sameBits (corra->needleLeft, mono->needleLeft) && sameBits (corra->peakHoldLeft, mono->peakHoldLeft)
                                 && corra->holdCounterLeft == mono->holdCounterLeft
                                 && sameBits (corra->overCounterLeft, mono->overCounterLeft)
                             ? 0
                             : 1;
            overs += mono->overCounterLeft > 0.0 ? 1 : 0;
            highestHold = std::max (highestHold, mono->peakHoldLeft);
        }
        EXPECT_EQ (differing, 0);
        EXPECT_GT (overs, 0);
        EXPECT_LT (mono->peakHoldLeft, 0.5 * highestHold); // the hold time ran out and the hold fell
    }
}

// Only channel 0 is metered: a signal on any other input leaves the needle at rest, and what the
// others carry changes nothing.
TEST_F (ProcessorTest, OnlyChannelZeroIsMetered)
{
    const int length = 22050;
    const auto s = sine (997.0, 0.4, length), other = sine (61.0, 0.9, length), quiet = silence (length);

    auto reference = preparedProcessor<AnyLayoutProcessor> (44100.0, 1, 1), resting = preparedProcessor<AnyLayoutProcessor> (44100.0, 1, 1);
    run (*reference, { s }, 256);
    run (*resting, { quiet }, 256); // silence through the high-pass leaves only its tiny denormal offset
    ASSERT_GT (reference->needleLeft, 1.0);
    ASSERT_LT (resting->needleLeft, 1e-9);

    struct Case { const char* what; int ins; std::vector<std::vector<float>> in; bool atRest; };
    const Case cases[] = {
        { "channel 1 alone", 2, { quiet, s }, true },
        { "channel 1 and 2 alone", 3, { quiet, s, s }, true },
        { "channel 0 with another signal on 1", 2, { s, other }, false },
        { "three inputs", 3, { s, other, other }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = preparedProcessor<AnyLayoutProcessor> (44100.0, c.ins, c.ins);
        run (*p, c.in, 256);
        EXPECT_EQ (p->needleLeft, (c.atRest ? resting : reference)->needleLeft);
    }
}

// --- the audio -------------------------------------------------------------------------------

TEST_F (ProcessorTest, AudioPassesByChannelLayout)
{
    const auto a = sine (440.0, 0.5, 3000), b = sine (61.0, 0.25, 3000);
    const auto cleared = silence (3000);

    // The harness fills channels beyond the given inputs with 0.5.
    struct Case { int ins, outs; std::vector<std::vector<float>> in, expected; };
    const Case cases[] = {
        { 2, 2, { a, b }, { a, b } },
        { 1, 2, { a }, { a, a } },             // one input feeds both outputs
        { 1, 1, { a }, { a } },                // nothing copied
        { 2, 3, { a, b }, { a, b, cleared } }, // outputs beyond the inputs are silent
        { 1, 3, { a }, { a, a, cleared } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ins) + " in, " + juce::String (c.outs) + " out");
        auto p = preparedProcessor<AnyLayoutProcessor> (44100.0, c.ins, c.outs);
        EXPECT_EQ (runBlock (*p, c.in, juce::jmax (c.ins, c.outs)), c.expected);
        EXPECT_GT (p->needleLeft, 0.5);
    }
}

TEST_F (ProcessorTest, NoInputLeavesEverythingAndAnEmptyBlockOnlyStampsTheBlock)
{
    auto none = preparedProcessor<AnyLayoutProcessor> (44100.0, 0, 2);
    none->blockTime = 5.0;
    none->needleLeft = 0.7;
    const auto out = runBlock (*none, { sine (1000.0, 0.5, 256), sine (1000.0, 0.25, 256) });
    EXPECT_EQ (out[0], sine (1000.0, 0.5, 256));
    EXPECT_EQ (out[1], sine (1000.0, 0.25, 256));
    EXPECT_EQ (none->needleLeft, 0.7);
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

TEST_F (ProcessorTest, ABypassedBlockIsNotMetered)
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

// --- each instance at its own rate -----------------------------------------------------------

// Instances at 44.1 and 96 kHz; a third is constructed and its editor opened (both read the store
// and apply it, at 44.1 kHz, not yet prepared): each running instance keeps its own timing.
TEST_F (ProcessorTest, ANewInstanceOrEditorLeavesEveryRunningInstancesTiming)
{
    auto slow = preparedProcessor (44100.0);
    auto fast = preparedProcessor (96000.0);

    auto third = std::make_unique<VeldCorraMAudioProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor (third->createEditorIfNeeded());
    veld::test::deliverMessages();

    for (auto* p : { slow.get(), fast.get() })
    {
        const double rate = p->currentSampleRate;
        SCOPED_TRACE (rate);

        // Rise: a step to the reference level is within 1 % after ceil (integrationMs x rate) samples.
        const int riseSamples = rate == 44100.0 ? 448 : 975;
        EXPECT_EQ ((int) std::ceil (MeterSettings::integrationMs * rate * 0.001), riseSamples);
        const auto step = alternating (MeterSettings::referenceGain, (int) rate);
        std::vector<double> needle;
        runSamples (*p, { step, step }, [&] (int) { needle.push_back (p->needleLeft); });
        const double level = needle.back();
        EXPECT_NEAR (level, 1.0, 1e-4);
        EXPECT_LT (needle[(size_t) riseSamples - 2], 0.99 * level);
        EXPECT_GE (needle[(size_t) riseSamples - 1], 0.99 * level);

        // Return: down by a factor of 16 in returnTimeMs (1 s).
        run (*p, { silence ((int) rate), silence ((int) rate) }, 512);
        EXPECT_NEAR (p->needleLeft / level, 1.0 / 16.0, 0.0005);
    }

    editor.reset();
    veld::test::deliverMessages();
}

// A setting read anywhere in the process reaches every instance at its next block start, each
// deriving its coefficients at its own rate.
TEST_F (ProcessorTest, ANewTimeReachesEveryInstanceAtItsOwnRate)
{
    auto slow = preparedProcessor (44100.0), fast = preparedProcessor (96000.0);
    store ("corraReturn", "0");
    VeldCorraMAudioProcessor reader;
    ASSERT_DOUBLE_EQ (MeterSettings::returnTimeMs, 100.0);

    for (auto* p : { slow.get(), fast.get() })
    {
        const double before = p->coefficients().release;
        runBlock (*p, { {}, {} });
        EXPECT_GT (p->coefficients().release, before);
        EXPECT_EQ (p->coefficients().release,
                   veld::kit::PpmCoefficients::derive (MeterSettings::integrationMs, 100.0, MeterSettings::holdTimeMs,
                                                       p->currentSampleRate).release);
    }
}

TEST_F (ProcessorTest, AnUnusableSampleRateKeepsTheLastUsableOne)
{
    auto p = preparedProcessor (96000.0);
    const auto coefficients = p->coefficients();
    for (const double bad : { 0.0, -48000.0, (double) nan, (double) inf })
    {
        p->prepareToPlay (bad, 512);
        EXPECT_EQ (p->currentSampleRate, 96000.0) << bad;
        EXPECT_EQ (p->coefficients().release, coefficients.release) << bad;
        EXPECT_EQ (p->inputFilterLeft->sampleRate, 96000.0) << bad;
    }
    runBlock (*p, { silence (960), silence (960) });
    EXPECT_EQ (p->blockDuration, (double) (960.0f / 96000.0f));
}

// --- the edges of the number ranges ----------------------------------------------------------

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

// NaN and infinite samples pass unchanged and are metered as silence; absurdly loud finite ones
// as the input limit.
TEST_F (ProcessorTest, NonFiniteAndHugeSamplesPassAndAreMeteredAsSilenceOrTheLimit)
{
    constexpr float maxFloat = std::numeric_limits<float>::max();
    struct Case { float bad; float metered; };
    const Case cases[] { { nan, 0.0f }, { inf, 0.0f }, { -inf, 0.0f }, { maxFloat, 1.0e6f }, { -maxFloat, -1.0e6f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bad);
        auto p = preparedProcessor (44100.0, 1, 2), twin = preparedProcessor (44100.0, 1, 2);

        auto bad = sine (1000.0, 0.25, 512), meant = bad;
        for (int i = 100; i < 300; i += 7)
            bad[(size_t) i] = c.bad, meant[(size_t) i] = c.metered;

        const auto out = runBlock (*p, { bad });
        for (const auto& channel : out)
            EXPECT_EQ (std::memcmp (channel.data(), bad.data(), bad.size() * sizeof (float)), 0);
        runBlock (*twin, { meant });

        const auto tone = sine (1000.0, 0.25, 44100);
        run (*p, { tone }, 512);
        run (*twin, { tone }, 512);
        EXPECT_EQ (p->needleLeft, twin->needleLeft);
        EXPECT_EQ (p->peakHoldLeft, twin->peakHoldLeft);
        EXPECT_TRUE (std::isfinite (p->needleLeft));
    }
}

TEST_F (ProcessorTest, StateThatIsNoLongerFiniteIsResetAtTheBlockEnd)
{
    auto p = preparedProcessor();
    p->inputFilterLeft->y1 = std::nan ("");
    p->needleLeft = INFINITY;
    p->peakHoldLeft = std::nan ("");
    p->overCounterLeft = INFINITY;

    runBlock (*p, { sine (1000.0, 0.25, 512), sine (1000.0, 0.25, 512) });
    for (const double v : { p->needleLeft, p->peakHoldLeft, p->overCounterLeft, p->inputFilterLeft->y1, p->inputFilterLeft->x1 })
        EXPECT_TRUE (std::isfinite (v)) << v;

    const auto step = alternating (MeterSettings::referenceGain, 44100);
    run (*p, { step, step }, 512);
    EXPECT_NEAR (p->needleLeft, 1.0, 1e-3);
}

// --- the hold parameter ----------------------------------------------------------------------

// Every value whose mode is not Infinity restarts the hold from the needle: the reset is handed
// to the audio thread and lands at the next block start (or the editor's next tick), never in
// the middle of a block. Infinity keeps the holds.
TEST_F (ProcessorTest, HoldModesFromTheParameterAndTheirEffectOnTheHold)
{
    struct Case { float value; float mode; const char* text; bool resets; };
    const Case cases[] = {
        { 0.0f, 0.0f, "Off", true },
        { 0.2f, 0.0f, "Off", true },
        { 0.2499f, 0.0f, "Off", true },
        { 0.25f, 1.0f, "Infinity", false },
        { 0.3f, 1.0f, "Infinity", false },
        { 0.5f, 1.0f, "Infinity", false },
        { 0.75f, 2.0f, "On", true },
        { 1.0f, 2.0f, "On", true },
        { 1.25f, 3.0f, "Off", true },   // kept unclamped; beyond On behaves as Off
        { -0.5f, 0.0f, "Off", true },
        { 1.0e30f, 3.0f, "Off", true },
    };

    auto p = preparedProcessor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        p->setParameter (0, 0.5f);
        p->needleLeft = 0.3;
        p->peakHoldLeft = p->infiniteHoldLeft = 0.9;
        p->holdCounterLeft = 700;

        p->setParameter (0, c.value);
        EXPECT_EQ (p->getParameter (0), c.value);
        EXPECT_EQ ((float) p->holdMode, c.mode);
        EXPECT_EQ (p->getParameterText (0), c.text);
        EXPECT_EQ (p->peakHoldLeft, 0.9); // not while a block may run

        runBlock (*p, { {}, {} }); // the next block start
        EXPECT_EQ (p->peakHoldLeft, c.resets ? 0.3 : 0.9);
        EXPECT_EQ (p->infiniteHoldLeft, c.resets ? 0.3 : 0.9);
        EXPECT_EQ (p->holdCounterLeft, c.resets ? 0 : 700);
    }

    // Values that are not numbers are ignored.
    p->setParameter (0, 0.5f);
    for (const float bad : { nan, inf, -inf })
        p->setParameter (0, bad);
    EXPECT_EQ (p->getParameter (0), 0.5f);
    EXPECT_EQ (p->getParameterText (0), "Infinity");
}

TEST_F (ProcessorTest, OnlyParameterZeroExists)
{
    VeldCorraMAudioProcessor p;
    EXPECT_EQ (p.getNumParameters(), 1);
    EXPECT_EQ (p.getParameterName (0), "Hold");
    for (const int index : { 1, -1, 7 })
    {
        p.setParameter (index, 1.0f);
        EXPECT_EQ (p.getParameterName (index), "");
        EXPECT_EQ (p.getParameterText (index), "");
        EXPECT_EQ (p.getParameter (index), 0.0f);
    }
    EXPECT_EQ (p.getParameter (0), 0.0f);
    EXPECT_EQ (p.getParameterText (0), "Off");

    EXPECT_EQ (p.getName(), "Veld CorraM");
    EXPECT_EQ (p.getInputChannelName (1), "2");
    EXPECT_EQ (p.getOutputChannelName (0), "1");
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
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

// The chunk holds the hold parameter alone; a restored value takes effect as a host change
// would: its text at once, and in Off or On a hold reset at the next block.
TEST_F (ProcessorTest, TheStateChunkHoldsTheHoldParameterAndRestoresItAsAHostChangeWould)
{
    VeldCorraMAudioProcessor first;
    first.setParameter (0, 1.0f);
    juce::MemoryBlock saved;
    first.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), "<VELDCORRAMsettings hold=\"1.0\"/>");

    struct Case { juce::MemoryBlock chunk; float hold; const char* text; double peakAfter; };
    const Case cases[] = {
        { saved, 1.0f, "On", 0.3 },
        { chunkOf ("<veldcorramsettings HOLD=\"0\"/>"), 0.0f, "Off", 0.3 },     // case ignored
        { chunkOf ("<VELDCORRAMsettings/>"), 0.5f, "Infinity", 0.9 },           // no attribute: unchanged
        { chunkOf ("<VELDCORRAsettings hold=\"1\"/>"), 0.5f, "Infinity", 0.9 }, // Veld Corra's: ignored
        { chunkOf ("<VELDCORRAMsettings hold=\"abc\"/>"), 0.5f, "Infinity", 0.9 },
        { juce::MemoryBlock ("garbage", 7), 0.5f, "Infinity", 0.9 },
    };

    for (const auto& c : cases)
    {
        auto p = preparedProcessor();
        p->setParameter (0, 0.5f);
        p->needleLeft = 0.3;
        p->peakHoldLeft = 0.9;
        p->setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());
        EXPECT_EQ (p->getParameter (0), c.hold);
        EXPECT_EQ (p->getParameterText (0), c.text);
        runBlock (*p, { {}, {} });
        EXPECT_EQ (p->peakHoldLeft, c.peakAfter);
    }
}

// --- display operations ----------------------------------------------------------------------

TEST_F (ProcessorTest, DisplayValuesRiseAtOnceAndGlideDown)
{
    VeldCorraMAudioProcessor p;
    struct Case { double current; float blockStart, f, shown; };
    const Case cases[] {
        { 0.8, 0.5f, 0.3f, 0.8f },     // rising: at once
        { 0.5, 0.8f, 0.0f, 0.8f },     // falling: from the block-start value ...
        { 0.5, 0.8f, 0.5f, 0.65f },    // ... towards the current one
        { 0.5, 0.8f, 2.0f, 0.2f },     // and on past it while no block comes
        { 0.5, 0.8f, INFINITY, 0.5f }, // a result that is not a number shows the current value
    };

    for (const auto& c : cases)
    {
        p.needleLeft = p.peakHoldLeft = c.current;
        p.blockStartNeedleLeft = p.blockStartHoldLeft = c.blockStart;
        EXPECT_FLOAT_EQ (p.needleDisplayLeft (c.f), c.shown) << c.current << " " << c.blockStart << " " << c.f;
        EXPECT_FLOAT_EQ (p.holdDisplayLeft (c.f), c.shown);
        EXPECT_EQ (p.displayNeedleLeft, p.needleDisplayLeft (c.f));
    }
}

TEST_F (ProcessorTest, InfinityKeepsTheHighestHoldShownUntilAResetWhichStartsAtTheNeedle)
{
    VeldCorraMAudioProcessor p;
    p.setParameter (0, 0.5f);
    p.peakHoldLeft = 2.0;
    p.blockStartHoldLeft = 2.0f;
    EXPECT_EQ (p.holdDisplayLeft (0.3f), 2.0f);
    p.peakHoldLeft = 1.2;
    EXPECT_EQ (p.holdDisplayLeft (1.0f), 2.0f); // kept

    // A click: peak 2.0, needle 1.0, part of a block gone: the kept maximum restarts at 1.0.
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

TEST_F (ProcessorTest, ReleaseClearsTheMeterButKeepsTheHoldCounter)
{
    auto p = preparedProcessor();
    const auto tone = sine (1000.0, 1.2, 4096);
    run (*p, { tone, tone }, 512);
    const auto counter = p->holdCounterLeft;
    ASSERT_GT (counter, 0);
    ASSERT_GT (p->overCounterLeft, 0.0);

    p->releaseResources();
    EXPECT_EQ (p->needleLeft, 0.0);
    EXPECT_EQ (p->peakHoldLeft, 0.0);
    EXPECT_EQ (p->overCounterLeft, 0.0);
    EXPECT_EQ (p->inputFilterLeft->x1, 0.0);
    EXPECT_EQ (p->holdCounterLeft, counter);
}
} // namespace

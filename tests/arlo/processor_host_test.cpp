// What a host sees of the stereo VU processor: fixed answers, channel layouts, the two
// parameters and the state chunk.
#include "ArloHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

// Drives the stereo VU processor through the calls a host makes: its fixed identity and program
// answers, the input and output layouts it accepts, and its two parameters read and written by
// index. It also covers listener notification and the state chunk, written and read back. Every
// test uses the HostTest fixture, whose processor is built only after freshProcess() has run.
// Parameter 0 is the LR/MS channel mode and parameter 1 the hold mode, and both store any finite
// value unclamped. The state tests build chunks in the framing the processor writes and check that
// cut, foreign or malformed chunks leave both parameters as they were.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
using namespace veld::arlo;
using namespace veld::arlo::test;

// These are the non-finite inputs that the refusal test feeds to both parameters.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Base classes are constructed before members, so deriving from this runs freshProcess() before
// HostTest::p is built.
struct FreshProcess
{
    FreshProcess() { freshProcess(); }
};

// The fresh process comes first, so the processor loads from an empty store.
class HostTest : public ::testing::Test, private FreshProcess
{
protected:
    VeldArloAudioProcessor p;
};

// Returns the chunk the processor writes for its current parameter values.
juce::MemoryBlock state (VeldArloAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// A chunk in the framework's framing around any text.
juce::MemoryBlock chunk (const std::string& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // This is the same framing the processor writes: magic, text length, text, then a zero byte
    // that the length does not count.
    out.writeInt (0x21324356);
    out.writeInt ((int) xml.size());
    out.write (xml.data(), xml.size());
    out.writeByte (0);
    out.flush();
    return block;
}

void restore (VeldArloAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// The program calls are no-ops: with no programs, switching to program 3 and renaming program 0
// still leave program 0 with an empty name.
TEST_F (HostTest, FixedAnswers)
{
    EXPECT_EQ (p.getName(), "Veld Arlo");
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_TRUE (p.isInputChannelStereoPair (0));
    EXPECT_TRUE (p.isOutputChannelStereoPair (0));
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    p.setCurrentProgram (3);
    p.changeProgramName (0, "x");
    EXPECT_EQ (p.getProgramName (0), "");
}

TEST_F (HostTest, AcceptsTheProductsChannelConfigurations)
{
    using Set = juce::AudioChannelSet;
    // Mono or stereo input into an output at least as wide and at most stereo is accepted. Stereo
    // into mono, a disabled input and any layout of more than two channels are refused.
    const struct { Set in, out; bool supported; } cases[] {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::quadraphonic(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported) << c.in.size() << " in, " << c.out.size() << " out";
    }

    // The layout after construction is stereo in and stereo out.
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

// --- parameters ------------------------------------------------------------------------------

TEST_F (HostTest, HostsSeeExactlyTheTwoLegacyParameters)
{
    // No managed parameters: the wrappers build their list from the legacy calls.
    EXPECT_TRUE (p.getParameters().isEmpty());
    // Out-of-range indices 2 and -1 answer with a single space or zero, and writing to them
    // changes neither real parameter, both of which still read 0 below.
    EXPECT_EQ (p.getNumParameters(), 2);
    EXPECT_EQ (p.getParameterName (0), " LR/MS ");
    EXPECT_EQ (p.getParameterName (1), "Hold");
    EXPECT_EQ (p.getParameterName (2), " ");
    EXPECT_EQ (p.getParameterName (0, 4), " LR/"); // the wrappers' length-limited form
    // A fresh hold of 0 reads Off, even when the host allows a long text.
    EXPECT_EQ (p.getParameterText (1, 100), "Off");
    EXPECT_EQ (p.getParameter (2), 0.0f);
    EXPECT_EQ (p.getParameterText (2), " ");
    EXPECT_EQ (p.getParameterText (-1), " ");
    p.setParameter (2, 0.7f);
    p.setParameter (-1, 0.7f);
    EXPECT_EQ (p.getParameter (0), 0.0f);
    EXPECT_EQ (p.getParameter (1), 0.0f);
}

TEST_F (HostTest, ChannelModeValuesAndTexts)
{
    // The boundary is 0.5: 0.49 reads LR and 0.5 reads MS, and values outside 0 to 1 keep
    // whichever side of it they fall on.
    const std::pair<float, const char*> cases[] {
        { 0.0f, " LR " }, { 0.49f, " LR " }, { 0.5f, " MS " }, { 1.0f, " MS " }, { -2.0f, " LR " }, { 7.5f, " MS " },
    };

    for (const auto& [value, text] : cases)
    {
        p.setParameter (0, value);
        EXPECT_EQ (p.getParameter (0), value); // unclamped
        EXPECT_EQ (p.getParameterText (0), text) << value;
    }
}

TEST_F (HostTest, HoldModeValuesAndTexts)
{
    // In these cases holdMode is 0 below 0.25, 1 from 0.25 up to 0.75, 2 from 0.75 up to 1.25, and
    // 3 from 1.25 up, while -5 gives -1. Only mode 1 reads Infinity and only mode 2 reads On.
    const struct { float value; float mode; const char* text; } cases[] {
        { 0.0f, 0, "Off" },      { 0.24f, 0, "Off" },  { 0.25f, 1, "Infinity" }, { 0.5f, 1, "Infinity" },
        { 0.74f, 1, "Infinity" }, { 0.75f, 2, "On" },   { 1.0f, 2, "On" },         { 1.25f, 3, "Off" },
        { -0.3f, 0, "Off" },     { -5.0f, -1, "Off" }, { 1.0e30f, 3, "Off" },     { std::numeric_limits<float>::max(), 3, "Off" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // Both sides are set away from -0.05 before each write, so the reset checked below must
        // come from this case's write and not from an earlier one.
        p.infiniteHoldLeft = 1.0;
        p.infiniteHoldRight = 1.0;
        p.setParameter (1, c.value);
        EXPECT_EQ (p.getParameter (1), c.value);
        EXPECT_EQ (p.holdMode, c.mode);
        EXPECT_EQ (p.getParameterText (1), c.text);
        EXPECT_EQ (p.infiniteHoldLeft, -0.05);
        EXPECT_EQ (p.infiniteHoldRight, -0.05);
    }
}

TEST_F (HostTest, NonFiniteParameterValuesAreRefused)
{
    // These are known finite values plus a hold side value that an accepted hold write would
    // reset, so the checks also show that a refused write skips that reset.
    p.setParameter (0, 1.0f);
    p.setParameter (1, 0.5f);
    p.infiniteHoldLeft = 0.8;

    for (float bad : { nan, inf, -inf })
    {
        p.setParameter (0, bad);
        p.setParameter (1, bad);
    }

    EXPECT_EQ (p.getParameter (0), 1.0f);
    EXPECT_EQ (p.getParameter (1), 0.5f);
    EXPECT_EQ (p.getParameterText (1), "Infinity");
    EXPECT_EQ (p.infiniteHoldLeft, 0.8);
}

// Records, in arrival order, the index and value of each parameter change the processor reports to
// its listeners.
struct RecordingListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::pair<int, float>> changes;
};

TEST_F (HostTest, ChangesFromTheEditorReachTheHost)
{
    RecordingListener host;
    p.addListener (&host);
    // Hold is written first and LR/MS second, so the expected list also checks the order in which
    // the host is told.
    p.setParameterNotifyingHost (1, 1.0f);
    p.setParameterNotifyingHost (0, 1.0f);
    p.removeListener (&host);

    EXPECT_EQ (p.getParameterText (1), "On");
    EXPECT_EQ (p.getParameter (0), 1.0f);
    EXPECT_EQ (host.changes, (std::vector<std::pair<int, float>> { { 1, 1.0f }, { 0, 1.0f } }));
}

// --- state chunk -----------------------------------------------------------------------------

TEST_F (HostTest, StateChunkFraming)
{
    // Hold 0.5 and LR/MS 1 come out as "0.5" and "1.0", in the attribute order hold then LRMS,
    // after the XML declaration and one space.
    p.setParameter (1, 0.5f);
    p.setParameter (0, 1.0f);
    const auto block = state (p);
    const auto* bytes = static_cast<const char*> (block.getData());

    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VELDARLOsettings hold=\"0.5\" LRMS=\"1.0\"/>";
    // The chunk is eight header bytes, then the text, then one trailing zero.
    ASSERT_EQ (block.getSize(), 8 + xml.size() + 1);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) xml.size());
    EXPECT_EQ (std::string (bytes + 8, xml.size()), xml);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST_F (HostTest, StateRoundTripRestoresBothParametersAndTheHoldMode)
{
    // The cases include values outside 0 to 1 and a very small one, showing that the text form
    // brings back each float exactly and unclamped.
    const std::pair<float, float> cases[] { { 0.5f, 1.0f }, { 1.0f, 0.0f }, { 0.3f, 0.7f }, { 1.25f, -2.0f }, { 0.1f, 1.0e-7f } };

    for (const auto& [hold, lrms] : cases)
    {
        VeldArloAudioProcessor source;
        source.setParameter (1, hold);
        source.setParameter (0, lrms);

        VeldArloAudioProcessor target;
        // This is set away from -0.05 so the check below shows that restoring hold resets the hold
        // side as a parameter write does.
        target.infiniteHoldRight = 2.0;
        restore (target, state (source));
        EXPECT_EQ (target.getParameter (1), hold);
        EXPECT_EQ (target.getParameter (0), lrms);
        EXPECT_EQ (target.holdMode, source.holdMode); // applied as a host change would be
        EXPECT_EQ (target.getParameterText (1), source.getParameterText (1));
        EXPECT_EQ (target.infiniteHoldRight, -0.05);
    }
}

TEST_F (HostTest, StateChunksThatAreNotOursChangeNothing)
{
    p.setParameter (1, 1.0f);
    p.setParameter (0, 1.0f);
    const auto good = state (p);
    const auto* goodBytes = static_cast<const char*> (good.getData());

    std::vector<juce::MemoryBlock> bad {
        juce::MemoryBlock ("garbage bytes that are no chunk at all", 38),
        juce::MemoryBlock (goodBytes, 8),                           // header only
        juce::MemoryBlock (goodBytes, 30),                          // cut inside the XML header
        chunk ("<OTHERsettings hold=\"0.0\" LRMS=\"0.0\"/>"),          // another product's tag
        chunk ("<VELDARLOsettings hold=\"0.0\" LRMS=\"0.0"),           // cut inside a value
        chunk ("not xml <<<"),
        chunk (""),
    };
    auto wrongMagic = chunk ("<VELDARLOsettings hold=\"0.0\" LRMS=\"0.0\"/>");
    // Only the first magic byte is corrupted; the length and the text stay valid.
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    bad.push_back (wrongMagic);
    auto hugeLength = chunk ("<VELDARLOsettings hold=\"0.0\" LRMS=\"0.0\"/>");
    static_cast<unsigned char*> (hugeLength.getData())[7] = 0xff; // negative as a signed length
    bad.push_back (hugeLength);

    // Every one of these is ignored, so both parameters stay at the 1.0 set above; the block's
    // text is printed on failure.
    for (const auto& block : bad)
    {
        restore (p, block);
        EXPECT_EQ (p.getParameter (1), 1.0f) << block.toString();
        EXPECT_EQ (p.getParameter (0), 1.0f) << block.toString();
    }

    // A null pointer with a nonzero size, a zero size and a negative size are all ignored.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (goodBytes, 0);
    p.setStateInformation (goodBytes, -5);
    EXPECT_EQ (p.getParameter (1), 1.0f);
}

TEST_F (HostTest, TruncatedChunkChangesNothing)
{
    VeldArloAudioProcessor source;
    source.setParameter (1, 0.75f);
    source.setParameter (0, 0.3f);
    const auto good = state (source);

    // Cut at every length: anything shorter than the text length in its header is ignored (the
    // framework's parser would turn a cut after hold=" into a hold of 0); the terminating zero
    // byte may be missing.
    for (size_t length = 0; length <= good.getSize(); ++length)
    {
        VeldArloAudioProcessor target;
        target.setParameter (1, 0.25f);
        target.setParameter (0, 1.0f);
        target.setStateInformation (good.getData(), (int) length);
        // Only the full chunk, or the full chunk without its trailing zero, is whole. For a
        // 90-byte chunk, lengths 89 and 90 restore and 88 does not.
        const bool whole = length >= good.getSize() - 1;
        EXPECT_EQ (target.getParameter (1), whole ? 0.75f : 0.25f) << length;
        EXPECT_EQ (target.getParameter (0), whole ? 0.3f : 1.0f) << length;
    }
}

TEST_F (HostTest, StateAttributesAreMatchedIgnoringCaseAndMissingOnesKeepTheirValue)
{
    p.setParameter (1, 1.0f);
    p.setParameter (0, 1.0f);

    // This chunk has a lower-case tag and LRMS only, so LR/MS becomes 0 while hold keeps 1.
    restore (p, chunk ("<veldarlosettings LRMS=\"0.0\"/>"));
    EXPECT_EQ (p.getParameter (0), 0.0f);
    EXPECT_EQ (p.getParameter (1), 1.0f);

    restore (p, chunk ("<VELDARLOSETTINGS HOLD=\"0.5\" lrms=\"1\"/>"));
    EXPECT_EQ (p.getParameter (1), 0.5f);
    EXPECT_EQ (p.getParameter (0), 1.0f);
    EXPECT_EQ (p.getParameterText (1), "Infinity");

    // Attributes on a child element are not read, so hold stays at 0.5.
    restore (p, chunk ("<VELDARLOsettings><child hold=\"0.0\"/></VELDARLOsettings>"));
    EXPECT_EQ (p.getParameter (1), 0.5f);
}

TEST_F (HostTest, StateValuesThatAreNoFloatAreIgnored)
{
    p.setParameter (1, 0.5f);
    p.setParameter (0, 1.0f);

    // LR/MS 2.5 lies outside 0 to 1 yet is restored, so the restore does not clamp. A hold of abc
    // is ignored on its own, without stopping the LRMS value in the same chunk.
    const struct { const char* xml; float hold, lrms; } cases[] {
        { "<VELDARLOsettings hold=\"nan\" LRMS=\"inf\"/>", 0.5f, 1.0f },
        { "<VELDARLOsettings hold=\"1e300\" LRMS=\"-1e300\"/>", 0.5f, 1.0f },
        { "<VELDARLOsettings hold=\"abc\" LRMS=\"2.5\"/>", 0.5f, 2.5f }, // not a number keeps its value
    };

    for (const auto& c : cases)
    {
        restore (p, chunk (c.xml));
        EXPECT_EQ (p.getParameter (1), c.hold) << c.xml;
        EXPECT_EQ (p.getParameter (0), c.lrms) << c.xml;
    }
}
} // namespace

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

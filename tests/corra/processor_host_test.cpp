// What a host sees of the stereo PPM processor: its fixed answers, the two parameters in this
// product's order, and the state chunk it saves and restores.
#include "CorraHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace veld::corra;
using namespace veld::corra::test;

class HostTest : public ::testing::Test
{
protected:
    void SetUp() override { freshProcess(); }

    VeldCorraAudioProcessor p;
};

// Wraps XML text in the binary form copyXmlToBinary writes, as a host would store it.
juce::MemoryBlock chunkOf (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    return block;
}

void restore (VeldCorraAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

TEST_F (HostTest, FixedAnswersAndTheProductsLayouts)
{
    EXPECT_EQ (p.getName(), "Veld Corra");
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_TRUE (p.isInputChannelStereoPair (0) && p.isOutputChannelStereoPair (1));
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi() || p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");

    // Accepted: one or two inputs with as many or more outputs, up to two. A missing input, fewer
    // outputs than inputs, or four outputs are refused.
    const struct { int ins, outs; bool accepted; } layouts[] {
        { 2, 2, true }, { 1, 1, true }, { 1, 2, true }, { 2, 1, false }, { 0, 2, false }, { 2, 4, false },
    };
    for (const auto& l : layouts)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (l.ins));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (l.outs));
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), l.accepted) << l.ins << "/" << l.outs;
    }
}

TEST_F (HostTest, ParametersHoldThenChannelModeWithTheirTexts)
{
    EXPECT_EQ (p.getNumParameters(), 2);
    EXPECT_EQ (p.getParameterName (0), "Hold");
    EXPECT_EQ (p.getParameterName (1), " LR/MS ");
    // An index past the two parameters reads as an empty name and text and a value of 0.
    EXPECT_EQ (p.getParameterName (2), "");
    EXPECT_EQ (p.getParameterText (2), "");
    EXPECT_EQ (p.getParameter (2), 0.0f);

    struct Case { int index; float value; const char* text; };
    // Values are stored as given, even 1.3 and 1e30. Hold text is "Infinity" at 0.5, "On" at 1 and
    // "Off" for the other values tried. Channel mode switches from LR to MS at 0.5.
    const Case cases[] {
        { 0, 0.0f, "Off" }, { 0, 0.5f, "Infinity" }, { 0, 1.0f, "On" }, { 0, 1.3f, "Off" },
        { 1, 0.0f, " LR " }, { 1, 0.4999f, " LR " }, { 1, 0.5f, " MS " }, { 1, 1.0f, " MS " }, { 1, 1e30f, " MS " },
    };
    for (const auto& c : cases)
    {
        p.setParameter (c.index, c.value);
        EXPECT_EQ (p.getParameter (c.index), c.value);
        EXPECT_EQ (p.getParameterText (c.index), c.text) << c.index << " " << c.value;
    }

    // Parameter 0 still holds the 1.3 left by the last hold case.
    p.setParameter (5, 1.0f); // ignored
    EXPECT_EQ (p.getParameter (0), 1.3f);
}

TEST_F (HostTest, StateRoundTripRestoresBothParametersWithTheirModes)
{
    p.setParameter (0, 0.5f);
    p.setParameter (1, 1.0f);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    ASSERT_GT (saved.getSize(), 8u);
    // Checks the header copyXmlToBinary puts in front of the XML, then the exact attributes
    // written, with LRMS as "1.0".
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (saved.getData()), 0x21324356u);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<VELDCORRAsettings hold=\"0.5\" LRMS=\"1.0\"/>");

    // A reloaded project: the hold mode follows the restored value at once.
    VeldCorraAudioProcessor reloaded;
    restore (reloaded, saved);
    EXPECT_EQ (reloaded.getParameter (0), 0.5f);
    EXPECT_EQ (reloaded.getParameterText (0), "Infinity");
    EXPECT_EQ (reloaded.getParameterText (1), " MS ");
}

TEST_F (HostTest, ChunksThatAreNotWhollyOursChangeOnlyWhatTheyCompletelyHold)
{
    struct Case { const char* what; juce::MemoryBlock chunk; float hold, lrms; };
    auto truncated = chunkOf ("<VELDCORRAsettings hold=\"0.5\" LRMS=\"0.0\"/>");
    // Cutting 12 bytes off the end leaves an incomplete chunk.
    truncated.setSize (truncated.getSize() - 12);
    juce::MemoryBlock garbage ("this is no chunk of ours at all", 31);

    // Tag and attribute names match without regard to case. Each attribute is applied on its own:
    // a missing, non-numeric or non-finite hold leaves the hold unchanged while a valid LRMS still
    // applies. A foreign tag, truncated bytes, garbage or an empty block change nothing.
    const Case cases[] {
        { "lower-case tag", chunkOf ("<veldcorrasettings HOLD=\"0.5\" lrms=\"0.0\"/>"), 0.5f, 0.0f },
        { "LRMS alone", chunkOf ("<VELDCORRAsettings LRMS=\"0.0\"/>"), 1.0f, 0.0f },
        { "no number", chunkOf ("<VELDCORRAsettings hold=\"abc\" LRMS=\"0\"/>"), 1.0f, 0.0f },
        { "not finite", chunkOf ("<VELDCORRAsettings hold=\"1e999\" LRMS=\"0\"/>"), 1.0f, 0.0f },
        { "another product", chunkOf ("<VELDARLOsettings hold=\"0\" LRMS=\"0\"/>"), 1.0f, 1.0f },
        { "truncated", truncated, 1.0f, 1.0f },
        { "garbage", garbage, 1.0f, 1.0f },
        { "empty", juce::MemoryBlock(), 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        // Both parameters are reset to 1 before each case, so a value left unchanged reads as 1.
        p.setParameter (0, 1.0f);
        p.setParameter (1, 1.0f);
        restore (p, c.chunk);
        EXPECT_EQ (p.getParameter (0), c.hold) << c.what;
        EXPECT_EQ (p.getParameter (1), c.lrms) << c.what;
    }
}

TEST_F (HostTest, ChangesFromTheEditorReachTheHost)
{
    // Records each parameter change announced to listeners, in order.
    struct Log : juce::AudioProcessorListener
    {
        std::vector<std::pair<int, float>> changes;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.emplace_back (index, value);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } log;

    p.addListener (&log);
    // The call used is deprecated, so its warning is silenced around it alone.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    p.setParameterNotifyingHost (0, 1.0f);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    p.removeListener (&log);

    // Exactly one announcement reaches the listener, and the stored value changes as well.
    EXPECT_EQ (log.changes, (std::vector<std::pair<int, float>> { { 0, 1.0f } }));
    EXPECT_EQ (p.getParameterText (0), "On");
}
} // namespace

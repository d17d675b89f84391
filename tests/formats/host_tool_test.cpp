// The host tool on the built plug-in files: what it prints, audio through both formats, state
// moved between formats, and its answers for missing, foreign and broken files.

#include "HostTool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
using veld::test::host;
using veld::test::Run;

// Fixture giving each test its own "host-tool" folder under the test config home, for the files a
// test writes or breaks on purpose.
class HostTool : public ::testing::Test
{
protected:
    void SetUp() override { folder = veld::test::configHome().getChildFile ("host-tool"); folder.createDirectory(); }
    // Deleting the folder after each test keeps tone.wav, arlo.state and the broken copies from
    // being seen by a later test.
    void TearDown() override { folder.deleteRecursively(); }

    // Only builds a path inside the folder and does not check that the file exists, which the
    // "missing.so" and "missing.state" cases rely on.
    juce::String file (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    // Both paths are the Veld Arlo builds, so the expected unique id 'Vlda', the two parameters
    // and the VELDARLOsettings tag below hold only for that product.
    const juce::String vst2 = VELD_ARLO_VST2_FILE;
    const juce::String aax = VELD_ARLO_AAX_FILE;
    juce::File folder;
};

TEST_F (HostTool, InfoShowsWhatTheHostSeesInBothFormats)
{
    // Each expected line is checked as a substring of the whole output, so neither the order of
    // lines nor any extra lines the tool prints affect the result.
    const auto v = host ({ "info", vst2 });
    EXPECT_EQ (v.exitCode, 0u) << v.output;
    for (const char* line : { "format: VST2", "name: Veld Arlo", "product: Veld Arlo", "vendor: veld-works.example",
                              "vendor version: 202", "effect version: 202", "unique id: 'Vlda' (0x566C6461)",
                              "VST version: 2400", "category: 1", "inputs: 2", "outputs: 2", "programs: 0",
                              "parameters: 2", "latency: 0", "tail: 0", "bypass 1", "host parameters: 2",
                              "<VELDARLOsettings hold=\"0.0\" LRMS=\"0.0\"/>" })
        EXPECT_TRUE (v.output.contains (line)) << line << "\n" << v.output;

    // Components are listed in the product's configuration order ('jcaa' 2/2, 'jcab' 1/2, 'jcac'
    // 1/1), and parameter 2 is the Master Bypass that comes after Arlo's two own parameters.
    const auto a = host ({ "info", aax });
    EXPECT_EQ (a.exitCode, 0u) << a.output;
    for (const char* line : { "format: AAX stand-in", "name: Veld Arlo", "effect identifier: example.veld-works.plugins.veldarlo",
                              "manufacturer: Veldworks", "package version: 0x20002 (2.0.2)", "category: 0",
                              "component 'jcaa': 2 in / 2 out (stereo/stereo), manufacturer 'Veld', product 'Vlda', bypass allowed",
                              "component 'jcab': 1 in / 2 out (mono/stereo)", "component 'jcac': 1 in / 1 out (mono/mono)",
                              "parameter 0: id \"0\" name \" LR/MS \" value 0.000 text \"0.000\" (continuous, automatable)",
                              "parameter 2: id \"MasterBypassID\" name \"Master Bypass\"" })
        EXPECT_TRUE (a.output.contains (line)) << line << "\n" << a.output;
}

TEST_F (HostTool, AudioPassesThroughBothFormatsInEveryConfiguration)
{
    // Two formats times three layouts times bypass off and on makes twelve runs, each in blocks of
    // 300 frames.
    for (const auto& plugin : { vst2, aax })
        for (const char* channels : { "2:2", "1:2", "1:1" })
            for (const bool bypass : { false, true })
            {
                juce::StringArray args { "play", plugin, "--channels", channels, "--seconds", "0.2", "--block", "300" };
                if (bypass)
                    args.add ("--bypass");
                const auto r = host (args);
                EXPECT_EQ (r.exitCode, 0u) << r.output;
                EXPECT_TRUE (r.output.contains ("passes through: yes")) << args.joinIntoString (" ") << "\n" << r.output;
            }

    // One input and two outputs: the plug-in copies the input to the second output.
    const auto mono = host ({ "play", aax, "--channels", "1:2", "--seconds", "0.1" });
    // The second output must equal the single input bit for bit, not merely match its peak level.
    EXPECT_TRUE (mono.output.contains ("output 2 peak: -12.00 dBFS, equals input 1 bit for bit")) << mono.output;
}

TEST_F (HostTool, PlaysAWavFileItWrote)
{
    // A 440 Hz tone at -6 dBFS is written through the VST2 file, then read back and played through
    // the AAX file, so the input peak checks that the WAV round trip kept the level.
    const auto written = host ({ "play", vst2, "--tone", "440", "--level", "-6", "--seconds", "0.25", "--out", file ("tone.wav") });
    ASSERT_EQ (written.exitCode, 0u) << written.output;

    const auto played = host ({ "play", aax, "--wav", file ("tone.wav") });
    EXPECT_EQ (played.exitCode, 0u) << played.output;
    EXPECT_TRUE (played.output.contains ("input 1 peak: -6.00 dBFS")) << played.output;
    EXPECT_TRUE (played.output.contains ("passes through: yes")) << played.output;
}

TEST_F (HostTool, StateMovesBetweenInstancesAndFormats)
{
    // For Arlo, index 0 is " LR/MS " and index 1 is Hold, so "0=1" and "1=0.5" appear in the chunk
    // as LRMS="1.0" and hold="0.5".
    const auto saved = host ({ "state", vst2, "--set", "0=1", "--set", "1=0.5", "--save-state", file ("arlo.state") });
    ASSERT_EQ (saved.exitCode, 0u) << saved.output;
    EXPECT_TRUE (saved.output.contains ("<VELDARLOsettings hold=\"0.5\" LRMS=\"1.0\"/>")) << saved.output;

    // A state saved by the VST2 file is loaded into a fresh instance of each format; parameter 0
    // has to read 1.000 and the chunk has to come back unchanged.
    for (const auto& plugin : { vst2, aax })
    {
        const auto restored = host ({ "state", plugin, "--load-state", file ("arlo.state") });
        EXPECT_EQ (restored.exitCode, 0u) << restored.output;
        EXPECT_TRUE (restored.output.contains ("parameter 0: id \"0\"")) << restored.output;
        EXPECT_TRUE (restored.output.contains ("value 1.000")) << restored.output;
        EXPECT_TRUE (restored.output.contains ("<VELDARLOsettings hold=\"0.5\" LRMS=\"1.0\"/>")) << restored.output;
    }
}

TEST_F (HostTool, ClearAnswersForBadFilesAndRequests)
{
    // Four broken inputs: text under a plug-in name, each format's file under the other's
    // extension, and a cut-off copy.
    folder.getChildFile ("notes.so").replaceWithText ("not a plug-in");
    juce::File (vst2).copyFileTo (folder.getChildFile ("renamed.aaxplugin"));
    juce::File (aax).copyFileTo (folder.getChildFile ("renamed.so"));
    {
        juce::MemoryBlock head;
        juce::File (vst2).loadFileAsData (head);
        // Integer division keeps the first third of the VST2 file, so the truncated copy starts
        // like a real plug-in but ends early.
        head.setSize (head.getSize() / 3);
        folder.getChildFile ("truncated.so").replaceWithData (head.getData(), head.getSize());
    }

    // The table uses exit code 2 for files that cannot be loaded, 3 for requests the plug-in or
    // its input refuses (index 7 is past Arlo's two parameters), and 1 for command-line misuse
    // such as the out-of-range value in "1=2".
    struct Case { juce::StringArray args; juce::uint32 exitCode; const char* message; };
    const Case cases[] = {
        { { "info", file ("missing.so") }, 2, "no such file" },
        { { "info", file ("notes.so") }, 2, "not a plug-in file" },
        { { "info", file ("renamed.aaxplugin") }, 2, "is not an AAX stand-in plug-in" },
        { { "info", file ("renamed.so") }, 2, "is not a VST2 plug-in" },
        { { "info", file ("truncated.so") }, 2, "is broken" },
        { { "info", folder.getFullPathName() }, 2, "is a folder" },
        { { "play", vst2, "--channels", "2:1" }, 3, "refuses 2 inputs and 1 outputs" },
        { { "play", aax, "--channels", "2:1" }, 3, "refuses 2 inputs and 1 outputs" },
        { { "state", aax, "--load-state", file ("missing.state") }, 3, "cannot read the state file" },
        { { "play", vst2, "--wav", file ("notes.so") }, 3, "cannot read the WAV file" },
        { { "info", vst2, "--set", "7=0.5" }, 3, "no parameter 7" },
        { { "info", vst2, "--set", "1=2" }, 1, "--set wants" },
        { { "info", vst2, "--frobnicate", "1" }, 1, "bad option" },
        { { "dance", vst2 }, 1, "unknown command" },
        { { "info" }, 1, "a command and a plug-in file are needed" },
    };

    for (const auto& c : cases)
    {
        const auto r = host (c.args);
        EXPECT_EQ (r.exitCode, c.exitCode) << c.args.joinIntoString (" ") << "\n" << r.output;
        EXPECT_TRUE (r.output.contains (c.message)) << c.args.joinIntoString (" ") << "\n" << r.output;
    }
}
} // namespace

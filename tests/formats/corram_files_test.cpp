// The built "Veld CorraM_x64.so" and "Veld CorraM_x64.aaxplugin" as hosts meet them through the
// host tool and at the dispatcher: the mono PPM column of the descriptions with its one parameter
// and chunk, audio in every configuration and bypassed, host automation read back, and a project
// reloaded in either format. (The family test checks ids, versions, symbols and configurations
// of all eight files in one table.)

#include "HostTool.h"
#include "PluginFiles.h"
#include "formats/PluginDescription.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
using namespace veld::test;

const juce::String vst2 = VELD_CORRAM_VST2_FILE;
const juce::String aax = VELD_CORRAM_AAX_FILE;

TEST (CorraMFiles, HostsSeeTheMonoPpmDescription)
{
    struct Case { juce::String file; std::vector<const char*> lines; };
    const Case cases[] = {
        { vst2, { "format: VST2", "name: Veld CorraM", "product: Veld CorraM", "vendor: veld-works.example",
                  "vendor version: 202", "effect version: 202", "unique id: 'VldC' (0x566C6443)",
                  "flags: 561 (editor, replacing, program chunks, no sound in stop)", "inputs: 2", "outputs: 2",
                  "programs: 0", "parameters: 1", "latency: 0", "tail: 0", "bypass 1", "sendVstMidiEvent -1",
                  "host parameters: 1", "parameter 0: id \"0\" name \"Hold\" value 0.000 text \"Off\"",
                  "<VELDCORRAMsettings hold=\"0.0\"/>" } },
        { aax, { "format: AAX stand-in", "name: Veld CorraM", "description: Veld CorraM",
                 "effect identifier: example.veld-works.plugins.veldcorram", "manufacturer: Veldworks",
                 "package names: Veld CorraM, Veld CorraM", "package version: 0x20002 (2.0.2)", "category: 0",
                 "component 'jcab': 1 in / 1 out (mono/mono), manufacturer 'Veld', product 'VldC', bypass allowed",
                 "component 'jcac': 1 in / 2 out (mono/stereo), manufacturer 'Veld', product 'VldC', bypass allowed",
                 "host parameters: 2",
                 "parameter 0: id \"0\" name \"Hold\" value 0.000 text \"0.000\" (continuous, automatable)",
                 "parameter 1: id \"MasterBypassID\" name \"Master Bypass\" value 0.000 text \"Off\" (automatable, bypass)",
                 "<VELDCORRAMsettings hold=\"0.0\"/>" } },
    };

    for (const auto& c : cases)
    {
        const auto r = host ({ "info", c.file });
        ASSERT_EQ (r.exitCode, 0u) << r.output;
        for (const auto* line : c.lines)
            EXPECT_TRUE (r.output.contains (line)) << line << "\n" << r.output;
        EXPECT_FALSE (r.output.contains ("parameter 1: id \"1\"")) << r.output;
    }
}

// Audio passes in every configuration of the product, plain and bypassed; one input feeds both
// outputs when metered; a configuration outside the list is refused.
TEST (CorraMFiles, AudioInEveryConfigurationAlsoBypassed)
{
    struct Case { const char* channels; bool bypass; bool accepted; };
    const Case cases[] = { { "2:2", false, true }, { "1:1", false, true }, { "1:2", false, true },
                           { "2:2", true, true },  { "1:2", true, true },  { "2:1", false, false }, { "1:3", false, false } };
    for (const auto& plugin : { vst2, aax })
        for (const auto& c : cases)
        {
            juce::StringArray args { "play", plugin, "--channels", c.channels, "--seconds", "0.2", "--block", "300" };
            if (c.bypass)
                args.add ("--bypass");
            const auto r = host (args);
            SCOPED_TRACE (plugin + " " + c.channels + (c.bypass ? " bypassed" : ""));
            EXPECT_EQ (r.exitCode, c.accepted ? 0u : 3u) << r.output;
            EXPECT_EQ (r.output.contains ("passes through: yes"), c.accepted) << r.output;
            // Bypassed, the framework leaves the buffers as they came: no copy to the second output.
            if (c.accepted && ! c.bypass && juce::String (c.channels) == "1:2")
                EXPECT_TRUE (r.output.contains ("output 2 peak: -12.00 dBFS, equals input 1 bit for bit")) << r.output;
        }
}

TEST (CorraMFiles, HostAutomationReadsBackAndAReloadedProjectKeepsInfinity)
{
    Vst2Instance e (VELD_CORRAM_VST2_FILE);
    ASSERT_TRUE (e.isOpen());
    EXPECT_EQ (e.text (veld::vst2::op::getParamName, 0, 16), "Hold");
    EXPECT_EQ (e.text (veld::vst2::op::getParamName, 1, 16), "");

    struct Case { float value; const char* text; };
    for (const auto& c : { Case { 1.0f, "On" }, Case { 0.2f, "Off" }, Case { 0.3f, "Infinity" }, Case { 0.5f, "Infinity" } })
    {
        e.setParameter (0, c.value);
        EXPECT_EQ (e.getParameter (0), c.value);
        EXPECT_EQ (e.text (veld::vst2::op::getParamDisplay, 0, 24), c.text) << c.value;
    }

    // The project saved with hold Infinity, reopened in a new instance of either format.
    const auto saved = e.chunk();
    ASSERT_NE (std::string (saved.begin(), saved.end()).find ("<VELDCORRAMsettings hold=\"0.5\"/>"), std::string::npos);
    Vst2Instance reloaded (VELD_CORRAM_VST2_FILE);
    reloaded.setChunk (saved);
    EXPECT_EQ (reloaded.getParameter (0), 0.5f);
    EXPECT_EQ (reloaded.text (veld::vst2::op::getParamDisplay, 0, 24), "Infinity");
    reloaded.setChunk (std::vector<char> (40, 'x'));
    EXPECT_EQ (reloaded.getParameter (0), 0.5f);

    auto instance = aaxInstance (VELD_CORRAM_AAX_FILE, veld::formats::fourCharCode ("jcab"));
    ASSERT_NE (instance, nullptr);
    auto chunk = saved;
    ASSERT_EQ (instance->api().setChunk (instance->get(), chunk.data(), (std::int32_t) chunk.size()), VELD_AAX_OK);
    double value = 0.0;
    instance->api().getParameterValue (instance->get(), "0", &value);
    EXPECT_EQ (value, 0.5);
}
} // namespace

// The built "Veld ArloM_x64.so" and "Veld ArloM_x64.aaxplugin" as hosts meet them: the mono VU
// column of the plug-in descriptions (name, id, version, configurations, one parameter, the
// chunk), what each file exports, audio in every configuration, and state moved between formats.

#include "ExportedSymbols.h"
#include "HostTool.h"
#include "formats/AaxDescription.h"
#include "platform/AaxStandInLoader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>

namespace
{
using namespace veld::formats;

using veld::test::host;
using veld::test::Run;

const juce::String vst2 = VELD_ARLOM_VST2_FILE;
const juce::String aax = VELD_ARLOM_AAX_FILE;

// The symbol sets are compared whole, so any extra exported symbol fails as surely as a missing
// entry point; the file names must also carry the product name with the "_x64" suffix and the
// format's extension.
TEST (ArloMFiles, ExportOnlyTheirEntryPoints)
{
    EXPECT_EQ (veld::test::exportedSymbols (VELD_ARLOM_VST2_FILE), std::set<std::string> { "VSTPluginMain" });
    EXPECT_EQ (veld::test::exportedSymbols (VELD_ARLOM_AAX_FILE),
               (std::set<std::string> { "ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory",
                                        "ACFCanUnloadNow", "ACFStartup", "ACFShutdown", "ACFGetSDKVersion" }));
    EXPECT_EQ (juce::File (vst2).getFileName(), "Veld ArloM_x64.so");
    EXPECT_EQ (juce::File (aax).getFileName(), "Veld ArloM_x64.aaxplugin");
}

// Each case runs the host tool's "info" command on one built file and lists lines its report must
// contain: the VST2 report shows the dispatcher's answers, and the AAX report shows the
// registration with its three components and its parameters.
TEST (ArloMFiles, HostsSeeTheMonoVuDescription)
{
    struct Case { juce::String file; std::vector<const char*> lines; };
    const Case cases[] = {
        { vst2, { "format: VST2", "name: Veld ArloM", "product: Veld ArloM", "vendor: veld-works.example",
                  "vendor version: 202", "effect version: 202", "unique id: 'VldA' (0x566C6441)", "VST version: 2400",
                  "category: 1", "flags: 561 (editor, replacing, program chunks, no sound in stop)", "inputs: 2",
                  "outputs: 2", "programs: 0", "parameters: 1", "latency: 0", "tail: 0", "bypass 1",
                  "sendVstMidiEvent -1", "openCloseAnyThread -1", "host parameters: 1",
                  "parameter 0: id \"0\" name \"Hold\" value 0.000 text \"Off\"",
                  "<VELDARLOMsettings hold=\"0.0\"/>" } },
        { aax, { "format: AAX stand-in", "name: Veld ArloM", "description: Veld ArloM",
                 "effect identifier: example.veld-works.plugins.veldarlom", "manufacturer: Veldworks",
                 "package names: Veld ArloM, Veld ArloM", "package version: 0x20002 (2.0.2)", "category: 0",
                 "components: 3",
                 "component 'jcaa': 2 in / 2 out (stereo/stereo), manufacturer 'Veld', product 'VldA', bypass allowed",
                 "component 'jcab': 1 in / 1 out (mono/mono), manufacturer 'Veld', product 'VldA', bypass allowed",
                 "component 'jcac': 1 in / 2 out (mono/stereo), manufacturer 'Veld', product 'VldA', bypass allowed",
                 "host parameters: 2",
                 "parameter 0: id \"0\" name \"Hold\" value 0.000 text \"0.000\" (continuous, automatable)",
                 "parameter 1: id \"MasterBypassID\" name \"Master Bypass\" value 0.000 text \"Off\" (automatable, bypass)",
                 "<VELDARLOMsettings hold=\"0.0\"/>" } },
    };

    // Each expected line is searched for as a substring of the whole report, so their order and
    // anything printed between them do not matter.
    for (const auto& c : cases)
    {
        const auto r = host ({ "info", c.file });
        ASSERT_EQ (r.exitCode, 0u) << r.output;
        for (const auto* line : c.lines)
            EXPECT_TRUE (r.output.contains (line)) << line << "\n" << r.output;
        // The product has a single parameter, Hold, with id "0"; the AAX file adds only the master
        // bypass under its own id, so a parameter with id "1" would mean a second product
        // parameter was exposed.
        EXPECT_FALSE (r.output.contains ("parameter 1: id \"1\"")) << r.output;
    }
}

// The AAX registration is exactly what the shared description routine makes of the mono VU's
// description; the VST2 file refuses speaker arrangements outside its configurations.
TEST (ArloMFiles, RegistrationAndConfigurations)
{
    std::string error;
    auto module = veld::platform::AaxStandInModule::load (VELD_ARLOM_AAX_FILE, error);
    ASSERT_NE (module, nullptr) << error;
    // Both collections start zeroed, so padding and unused component slots compare equal under
    // memcmp; only structSize is set, because the description routine refuses a wrong size.
    VeldAaxCollection fromFile {}, expected {};
    fromFile.structSize = expected.structSize = sizeof (VeldAaxCollection);
    ASSERT_EQ (module->entryPoints().registerPlugin (&fromFile), VELD_AAX_OK);
    ASSERT_EQ (describeAaxCollection (arloMDescription(), &expected), VELD_AAX_OK);
    // The byte comparison requires the registration exported by the file to match the in-process
    // routine in every field, including component order, native ids and strings.
    EXPECT_EQ (std::memcmp (&fromFile, &expected, sizeof (expected)), 0);
    module.release(); // kept loaded, as a host keeps a plug-in module

    struct Case { const char* channels; bool accepted; };
    // The three accepted pairs are the description's configurations; 2:1 and 1:3 are outside that
    // list.
    const Case cases[] = { { "2:2", true }, { "1:1", true }, { "1:2", true }, { "2:1", false }, { "1:3", false } };
    for (const auto& plugin : { vst2, aax })
        for (const auto& c : cases)
        {
            const auto r = host ({ "play", plugin, "--channels", c.channels, "--seconds", "0.2", "--block", "300" });
            // The tool exits with 3 for a refused arrangement and 0 otherwise, and only an
            // accepted arrangement may report that audio passes through.
            EXPECT_EQ (r.exitCode, c.accepted ? 0u : 3u) << c.channels << "\n" << r.output;
            EXPECT_EQ (r.output.contains ("passes through: yes"), c.accepted) << c.channels << "\n" << r.output;
        }

    // One input and two outputs: the input is copied to the second output.
    const auto mono = host ({ "play", vst2, "--channels", "1:2", "--seconds", "0.1" });
    // The check is bit for bit, so any gain or processing applied to the copied channel makes it
    // fail.
    EXPECT_TRUE (mono.output.contains ("output 2 peak: -12.00 dBFS, equals input 1 bit for bit")) << mono.output;
}

TEST (ArloMFiles, TheHoldMovesBetweenFormatsInTheChunk)
{
    // The state files go in their own folder under the test configuration home, which is deleted
    // at the end.
    const auto folder = veld::test::configHome().getChildFile ("arlom-files");
    folder.createDirectory();
    const auto state = folder.getChildFile ("arlom.state").getFullPathName();

    // Hold is set to 1 through the AAX file and saved; the chunk's XML must already carry
    // hold="1.0".
    const auto saved = host ({ "state", aax, "--set", "0=1", "--save-state", state });
    ASSERT_EQ (saved.exitCode, 0u) << saved.output;
    EXPECT_TRUE (saved.output.contains ("<VELDARLOMsettings hold=\"1.0\"/>")) << saved.output;

    // The VST2 file reads the chunk the AAX file wrote, so both formats must write and read the
    // same chunk.
    const auto restored = host ({ "info", vst2, "--load-state", state });
    EXPECT_EQ (restored.exitCode, 0u) << restored.output;
    EXPECT_TRUE (restored.output.contains ("parameter 0: id \"0\" name \"Hold\" value 1.000 text \"On\"")) << restored.output;

    // Veld Arlo's chunk is not this product's: nothing changes.
    const auto arlo = host ({ "state", VELD_ARLO_VST2_FILE, "--set", "1=1", "--save-state",
                              folder.getChildFile ("arlo.state").getFullPathName() });
    // Here the other product's VST2 file saves a chunk whose root element differs from this
    // product's settings element.
    ASSERT_EQ (arlo.exitCode, 0u) << arlo.output;
    // Loading that chunk must leave Hold at its default 0 and "Off"; the exit code is not checked,
    // only that no value was taken over.
    const auto foreign = host ({ "info", vst2, "--load-state", folder.getChildFile ("arlo.state").getFullPathName() });
    EXPECT_TRUE (foreign.output.contains ("parameter 0: id \"0\" name \"Hold\" value 0.000 text \"Off\"")) << foreign.output;
    folder.deleteRecursively();
}
} // namespace

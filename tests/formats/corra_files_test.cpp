// The built "Veld Corra_x64.so" and "Veld Corra_x64.aaxplugin" as hosts see them: the product's
// description, parameters automated and reloaded, audio and bypass, state between the formats.

#include "ExportedSymbols.h"
#include "PluginFiles.h"
#include "formats/PluginDescription.h"

#include <gtest/gtest.h>

namespace
{
namespace vst2 = veld::vst2;
using namespace veld::test;
using veld::formats::fourCharCode;

// Plain character pointers are enough here, since the instance helpers and exportedSymbols take
// the path as given.
const char* const vst2File = VELD_CORRA_VST2_FILE;
const char* const aaxFile = VELD_CORRA_AAX_FILE;

TEST (CorraFiles, ExportOnlyTheirEntryPoints)
{
    EXPECT_EQ (exportedSymbols (vst2File), std::set<std::string> { "VSTPluginMain" });
    EXPECT_EQ (exportedSymbols (aaxFile),
               (std::set<std::string> { "ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory",
                                        "ACFCanUnloadNow", "ACFStartup", "ACFShutdown", "ACFGetSDKVersion" }));
    EXPECT_EQ (juce::File (vst2File).getFileName(), "Veld Corra_x64.so");
    EXPECT_EQ (juce::File (aaxFile).getFileName(), "Veld Corra_x64.aaxplugin");
}

TEST (CorraVst2File, DescriptorAndAnswersFollowTheDescription)
{
    // Vst2Instance loads the shared object itself; when it fails to open, dlerror gives the
    // loader's message.
    Vst2Instance e (vst2File);
    ASSERT_TRUE (e.isOpen()) << dlerror();
    // The fields are read straight from the effect structure the entry point returns; the inline
    // comment gives the code's character form.
    EXPECT_EQ (e->uniqueID, 0x566C6463); // 'Vldc'
    EXPECT_EQ (e->version, 202);
    EXPECT_EQ (e->numInputs, 2);
    EXPECT_EQ (e->numOutputs, 2);
    EXPECT_EQ (e->numPrograms, 0);
    EXPECT_EQ (e->numParams, 2);
    // The flags must equal exactly this set, so any additional flag fails the test as well as a
    // missing one.
    EXPECT_EQ (e->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsNoSoundInStop);
    EXPECT_EQ (e.text (vst2::op::getEffectName, 0, 64), "Veld Corra");
    EXPECT_EQ (e.text (vst2::op::getProductString, 0, 64), "Veld Corra");
    // The vendor string is taken from Family::webDomain, the value the description tests check is
    // a plain lower-case domain.
    EXPECT_EQ (e.text (vst2::op::getVendorString, 0, 64), veld::formats::Family::webDomain);
    EXPECT_EQ (e.dispatch (vst2::op::getVendorVersion), 202);
    EXPECT_EQ (e.dispatch (vst2::op::getVstVersion), 2400);
    EXPECT_EQ (e.dispatch (vst2::op::getPlugCategory), 1);
    EXPECT_EQ (e.dispatch (vst2::op::getTailSize), 0);

    // Each canDo key is paired with its expected answer: 1 for yes and -1 for no, while
    // "noSuchKey" checks that an unknown key gets 0.
    const std::pair<const char*, VstIntPtr> canDo[] {
        { "bypass", 1 }, { "receiveVstTimeInfo", 1 }, { "conformsToWindowRules", 1 }, { "openCloseAnyThread", -1 },
        { "receiveVstEvents", -1 }, { "receiveVstMidiEvent", -1 }, { "sendVstMidiEvent", -1 }, { "sendVstEvents", -1 },
        { "noSuchKey", 0 },
    };
    for (const auto& [key, answer] : canDo)
        EXPECT_EQ (e.dispatch (vst2::op::canDo, 0, 0, const_cast<char*> (key)), answer) << key;

    // 1/1 and 1/2 are configurations of the product wherever they stand in its list; 2/1 is none.
    const struct { int ins, outs; VstIntPtr accepted; } arrangements[] { { 1, 1, 1 }, { 2, 1, 0 }, { 1, 2, 1 }, { 2, 2, 1 } };
    for (const auto& a : arrangements)
        EXPECT_EQ (e.proposeArrangement (a.ins, a.outs), a.accepted) << a.ins << "/" << a.outs;
}

TEST (CorraVst2File, HostAutomationReadsBackAndAReloadedProjectKeepsInfinity)
{
    Vst2Instance e (vst2File);
    ASSERT_TRUE (e.isOpen());
    EXPECT_EQ (e.text (vst2::op::getParamName, 0, 16), "Hold");
    // The second name carries its surrounding spaces, and the comparison is exact, so trimming
    // would fail.
    EXPECT_EQ (e.text (vst2::op::getParamName, 1, 16), " LR/MS ");

    struct Case { int index; float value; const char* text; };
    // The cases run in order on one instance, each starting from the previous value: hold 0.5
    // shows "Infinity" between Off at 0 and On at 1, and the final MS follows LR to check that
    // switching back works.
    const Case cases[] { { 0, 0.0f, "Off" }, { 0, 1.0f, "On" }, { 0, 0.5f, "Infinity" },
                         { 1, 1.0f, " MS " }, { 1, 0.0f, " LR " }, { 1, 1.0f, " MS " } };
    for (const auto& c : cases)
    {
        e.setParameter (c.index, c.value);
        // getParameter must return exactly the float that was set, so no quantising is allowed on
        // the way back.
        EXPECT_EQ (e.getParameter (c.index), c.value);
        EXPECT_EQ (e.text (vst2::op::getParamDisplay, c.index, 24), c.text) << c.index << " " << c.value;
    }

    // The project saved with hold Infinity and mid/side, reopened in a new instance.
    const auto saved = e.chunk();
    // The chunk is searched as raw bytes for the settings XML, so anything around the XML in the
    // chunk does not matter; its values are those left by the last cases, hold 0.5 and mid/side.
    ASSERT_NE (std::string (saved.begin(), saved.end()).find ("<VELDCORRAsettings hold=\"0.5\" LRMS=\"1.0\"/>"), std::string::npos);
    Vst2Instance reloaded (vst2File);
    reloaded.setChunk (saved);
    EXPECT_EQ (reloaded.getParameter (0), 0.5f);
    EXPECT_EQ (reloaded.text (vst2::op::getParamDisplay, 0, 24), "Infinity");
    EXPECT_EQ (reloaded.text (vst2::op::getParamDisplay, 1, 24), " MS ");

    // Forty bytes of 'x' are no valid state: the instance must ignore them and keep hold at 0.5
    // rather than fall back to defaults.
    reloaded.setChunk (std::vector<char> (40, 'x'));
    EXPECT_EQ (reloaded.getParameter (0), 0.5f);
}

TEST (CorraVst2File, AudioPassesAlsoBypassedAndFromOneInput)
{
    struct Case { int ins, outs; bool bypassed; };
    // Cases cover stereo, stereo bypassed through the dispatcher, one input to two outputs, and
    // mono.
    for (const auto& c : { Case { 2, 2, false }, Case { 2, 2, true }, Case { 1, 2, false }, Case { 1, 1, false } })
    {
        Vst2Instance e (vst2File);
        // The arrangement is proposed before start, so processing runs with that channel layout.
        ASSERT_EQ (e.proposeArrangement (c.ins, c.outs), 1);
        if (c.bypassed)
            EXPECT_EQ (e.dispatch (vst2::op::setBypass, 0, 1), 1);
        e.start (44100.0, 512);
        for (int block = 0; block < 3; ++block)
        {
            // Two noise channels are made for every block, seeded with the block index so each
            // block differs; only the first c.ins are expected to reach the outputs.
            const auto in = noise (2, 512, (unsigned) block);
            const auto out = e.process (in, 2);
            // Output ch must equal input jmin(ch, ins - 1): with 1/2, output 1 gives jmin(1, 0) =
            // 0, so both outputs must equal input 0.
            for (int ch = 0; ch < c.outs; ++ch)
                EXPECT_EQ (out[(size_t) ch], in[(size_t) juce::jmin (ch, c.ins - 1)])
                    << c.ins << "/" << c.outs << (c.bypassed ? " bypassed" : "") << ", output " << ch;
        }
    }
}

TEST (CorraAaxFile, RegistrationDescribesTheProductsComponentsAndParameters)
{
    const auto* module = aaxModule (aaxFile);
    ASSERT_NE (module, nullptr);

    // Zeroed first so that unused fields stay empty; structSize must be set or the registration
    // refuses the collection.
    VeldAaxCollection c {};
    c.structSize = sizeof c;
    ASSERT_EQ (module->entryPoints().registerPlugin (&c), VELD_AAX_OK);
    EXPECT_STREQ (c.effect.name, "Veld Corra");
    EXPECT_STREQ (c.effectIdentifier, "example.veld-works.plugins.veldcorra");
    EXPECT_STREQ (c.manufacturerName, "Veldworks");
    EXPECT_EQ (c.packageVersion, 0x20002u);
    EXPECT_EQ (c.effect.category, 0);

    struct Component { const char* id; int ins, outs; };
    // Components follow the description's list; native ids are 'jcaa' plus the index, so 'jcab' is
    // 'jcaa' + 1 and 'jcac' is 'jcaa' + 2.
    const Component components[] { { "jcaa", 2, 2 }, { "jcab", 1, 1 }, { "jcac", 1, 2 } };
    ASSERT_EQ (c.effect.numComponents, 3);
    for (int i = 0; i < 3; ++i)
    {
        const auto& k = c.effect.components[i];
        EXPECT_EQ (k.nativeId, fourCharCode ("jcaa") + (std::uint32_t) i);
        EXPECT_EQ (veld::formats::fourCharText (k.nativeId), components[i].id);
        EXPECT_EQ (k.inputChannels, components[i].ins) << components[i].id;
        EXPECT_EQ (k.outputChannels, components[i].outs) << components[i].id;
        EXPECT_EQ (k.manufacturerId, fourCharCode ("Veld"));
        EXPECT_EQ (k.productId, fourCharCode ("Vldc"));
        EXPECT_EQ (k.bypassAllowed, 1);
    }

    auto instance = aaxInstance (aaxFile, fourCharCode ("jcaa"));
    ASSERT_NE (instance, nullptr);
    const auto& api = instance->api();
    // Three parameters: the product's two, then the master bypass in the last slot.
    ASSERT_EQ (api.getNumParameters (instance->get()), 3);
    const std::pair<const char*, const char*> parameters[] { { "0", "Hold" }, { "1", " LR/MS " }, { "MasterBypassID", "Master Bypass" } };
    for (int i = 0; i < 3; ++i)
    {
        VeldAaxParameterInfo info {};
        ASSERT_EQ (api.getParameterInfo (instance->get(), i, &info), VELD_AAX_OK);
        EXPECT_STREQ (info.id, parameters[i].first);
        EXPECT_STREQ (info.name, parameters[i].second);
    }
    char text[32] {};
    // The AAX text for Hold at 0.5 is a number with three decimals, not the "Infinity" the VST2
    // display gives.
    ASSERT_EQ (api.getParameterText (instance->get(), "0", 0.5, text, sizeof text), VELD_AAX_OK);
    EXPECT_STREQ (text, "0.500");
}

TEST (CorraAaxFile, AudioPassesForEveryComponentAndWhenBypassed)
{
    struct Case { std::uint32_t id; int ins, outs; bool bypassed; };
    // Bypass is tried only on the stereo component 'jcaa'.
    const Case cases[] { { fourCharCode ("jcaa"), 2, 2, false }, { fourCharCode ("jcab"), 1, 1, false },
                         { fourCharCode ("jcac"), 1, 2, false }, { fourCharCode ("jcaa"), 2, 2, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (veld::formats::fourCharText (c.id));
        auto instance = aaxInstance (aaxFile, c.id);
        ASSERT_NE (instance, nullptr);
        ASSERT_EQ (instance->api().initialise (instance->get(), 48000.0, 256), VELD_AAX_OK);
        if (c.bypassed)
            ASSERT_EQ (instance->api().setParameterValue (instance->get(), "MasterBypassID", 1.0), VELD_AAX_OK);
        // Block lengths are the prepared maximum, an empty block and a shorter one; the noise seed
        // is the length, so each block differs.
        for (const int n : { 256, 0, 100 })
        {
            const auto in = noise (c.ins, n, (unsigned) n);
            const auto out = render (*instance, in, c.outs);
            for (int ch = 0; ch < c.outs; ++ch)
                EXPECT_EQ (out[(size_t) ch], in[(size_t) juce::jmin (ch, c.ins - 1)]) << "output " << ch << ", n " << n;
        }
    }
}

TEST (CorraFiles, StateMovesFromTheVst2FileToTheAaxFile)
{
    Vst2Instance e (vst2File);
    e.setParameter (0, 0.5f);
    e.setParameter (1, 1.0f);
    auto chunk = e.chunk();

    // The chunk from the stereo VST2 instance is loaded into the mono-in, stereo-out component, so
    // the chunk may not depend on format or channel layout.
    auto instance = aaxInstance (aaxFile, fourCharCode ("jcac"));
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->api().setChunk (instance->get(), chunk.data(), (std::int32_t) chunk.size()), VELD_AAX_OK);
    // The return codes are not checked; value is reused, so a failed second read would leave 0.5
    // and fail the comparison with 1.0.
    double value = 0.0;
    instance->api().getParameterValue (instance->get(), "0", &value);
    EXPECT_EQ (value, 0.5);
    instance->api().getParameterValue (instance->get(), "1", &value);
    EXPECT_EQ (value, 1.0);
}

} // namespace

// The built "Veld Arlo_x64.aaxplugin" loaded through our AAX stand-in loader, as the host tool
// loads it: registration, instances, parameters, bypass, audio and state.

#include "ExportedSymbols.h"
#include "arlo/VeldArloAudioProcessor.h"
#include "formats/AaxDescription.h"
#include "platform/AaxStandInLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace veld::formats;
using veld::platform::AaxStandInInstance;
using veld::platform::AaxStandInModule;

// Loaded once for the whole test program and never unloaded, as a host keeps a plug-in module.
const AaxStandInModule& module()
{
    // The lambda runs only on the first call; release() hands the module to a static pointer that
    // is never deleted, so every later test in the program sees the same loaded module. EXPECT_NE
    // is used rather than ASSERT_NE because gtest's ASSERT macros can only be used in functions
    // returning void.
    static AaxStandInModule* loaded = [] {
        std::string error;
        auto m = AaxStandInModule::load (VELD_ARLO_AAX_FILE, error);
        EXPECT_NE (m, nullptr) << error;
        return m.release();
    }();
    return *loaded;
}

// Asks the module's class-factory entry point for the component with code nativeId and returns the
// factory it hands back; any status other than VELD_AAX_OK is recorded as a failure of the calling
// test.
const VeldAaxFactory& factory (std::uint32_t nativeId)
{
    const VeldAaxFactory* f = nullptr;
    EXPECT_EQ (module().entryPoints().getClassFactory (nativeId, &f), VELD_AAX_OK);
    return *f;
}

// Uniform samples in [-1, 1) from one Mersenne Twister seeded with seed, so the same seed gives
// the same block. Channels are filled one after another from the same generator, so they differ
// from each other.
std::vector<std::vector<float>> noise (int channels, int n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    std::vector<std::vector<float>> data ((std::size_t) channels, std::vector<float> ((std::size_t) n));
    for (auto& c : data)
        for (auto& s : c)
            s = d (random);
    return data;
}

// Renders one block with separate input and output buffers; returns the outputs.
std::vector<std::vector<float>> render (AaxStandInInstance& instance, const std::vector<std::vector<float>>& in, int outs)
{
    // The block length comes from the first input channel, and every input channel is expected to
    // be that long. Outputs start at 7.0f, a value the noise never produces, so any output the
    // plug-in leaves unwritten cannot match the input.
    const auto n = in.empty() ? 0 : (int) in[0].size();
    std::vector<std::vector<float>> out ((std::size_t) outs, std::vector<float> ((std::size_t) n, 7.0f));
    std::vector<const float*> inPtrs;
    std::vector<float*> outPtrs;
    // The pointer arrays are taken only after out has its final size, so no vector reallocates
    // behind these pointers.
    for (auto& c : in) inPtrs.push_back (c.data());
    for (auto& c : out) outPtrs.push_back (c.data());
    instance.api().render (instance.get(), inPtrs.data(), outPtrs.data(), n);
    return out;
}

TEST (AaxStandInFile, ExportsExactlyTheEntryPoints)
{
    // nm's failures come back as a one-element marker set, so a failed run fails this comparison
    // just as an extra or missing export does.
    EXPECT_EQ (veld::test::exportedSymbols (VELD_ARLO_AAX_FILE),
               (std::set<std::string> { "ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory",
                                        "ACFCanUnloadNow", "ACFStartup", "ACFShutdown", "ACFGetSDKVersion" }));
    EXPECT_EQ (juce::File (VELD_ARLO_AAX_FILE).getFileName(), "Veld Arlo_x64.aaxplugin");
}

TEST (AaxStandInFile, RegistrationDescribesTheProduct)
{
    const auto& entry = module().entryPoints();

    VeldAaxCollection fromFile {}, expected {};
    // Both structs start value-initialised and get the same structSize. The memcmp then requires
    // the file's registration and the in-process description to agree byte for byte.
    fromFile.structSize = expected.structSize = sizeof (VeldAaxCollection);
    ASSERT_EQ (entry.registerPlugin (&fromFile), VELD_AAX_OK);
    ASSERT_EQ (describeAaxCollection (arloDescription(), &expected), VELD_AAX_OK);
    EXPECT_EQ (std::memcmp (&fromFile, &expected, sizeof (expected)), 0);

    EXPECT_STREQ (fromFile.effect.name, "Veld Arlo");
    EXPECT_STREQ (fromFile.effectIdentifier, "example.veld-works.plugins.veldarlo");
    EXPECT_EQ (fromFile.packageVersion, 0x20002u);
    ASSERT_EQ (fromFile.effect.numComponents, 3);
    const std::pair<int, int> configs[] = { { 2, 2 }, { 1, 2 }, { 1, 1 } };
    for (int i = 0; i < 3; ++i)
    {
        // The component codes are consecutive from "jcaa": index 0, 1 and 2 are jcaa, jcab and
        // jcac, taking 2 in/2 out, 1 in/2 out and 1 in/1 out.
        EXPECT_EQ (fromFile.effect.components[i].nativeId, fourCharCode ("jcaa") + (std::uint32_t) i);
        EXPECT_EQ (fromFile.effect.components[i].inputChannels, configs[i].first);
        EXPECT_EQ (fromFile.effect.components[i].outputChannels, configs[i].second);
    }

    // A host that passes no descriptor gets the null-object error, and nothing is registered.
    EXPECT_EQ (entry.registerPlugin (nullptr), VELD_AAX_ERROR_NULL_OBJECT);

    VeldAaxComponent component {};
    // jcab is the second component, 1 in/2 out, so the filled descriptor reports 2 outputs. jcad
    // is one code past the last of the three registered components, so it is unknown.
    EXPECT_EQ (entry.registerComponent (fourCharCode ("jcab"), &component), VELD_AAX_OK);
    EXPECT_EQ (component.outputChannels, 2);
    EXPECT_EQ (entry.registerComponent (fourCharCode ("jcad"), &component), VELD_AAX_ERROR_UNKNOWN_ID);

    const VeldAaxFactory* f = nullptr;
    // An unknown code must leave the out-pointer untouched at null, not point it at some other
    // factory.
    EXPECT_EQ (entry.getClassFactory (fourCharCode ("Vlda"), &f), VELD_AAX_ERROR_UNKNOWN_ID);
    EXPECT_EQ (f, nullptr);
    EXPECT_EQ (entry.getClassFactory (fourCharCode ("jcaa"), nullptr), VELD_AAX_ERROR_NULL_OBJECT);

    std::uint64_t version = 0;
    EXPECT_EQ (entry.getSdkVersion (&version), VELD_AAX_OK);
    EXPECT_EQ (version, VELD_AAX_INTERFACE_VERSION);
    EXPECT_EQ (entry.getSdkVersion (nullptr), VELD_AAX_ERROR_NULL_OBJECT);
}

TEST (AaxStandInFile, ModuleStaysWhileInstancesLive)
{
    const auto& entry = module().entryPoints();
    {
        auto instance = AaxStandInInstance::create (factory (fourCharCode ("jcaa")));
        ASSERT_NE (instance, nullptr);
        // The module refuses both unloading and shutdown while an instance made from it exists.
        // Once the inner scope destroys the instance, unloading is allowed again.
        EXPECT_EQ (entry.canUnloadNow(), VELD_AAX_ERROR_BUSY);
        EXPECT_EQ (entry.shutdown(), VELD_AAX_ERROR_BUSY);
    }
    EXPECT_EQ (entry.canUnloadNow(), VELD_AAX_OK);
}

TEST (AaxStandInInstance, ParametersAreContinuousAutomatableWithThreeDecimals)
{
    auto instance = AaxStandInInstance::create (factory (fourCharCode ("jcaa")));
    ASSERT_NE (instance, nullptr);
    const auto& api = instance->api();
    auto* i = instance->get();

    ASSERT_EQ (api.getNumParameters (i), 3);
    struct Row { const char* id; const char* name; std::uint32_t flags; };
    // The two continuous parameters use their index as id. The master bypass is automatable and
    // flagged as bypass but not continuous.
    const Row rows[] = {
        { "0", " LR/MS ", VELD_AAX_PARAMETER_CONTINUOUS | VELD_AAX_PARAMETER_AUTOMATABLE },
        { "1", "Hold", VELD_AAX_PARAMETER_CONTINUOUS | VELD_AAX_PARAMETER_AUTOMATABLE },
        { "MasterBypassID", "Master Bypass", VELD_AAX_PARAMETER_AUTOMATABLE | VELD_AAX_PARAMETER_BYPASS },
    };
    for (int index = 0; index < 3; ++index)
    {
        VeldAaxParameterInfo info {};
        ASSERT_EQ (api.getParameterInfo (i, index, &info), VELD_AAX_OK);
        EXPECT_STREQ (info.id, rows[index].id);
        EXPECT_STREQ (info.name, rows[index].name);
        EXPECT_EQ (info.flags, rows[index].flags);
    }
    VeldAaxParameterInfo info {};
    EXPECT_EQ (api.getParameterInfo (i, 3, &info), VELD_AAX_ERROR_UNKNOWN_ID);

    char text[32] = {};
    // The text is the value rounded to three decimals: 1/3 gives "0.333", and 0.9999 rounds up to
    // "1.000".
    const std::pair<double, const char*> texts[] = { { 0.0, "0.000" }, { 0.5, "0.500" }, { 1.0 / 3.0, "0.333" },
                                                     { 0.9999, "1.000" }, { 1.0, "1.000" } };
    for (const auto& [value, expected] : texts)
    {
        ASSERT_EQ (api.getParameterText (i, "1", value, text, sizeof (text)), VELD_AAX_OK);
        EXPECT_STREQ (text, expected);
    }
    ASSERT_EQ (api.getParameterText (i, "MasterBypassID", 1.0, text, sizeof (text)), VELD_AAX_OK);
    EXPECT_STREQ (text, "On");

    // Values reach the processor as they are.
    ASSERT_EQ (api.setParameterValue (i, "0", 1.0), VELD_AAX_OK);
    ASSERT_EQ (api.setParameterValue (i, "1", 0.5), VELD_AAX_OK);
    // Reading back gives exactly 0.5, so the value is stored without any stepping.
    double value = -1.0;
    ASSERT_EQ (api.getParameterValue (i, "1", &value), VELD_AAX_OK);
    EXPECT_EQ (value, 0.5);

    // Bad requests have defined answers and change nothing.
    EXPECT_EQ (api.setParameterValue (i, "1", 1.5), VELD_AAX_ERROR_BAD_VALUE);
    // NaN is refused like the out-of-range 1.5. The id must match exactly: "2" is past the last
    // id, "01x" is not read as "01", and the empty id is unknown.
    EXPECT_EQ (api.setParameterValue (i, "1", std::nan ("")), VELD_AAX_ERROR_BAD_VALUE);
    EXPECT_EQ (api.setParameterValue (i, "2", 0.5), VELD_AAX_ERROR_UNKNOWN_ID);
    EXPECT_EQ (api.setParameterValue (i, "01x", 0.5), VELD_AAX_ERROR_UNKNOWN_ID);
    EXPECT_EQ (api.setParameterValue (i, "", 0.5), VELD_AAX_ERROR_UNKNOWN_ID);
    EXPECT_EQ (api.setParameterValue (i, nullptr, 0.5), VELD_AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (api.getParameterText (i, "1", 0.5, text, 0), VELD_AAX_ERROR_BAD_SIZE);
    // The unchanged 0.5 shows that none of the refused calls above touched the value.
    ASSERT_EQ (api.getParameterValue (i, "1", &value), VELD_AAX_OK);
    EXPECT_EQ (value, 0.5);
}

TEST (AaxStandInInstance, AudioPassesForEveryComponentAndBlockSize)
{
    struct Case { std::uint32_t id; int ins, outs; };
    for (const auto& c : { Case { fourCharCode ("jcaa"), 2, 2 }, Case { fourCharCode ("jcab"), 1, 2 },
                           Case { fourCharCode ("jcac"), 1, 1 } })
    {
        SCOPED_TRACE (fourCharText (c.id));
        auto instance = AaxStandInInstance::create (factory (c.id));
        ASSERT_NE (instance, nullptr);
        EXPECT_EQ (instance->api().inputChannels, c.ins);
        EXPECT_EQ (instance->api().outputChannels, c.outs);
        // Initialised for at most 256 frames, yet the loop below also sends 1024-frame and empty
        // blocks.
        ASSERT_EQ (instance->api().initialise (instance->get(), 48000.0, 256), VELD_AAX_OK);

        // The block size changes between blocks, including an empty one.
        for (const int n : { 256, 100, 0, 1024, 256 })
        {
            // The seed is the block size, so the two 256-frame blocks carry the same data.
            const auto in = noise (c.ins, n, (unsigned) n);
            const auto out = render (*instance, in, c.outs);
            // Output ch must equal input min(ch, ins - 1): for the 1 in/2 out component both
            // outputs copy the single input. An empty block compares two empty vectors.
            for (int ch = 0; ch < c.outs; ++ch)
                EXPECT_EQ (out[(std::size_t) ch], in[(std::size_t) juce::jmin (ch, c.ins - 1)]) << "output " << ch << ", n " << n;
        }
    }
}

TEST (AaxStandInInstance, BypassPassesAudio)
{
    auto instance = AaxStandInInstance::create (factory (fourCharCode ("jcaa")));
    ASSERT_NE (instance, nullptr);
    instance->api().initialise (instance->get(), 44100.0, 512);
    // 1.0 switches the bypass on, as its text "On" above shows.
    ASSERT_EQ (instance->api().setParameterValue (instance->get(), "MasterBypassID", 1.0), VELD_AAX_OK);

    const auto in = noise (2, 512, 3);
    EXPECT_EQ (render (*instance, in, 2), in);

    // In place, as hosts often pass the same buffers.
    auto buffers = noise (2, 512, 4);
    const auto original = buffers;
    float* ptrs[] = { buffers[0].data(), buffers[1].data() };
    // The same pointer array serves as input and output, so bypass must leave buffers that alias
    // unchanged.
    instance->api().render (instance->get(), ptrs, ptrs, 512);
    EXPECT_EQ (buffers, original);
}

TEST (AaxStandInInstance, StateChunkMovesToASecondInstance)
{
    auto first = AaxStandInInstance::create (factory (fourCharCode ("jcaa")));
    // The chunk moves from the stereo component to the 1 in/2 out component, so both share one
    // state format.
    auto second = AaxStandInInstance::create (factory (fourCharCode ("jcab")));
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    const auto& api = first->api();

    api.setParameterValue (first->get(), "0", 1.0);
    api.setParameterValue (first->get(), "1", 0.5);

    const auto size = api.getChunkSize (first->get());
    ASSERT_GT (size, 8);
    std::vector<char> chunk ((std::size_t) size);
    // A buffer one byte short gets 0 bytes reported, and the full size gets exactly size.
    EXPECT_EQ (api.getChunk (first->get(), chunk.data(), size - 1), 0);
    ASSERT_EQ (api.getChunk (first->get(), chunk.data(), size), size);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (chunk.data()), 0x21324356u);

    ASSERT_EQ (api.setChunk (second->get(), chunk.data(), size), VELD_AAX_OK);
    double value = 0.0;
    api.getParameterValue (second->get(), "0", &value);
    EXPECT_EQ (value, 1.0);
    api.getParameterValue (second->get(), "1", &value);
    EXPECT_EQ (value, 0.5);

    EXPECT_EQ (api.setChunk (second->get(), nullptr, 10), VELD_AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (api.setChunk (second->get(), chunk.data(), 0), VELD_AAX_ERROR_BAD_SIZE);
    // sizeof counts the terminating NUL, so all 25 bytes are passed. The call still answers OK,
    // but parameter "0" keeps 1.0: a chunk that is not recognised leaves the state as it was.
    const char garbage[] = "not a state chunk at all";
    EXPECT_EQ (api.setChunk (second->get(), garbage, (std::int32_t) sizeof (garbage)), VELD_AAX_OK);
    api.getParameterValue (second->get(), "0", &value);
    EXPECT_EQ (value, 1.0);
}

// Both wrappers route a bypassed block to the framework's bypass operation; for this processor
// that leaves the audio as it came and feeds no meter.
TEST (BypassOperation, LeavesAudioAndMetersUntouched)
{
    // The processor is driven directly, without either wrapper, to check what the bypass operation
    // itself does.
    veld::arlo::VeldArloAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    const auto in = noise (2, 512, 5);
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, in[(std::size_t) ch].data(), 512);

    juce::MidiBuffer midi;
    // The block time is captured before the call; the bypassed block must not advance it.
    const auto blockTime = processor.blockTime;
    processor.processBlockBypassed (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), in[(std::size_t) ch].data(), 512 * sizeof (float)), 0);
    // Since prepareToPlay the needles and the left peak hold rest at 0, and a bypassed block must
    // leave them there.
    EXPECT_EQ (processor.needleLeft, 0.0f);
    EXPECT_EQ (processor.needleRight, 0.0f);
    EXPECT_EQ (processor.peakHoldLeft, 0.0f);
    EXPECT_EQ (processor.blockTime, blockTime);

    // The same block, not bypassed, does move the needles.
    processor.processBlock (buffer, midi);
    EXPECT_NE (processor.needleLeft, 0.0f);
}
} // namespace

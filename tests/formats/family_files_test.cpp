// The family's eight built plug-in files side by side: one table of what a host sees of each
// (file name, plug-in name, unique id, versions, parameters, exported symbols, configurations and
// the AAX native ids they fix), and all eight loaded into one process at once, each instance
// keeping its own parameters, state chunk and audio. The table is written out here, not taken from
// the descriptions the files are built from, so a wrong description fails too.

#include "ExportedSymbols.h"
#include "PluginFiles.h"
#include "formats/PluginDescription.h"
#include "kit/ProcessorBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace vst2 = veld::vst2;
using namespace veld::test;
using veld::formats::fourCharCode;

struct Product
{
    std::string name;
    const char (&code)[5];
    std::vector<std::string> parameters;
    std::vector<std::pair<int, int>> configurations; // (inputs, outputs) in the product's order
    std::string tag;                                 // of the state chunk
    const char* vst2;
    const char* aax;
};

const Product products[] {
    { "Veld Arlo", "Vlda", { " LR/MS ", "Hold" }, { { 2, 2 }, { 1, 2 }, { 1, 1 } }, "VELDARLOsettings",
      VELD_ARLO_VST2_FILE, VELD_ARLO_AAX_FILE },
    { "Veld Corra", "Vldc", { "Hold", " LR/MS " }, { { 2, 2 }, { 1, 1 }, { 1, 2 } }, "VELDCORRAsettings",
      VELD_CORRA_VST2_FILE, VELD_CORRA_AAX_FILE },
    { "Veld ArloM", "VldA", { "Hold" }, { { 2, 2 }, { 1, 1 }, { 1, 2 } }, "VELDARLOMsettings",
      VELD_ARLOM_VST2_FILE, VELD_ARLOM_AAX_FILE },
    { "Veld CorraM", "VldC", { "Hold" }, { { 2, 2 }, { 1, 1 }, { 1, 2 } }, "VELDCORRAMsettings",
      VELD_CORRAM_VST2_FILE, VELD_CORRAM_AAX_FILE },
};

const std::set<std::string> vst2Symbols { "VSTPluginMain" };
const std::set<std::string> aaxSymbols { "ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory", "ACFCanUnloadNow",
                                         "ACFStartup", "ACFShutdown", "ACFGetSDKVersion" };

bool isConfiguration (const Product& p, int ins, int outs)
{
    return std::find (p.configurations.begin(), p.configurations.end(), std::pair { ins, outs }) != p.configurations.end();
}

int holdIndex (const Product& p)
{
    return (int) (std::find (p.parameters.begin(), p.parameters.end(), "Hold") - p.parameters.begin());
}

// What a VST2 host gets back from a block of two input channels when the processor runs `ins`
// inputs and `outs` outputs: each of its inputs on its output, a single input on the first two
// outputs, a host output beyond the processor's as the host left it.
template <typename Sample>
std::vector<std::vector<Sample>> passed (const Channels& in, int ins, int outs, Sample unwritten)
{
    std::vector<std::vector<Sample>> out;
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& source = in[(size_t) juce::jmin (ch, ins - 1)];
        out.emplace_back (ch < outs ? std::vector<Sample> (source.begin(), source.end())
                                    : std::vector<Sample> (source.size(), unwritten));
    }
    return out;
}

TEST (FamilyFiles, EveryFileAsAHostSeesIt)
{
    for (const auto& p : products)
    {
        SCOPED_TRACE (p.name);
        EXPECT_EQ (juce::File (p.vst2).getFileName().toStdString(), p.name + "_x64.so");
        EXPECT_EQ (juce::File (p.aax).getFileName().toStdString(), p.name + "_x64.aaxplugin");
        EXPECT_EQ (exportedSymbols (p.vst2), vst2Symbols);
        EXPECT_EQ (exportedSymbols (p.aax), aaxSymbols);

        Vst2Instance e (p.vst2);
        ASSERT_TRUE (e.isOpen());
        EXPECT_EQ (e.text (vst2::op::getEffectName, 0, 64), p.name);
        EXPECT_EQ (e.text (vst2::op::getProductString, 0, 64), p.name);
        EXPECT_EQ ((std::uint32_t) e->uniqueID, fourCharCode (p.code));
        EXPECT_EQ (e->version, 202);
        EXPECT_EQ (e.dispatch (vst2::op::getVendorVersion), 202);
        EXPECT_EQ (e->numInputs, 2);
        EXPECT_EQ (e->numOutputs, 2);
        ASSERT_EQ (e->numParams, (int) p.parameters.size());
        for (size_t i = 0; i < p.parameters.size(); ++i)
            EXPECT_EQ (e.text (vst2::op::getParamName, (int) i, 16), p.parameters[i]);
        for (const auto& [ins, outs] : { std::pair { 1, 1 }, { 1, 2 }, { 2, 2 }, { 2, 1 }, { 1, 3 } })
            EXPECT_EQ (e.proposeArrangement (ins, outs), isConfiguration (p, ins, outs) ? 1 : 0) << ins << "/" << outs;

        const auto* module = aaxModule (p.aax);
        ASSERT_NE (module, nullptr);
        VeldAaxCollection c {};
        c.structSize = sizeof c;
        ASSERT_EQ (module->entryPoints().registerPlugin (&c), VELD_AAX_OK);
        EXPECT_EQ (std::string (c.effect.name), p.name);
        EXPECT_EQ (c.packageVersion, 0x20002u);
        ASSERT_EQ (c.effect.numComponents, (int) p.configurations.size());
        for (int i = 0; i < c.effect.numComponents; ++i)
        {
            // 'jcaa' plus the configuration's position: 'jcab' is 1 in / 2 out for Veld Arlo, 1 / 1 for the others.
            const auto& k = c.effect.components[i];
            EXPECT_EQ (k.nativeId, fourCharCode ("jcaa") + (std::uint32_t) i);
            EXPECT_EQ (std::pair (k.inputChannels, k.outputChannels), p.configurations[(size_t) i]) << i;
            EXPECT_EQ (k.productId, fourCharCode (p.code));
            EXPECT_EQ (k.manufacturerId, fourCharCode ("Veld"));
        }

        auto instance = aaxInstance (p.aax, fourCharCode ("jcaa"));
        ASSERT_NE (instance, nullptr);
        const auto& api = instance->api();
        ASSERT_EQ (api.getNumParameters (instance->get()), (int) p.parameters.size() + 1);
        for (int i = 0; i <= (int) p.parameters.size(); ++i)
        {
            VeldAaxParameterInfo info {};
            ASSERT_EQ (api.getParameterInfo (instance->get(), i, &info), VELD_AAX_OK);
            EXPECT_EQ (std::string (info.name), i < (int) p.parameters.size() ? p.parameters[(size_t) i] : "Master Bypass");
        }
    }
}

// All eight files loaded into one process, an instance of each alive at once: each keeps the
// hold value it was given, saves it in its own chunk, and passes its own audio.
TEST (FamilyFiles, AllEightAtOnceInOneProcessKeepWhatIsTheirs)
{
    std::vector<std::unique_ptr<Vst2Instance>> vst2;
    std::vector<std::unique_ptr<veld::platform::AaxStandInInstance>> aax;
    for (const auto& p : products)
    {
        vst2.push_back (std::make_unique<Vst2Instance> (p.vst2));
        ASSERT_TRUE (vst2.back()->isOpen()) << p.name;
        vst2.back()->start (48000.0, 256);
        aax.push_back (aaxInstance (p.aax, fourCharCode ("jcaa")));
        ASSERT_NE (aax.back(), nullptr) << p.name;
        ASSERT_EQ (aax.back()->api().initialise (aax.back()->get(), 48000.0, 256), VELD_AAX_OK);
    }

    // A value of its own for each file's hold parameter.
    const auto holdOf = [] (size_t product, bool isAax) { return 0.0625f * (float) (2 * product + (isAax ? 2 : 1)); };
    for (size_t i = 0; i < std::size (products); ++i)
    {
        const auto index = holdIndex (products[i]);
        vst2[i]->setParameter (index, holdOf (i, false));
        ASSERT_EQ (aax[i]->api().setParameterValue (aax[i]->get(), std::to_string (index).c_str(), holdOf (i, true)), VELD_AAX_OK);
    }

    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < std::size (products); ++i)
        {
            SCOPED_TRACE (products[i].name + " round " + std::to_string (round));
            const auto in = noise (2, 256, (unsigned) (round * 10 + i));
            EXPECT_EQ (vst2[i]->process (in, 2), in);
            EXPECT_EQ (render (*aax[i], in, 2), in);
        }

    for (size_t i = 0; i < std::size (products); ++i)
    {
        const auto& p = products[i];
        SCOPED_TRACE (p.name);
        const auto index = holdIndex (p);
        EXPECT_EQ (vst2[i]->getParameter (index), holdOf (i, false));
        double value = 0.0;
        aax[i]->api().getParameterValue (aax[i]->get(), std::to_string (index).c_str(), &value);
        EXPECT_EQ ((float) value, holdOf (i, true));

        const auto chunk = vst2[i]->chunk();
        const auto text = std::string (chunk.begin(), chunk.end());
        EXPECT_NE (text.find ("<" + p.tag + " "), std::string::npos) << text;
        EXPECT_NE (text.find ("hold=\"" + juce::String (holdOf (i, false)).toStdString() + "\""), std::string::npos) << text;
    }
}

// Runs check (product, inputs, outputs, instance) on a fresh VST2 instance of every product in
// each of its configurations, started at the given rate and block size.
template <typename Check>
void inEveryConfiguration (double rate, int blockSize, Check check)
{
    for (const auto& p : products)
        for (const auto& [ins, outs] : p.configurations)
        {
            SCOPED_TRACE (p.name + " " + std::to_string (ins) + "/" + std::to_string (outs));
            Vst2Instance e (p.vst2);
            ASSERT_TRUE (e.isOpen());
            ASSERT_EQ (e.proposeArrangement (ins, outs), 1);
            e.start (rate, blockSize);
            check (p, ins, outs, e);
        }
}

// A host that takes the "bypass" can-do bypasses with the published set-bypass opcode (44) and
// keeps sending blocks: in every configuration of every product the audio comes back as it went
// in, a single input on both outputs of a mono-in/stereo-out insert, bypassed or not; the AAX
// stand-in's "Master Bypass" the same.
TEST (FamilyFiles, BypassedByThePublishedOpcodeEveryConfigurationPassesTheAudio)
{
    inEveryConfiguration (48000.0, 256, [] (const Product& p, int ins, int outs, Vst2Instance& e) {
        for (const bool bypassed : { true, false, true })
        {
            EXPECT_EQ (e.dispatch (vst2::op::setBypass, 0, bypassed ? 1 : 0), 1);
            for (unsigned block = 0; block < 3; ++block)
            {
                const auto in = noise (2, 256, block);
                EXPECT_EQ (e.process (in, 2), passed (in, ins, outs, 9.0f)) << (bypassed ? "bypassed" : "not bypassed");
            }
        }

        const auto position = (std::uint32_t) (std::find (p.configurations.begin(), p.configurations.end(), std::pair { ins, outs })
                                               - p.configurations.begin());
        auto instance = aaxInstance (p.aax, fourCharCode ("jcaa") + position);
        ASSERT_NE (instance, nullptr);
        ASSERT_EQ (instance->api().initialise (instance->get(), 48000.0, 256), VELD_AAX_OK);
        ASSERT_EQ (instance->api().setParameterValue (instance->get(), "MasterBypassID", 1.0), VELD_AAX_OK);
        const auto in = noise (ins, 256, 5);
        const auto out = render (*instance, in, outs);
        for (int ch = 0; ch < outs; ++ch)
            EXPECT_EQ (out[(size_t) ch], in[(size_t) juce::jmin (ch, ins - 1)]) << "AAX output " << ch;
    });
}

// Some hosts still send blocks after switching a plug-in off (at shutdown, say): each such block
// passes its audio, in both precisions and every configuration, and a resume works as before.
TEST (FamilyFiles, BlocksAfterASuspendPassTheAudioAndAResumeWorks)
{
    inEveryConfiguration (44100.0, 128, [] (const Product&, int ins, int outs, Vst2Instance& e) {
        const auto first = noise (2, 128, 1);
        EXPECT_EQ (e.process (first, 2), passed (first, ins, outs, 9.0f));

        e.dispatch (vst2::op::mainsChanged, 0, 0);
        for (unsigned block = 0; block < 3; ++block)
        {
            const auto in = noise (2, block == 2 ? 300 : 128, block + 2);
            EXPECT_EQ (e.process (in, 2), passed (in, ins, outs, 9.0f)) << "suspended, block " << block;
            EXPECT_EQ (e.process<double> (in, 2), passed (in, ins, outs, 9.0)) << "suspended, block " << block;
        }

        e.dispatch (vst2::op::mainsChanged, 0, 1);
        const auto resumed = noise (2, 128, 9);
        EXPECT_EQ (e.process (resumed, 2), passed (resumed, ins, outs, 9.0f)) << "resumed";
    });
}

// Every call of an instance reaches the host that made it, with published opcode numbers only
// (VST 2.4 numbers its host callbacks 0 to 49), from two instances of one file made by two hosts.
struct HeardCall
{
    AEffect* effect;
    int opcode;
};

template <int Host>
struct RecordingHost
{
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }

    static std::vector<HeardCall>& heard()
    {
        static std::vector<HeardCall> calls;
        return calls;
    }

    static VstIntPtr callback (AEffect* effect, int opcode, int, VstIntPtr, void*, float)
    {
        const std::lock_guard<std::mutex> guard (lock());
        heard().push_back ({ effect, opcode });
        return opcode == vst2::host::version ? 2400 : 0;
    }
};

TEST (FamilyFiles, EachHostHearsItsOwnInstancesInPublishedNumbers)
{
    for (const auto& p : products)
    {
        SCOPED_TRACE (p.name);
        RecordingHost<1>::heard().clear();
        RecordingHost<2>::heard().clear();
        {
            Vst2Instance a (p.vst2, RecordingHost<1>::callback), b (p.vst2, RecordingHost<2>::callback);
            ASSERT_TRUE (a.isOpen() && b.isOpen());
            for (auto* e : { &a, &b })
            {
                e->start (48000.0, 64);
                e->process (noise (2, 64, 3), 2);
            }

            const auto check = [] (const std::vector<HeardCall>& calls, AEffect* own) {
                bool sawVersion = false, sawOwnBlock = false;
                for (const auto& c : calls)
                {
                    EXPECT_TRUE (c.effect == own || c.effect == nullptr) << "opcode " << c.opcode;
                    EXPECT_TRUE (c.opcode >= 0 && c.opcode <= 49) << "opcode " << c.opcode;
                    sawVersion = sawVersion || c.opcode == vst2::host::version;
                    sawOwnBlock = sawOwnBlock || (c.effect == own && c.opcode == vst2::host::getTime);
                }
                EXPECT_TRUE (sawVersion);
                EXPECT_TRUE (sawOwnBlock);
            };
            const std::lock_guard<std::mutex> guard1 (RecordingHost<1>::lock());
            const std::lock_guard<std::mutex> guard2 (RecordingHost<2>::lock());
            check (RecordingHost<1>::heard(), a.operator->());
            check (RecordingHost<2>::heard(), b.operator->());
        }
    }
}

// Opcodes the framework's interface header cannot name, as a host sends them: set-bypass is taken
// (answer 1), tail size, keyboard and MIDI channel counts have the product's answers, and the
// ones the plug-in has no use for (program begin and end, editor drawing, mouse, top and sleep,
// connections, idle) are answered 0 and change nothing.
TEST (FamilyFiles, OpcodesTheInterfaceHeaderCannotNameGetTheirAnswers)
{
    struct Case
    {
        int opcode;
        VstIntPtr value, answer;
    };
    const Case cases[] {
        { vst2::op::setBypass, 1, 1 },          { vst2::op::setBypass, 0, 1 },
        { vst2::op::getTailSize, 0, 0 },        { vst2::op::keysRequired, 0, 0 },
        { vst2::op::getNumMidiInputChannels, 0, 0 }, { vst2::op::getNumMidiOutputChannels, 0, 0 },
        { vst2::op::beginSetProgram, 0, 0 },    { vst2::op::endSetProgram, 0, 0 },
        { vst2::op::editDraw, 0, 0 },           { vst2::op::editMouse, 0, 0 },
        { vst2::op::editTop, 0, 0 },            { vst2::op::editSleep, 0, 0 },
        { vst2::op::connectInput, 1, 0 },       { vst2::op::connectOutput, 1, 0 },
        { vst2::op::idle, 0, 0 },
    };

    for (const auto& p : products)
    {
        SCOPED_TRACE (p.name);
        Vst2Instance e (p.vst2);
        ASSERT_TRUE (e.isOpen());
        const auto hold = holdIndex (p);
        e.setParameter (hold, 0.5f);
        const auto saved = e.chunk();

        for (const auto& c : cases)
            EXPECT_EQ (e.dispatch (c.opcode, 0, c.value), c.answer) << "opcode " << c.opcode;

        // A program load as hosts frame it still restores the state.
        e.setParameter (hold, 1.0f);
        e.dispatch (vst2::op::beginSetProgram);
        e.setChunk (saved);
        e.dispatch (vst2::op::endSetProgram);
        EXPECT_EQ (e.getParameter (hold), 0.5f);
    }
}
// The pin properties a host reads, in the published block (a label of 64 bytes, flags, arrangement
// type, a short label of 8 bytes, 48 bytes for the future), filled with a marker first: pins 0 and
// 1 of both directions answer in every configuration with the processor's channel names "1" and
// "2", each text ended inside its field, flags 7 (is active 1, is stereo 2, use speaker 4) and the
// arrangement type of that direction's channel count (mono 0, stereo 1); no other pin answers, and
// nothing is written past the part hosts built on the free header give. The request by which the
// files reach their processor is not for hosts.
struct PublishedPinProperties
{
    char label[64];
    std::int32_t flags;
    std::int32_t arrangementType;
    char shortLabel[8];
    unsigned char future[48];
};

std::string fieldText (const char* field, std::size_t size)
{
    const auto length = strnlen (field, size);
    EXPECT_LT (length, size) << "not terminated inside its field";
    return std::string (field, length);
}

TEST (FamilyFiles, PinPropertiesAsTheProcessorAnswersThemInPublishedNumbers)
{
    inEveryConfiguration (48000.0, 256, [] (const Product&, int ins, int outs, Vst2Instance& e) {
        for (const auto& [opcode, channels] : { std::pair { vst2::op::getInputProperties, ins }, { vst2::op::getOutputProperties, outs } })
        {
            for (int pin = -1; pin <= 2; ++pin)
            {
                SCOPED_TRACE ("opcode " + std::to_string (opcode) + " pin " + std::to_string (pin));
                PublishedPinProperties properties;
                std::memset (&properties, 0x7f, sizeof properties);
                const bool exists = pin == 0 || pin == 1;
                ASSERT_EQ (e.dispatch (opcode, pin, 0, &properties), exists ? 1 : 0);
                for (const auto byte : properties.future)
                    ASSERT_EQ (byte, 0x7f) << "written past the block the free header declares";
                if (! exists)
                    continue;

                EXPECT_EQ (fieldText (properties.label, sizeof properties.label), std::to_string (pin + 1));
                EXPECT_EQ (fieldText (properties.shortLabel, sizeof properties.shortLabel), std::to_string (pin + 1));
                EXPECT_EQ (properties.flags, 7);
                EXPECT_EQ (properties.arrangementType, channels == 1 ? 0 : 1);
            }
            EXPECT_EQ (e.dispatch (opcode, 0, 0, nullptr), 0);
        }

        void* written = nullptr;
        EXPECT_EQ (e.dispatch (vst2::op::vendorSpecific, veld::kit::MeterProcessorBase::processorRequestIndex,
                               veld::kit::MeterProcessorBase::processorRequestValue, &written),
                   0);
        EXPECT_EQ (written, nullptr);
    });
}

// The speaker arrangements a host reads back, in published numbers: type mono 0 or stereo 1 by
// the direction's channel count, speakers left 1 and right 2, or centre 3 for a mono direction
// (the framework's choice, which the free header can only guess).
TEST (FamilyFiles, SpeakerArrangementsInPublishedNumbers)
{
    inEveryConfiguration (48000.0, 256, [] (const Product&, int ins, int outs, Vst2Instance& e) {
        VstSpeakerArrangement* in = nullptr;
        VstSpeakerArrangement* out = nullptr;
        ASSERT_EQ (e.dispatch (vst2::op::getSpeakerArrangement, 0, (VstIntPtr) &in, &out), 1);
        for (const auto& [arrangement, channels] : { std::pair { in, ins }, { out, outs } })
        {
            ASSERT_NE (arrangement, nullptr);
            EXPECT_EQ (arrangement->type, channels == 1 ? 0 : 1);
            ASSERT_EQ (arrangement->numChannels, channels);
            std::vector<int> speakers;
            for (int i = 0; i < channels; ++i)
                speakers.push_back (arrangement->speakers[i].type);
            EXPECT_EQ (speakers, (channels == 1 ? std::vector { 3 } : std::vector { 1, 2 }));
        }
    });
}
} // namespace

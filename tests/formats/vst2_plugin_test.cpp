// The built "Veld Arlo_x64.so" driven at the dispatcher level by a tiny host of our own: the most
// exact view of what a VST2 host is told.

#include "ExportedSymbols.h"
#include "formats/PluginDescription.h"
#include "formats/Vst2Opcodes.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <pluginterfaces/fst/aeffectx.h>

#include <dlfcn.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace
{
namespace vst2 = veld::vst2;
using veld::formats::fourCharCode;

using PluginMain = AEffect* (*) (audioMasterCallback);

// Version number the fake host reports. open() sets it back to 2400 before each instance it makes,
// so a test that sets 0 changes only its own direct calls to the entry point.
VstIntPtr hostVersionAnswer = 2400;

// Minimal host that answers only the version query, with hostVersionAnswer. Every other opcode
// gets 0, so any other host service the plug-in asks for looks unavailable.
VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == vst2::host::version ? hostVersionAnswer : 0;
}

// Resolves VSTPluginMain from the built file once per process through a function-local static. It
// returns null if dlopen or dlsym fails, and SetUp then reports the cause with dlerror().
PluginMain pluginMain()
{
    // Loaded once and never unloaded: the plug-in's framework copy keeps a thread of its own.
    static PluginMain main = [] {
        // RTLD_NOW resolves every symbol at load time, so an unresolved reference fails here and
        // not in the middle of a test. RTLD_LOCAL keeps the plug-in's symbols out of the global
        // namespace.
        void* handle = dlopen (VELD_ARLO_VST2_FILE, RTLD_NOW | RTLD_LOCAL);
        return handle != nullptr ? reinterpret_cast<PluginMain> (dlsym (handle, "VSTPluginMain")) : nullptr;
    }();
    return main;
}

// Deleter for Effect that sends the close opcode through the instance's own dispatcher. Every
// instance a test holds in an Effect, including a second one from open(), is closed when its
// unique_ptr goes.
struct EffectCloser
{
    void operator() (AEffect* e) const { e->dispatcher (e, vst2::op::close, 0, 0, nullptr, 0.0f); }
};
using Effect = std::unique_ptr<AEffect, EffectCloser>;

// Fixture that gives each test a fresh, opened instance in effect. The helpers wrap dispatcher
// calls and build the buffers a host would pass.
class Vst2Plugin : public ::testing::Test
{
protected:
    // Both checks are ASSERTs, so a missing entry point or a refused instance ends the test before
    // any helper dereferences effect.
    void SetUp() override
    {
        ASSERT_NE (pluginMain(), nullptr) << dlerror();
        effect = open();
        ASSERT_NE (effect, nullptr);
    }

    // Static, so a test can open further instances next to the fixture's own. It sends the open
    // opcode only when the entry point returned an instance; otherwise it returns null.
    static Effect open()
    {
        hostVersionAnswer = 2400;
        Effect e (pluginMain() (hostCallback));
        if (e != nullptr)
            e->dispatcher (e.get(), vst2::op::open, 0, 0, nullptr, 0.0f);
        return e;
    }

    // Forwards to the instance's dispatcher with defaults that fit most queries: index 0, value 0,
    // no pointer, opt 0.
    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect.get(), opcode, index, value, ptr, opt);
    }

    // Asks for a text into a buffer filled with a marker, so a write past `limit` shows.
    std::string text (int opcode, int index, std::size_t limit)
    {
        // 256 bytes, each set to the marker, so any byte the plug-in writes (a character or the
        // terminator) replaces it where it lands.
        std::vector<char> buffer (256, '\x7f');
        dispatch (opcode, index, 0, buffer.data());
        // Every byte from limit onward must still hold the marker. For example, with limit 16 a
        // name written with 17 bytes shows up as "byte 16 written".
        for (std::size_t i = limit; i < buffer.size(); ++i)
            EXPECT_EQ (buffer[i], '\x7f') << "byte " << i << " written, limit " << limit;
        // The terminator must lie within the first limit bytes. If there is none, end equals begin
        // + limit, the check fails, and the returned string is all limit bytes.
        const auto end = std::find (buffer.begin(), buffer.begin() + (std::ptrdiff_t) limit, '\0');
        EXPECT_NE (end, buffer.begin() + (std::ptrdiff_t) limit) << "text not terminated within " << limit;
        return std::string (buffer.begin(), end);
    }

    // Proposes an arrangement of `ins` inputs and `outs` outputs; returns the plug-in's answer.
    VstIntPtr proposeArrangement (int ins, int outs)
    {
        // Builds a zeroed arrangement block for a channel count. 1 gives the mono type with one
        // mono speaker; 2 gives stereo with left then right; 0 gives the empty type with no
        // speakers set.
        auto make = [] (int channels) {
            // Room for eight speakers, whatever the declared struct size.
            auto block = std::make_unique<char[]> (sizeof (VstSpeakerArrangement) + 8 * sizeof (VstSpeakerProperties));
            std::memset (block.get(), 0, sizeof (VstSpeakerArrangement) + 8 * sizeof (VstSpeakerProperties));
            auto* arrangement = reinterpret_cast<VstSpeakerArrangement*> (block.get());
            arrangement->type = channels == 1 ? vst2::arrangement::mono : channels == 2 ? vst2::arrangement::stereo : vst2::arrangement::empty;
            arrangement->numChannels = channels;
            for (int i = 0; i < channels; ++i)
                arrangement->speakers[i].type = channels == 1 ? vst2::speaker::mono : (i == 0 ? vst2::speaker::left : vst2::speaker::right);
            return block;
        };
        // Both blocks are owned here and freed when the method returns, after the dispatch call.
        auto in = make (ins), out = make (outs);
        // The input arrangement travels as an integer in value and the output in ptr. The return
        // is the plug-in's answer, compared as 1 or 0 by the tests.
        return dispatch (vst2::op::setSpeakerArrangement, 0, (VstIntPtr) in.get(), out.get());
    }

    std::pair<int, int> currentArrangement()
    {
        // The result is (-1, -1) when the call answers 0 or leaves either pointer null, so a
        // refusal can never pass for a real channel count.
        VstSpeakerArrangement* in = nullptr;
        VstSpeakerArrangement* out = nullptr;
        // value carries the address of in and ptr the address of out; the plug-in is expected to
        // store pointers to its arrangements there.
        if (dispatch (vst2::op::getSpeakerArrangement, 0, (VstIntPtr) &in, &out) == 0 || in == nullptr || out == nullptr)
            return { -1, -1 };
        return { in->numChannels, out->numChannels };
    }

    // Copies the chunk out of the plug-in's memory at once. A null pointer or a size of zero or
    // less gives an empty vector.
    std::vector<char> chunk()
    {
        void* data = nullptr;
        const auto size = dispatch (vst2::op::getChunk, 0, 0, &data);
        if (data == nullptr || size <= 0)
            return {};
        return std::vector<char> (static_cast<char*> (data), static_cast<char*> (data) + size);
    }

    // Runs one block of noise through processReplacing; returns inputs and outputs.
    std::pair<std::vector<std::vector<float>>, std::vector<std::vector<float>>> process (int ins, int outs, int n)
    {
        // Fixed seed 7, so every call draws the same noise. The caller gets the inputs back and
        // compares the outputs with them.
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::vector<std::vector<float>> in ((std::size_t) ins, std::vector<float> ((std::size_t) n));
        // Outputs start at 9.0, outside the noise range of -1 to 1, so an output the plug-in never
        // wrote cannot equal its input.
        std::vector<std::vector<float>> out ((std::size_t) outs, std::vector<float> ((std::size_t) n, 9.0f));
        for (auto& channel : in)
            for (auto& s : channel)
                s = noise (random);

        std::vector<float*> inPtrs, outPtrs;
        for (auto& c : in) inPtrs.push_back (c.data());
        for (auto& c : out) outPtrs.push_back (c.data());
        effect->processReplacing (effect.get(), inPtrs.data(), outPtrs.data(), n);
        return { in, out };
    }

    // Host start-up order: sample rate 44100, then block size, then mainsChanged with 1. Tests
    // that change the arrangement or bypass do so before calling this.
    void start (int blockSize)
    {
        dispatch (vst2::op::setSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch (vst2::op::setBlockSize, 0, blockSize);
        dispatch (vst2::op::mainsChanged, 0, 1);
    }

    Effect effect;
};

// The fixture's own instance was already opened at 2400. Here the entry point must return null
// both for a host answering version 0 and for no callback at all.
TEST_F (Vst2Plugin, HostAnsweringVersionZeroGetsNoPlugin)
{
    hostVersionAnswer = 0;
    EXPECT_EQ (pluginMain() (hostCallback), nullptr);
    EXPECT_EQ (pluginMain() (nullptr), nullptr);
}

TEST_F (Vst2Plugin, DescriptorFieldsFollowTheDescription)
{
    EXPECT_EQ (effect->magic, kEffectMagic);
    EXPECT_EQ (effect->uniqueID, (VstInt32) fourCharCode ("Vlda"));
    // The same ID written as a literal, so a change in fourCharCode's byte order fails one of the
    // two lines.
    EXPECT_EQ (effect->uniqueID, 0x566C6461);
    EXPECT_EQ (effect->version, 202);
    EXPECT_EQ (effect->numInputs, 2);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (effect->numPrograms, 0);
    EXPECT_EQ (effect->numParams, 2);
    EXPECT_EQ (effect->initialDelay, 0);
    // Flags are compared as a whole, so one extra flag set also fails.
    EXPECT_EQ (effect->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsNoSoundInStop);
    EXPECT_NE (effect->processReplacing, nullptr);
}

TEST_F (Vst2Plugin, AnswersHostQueriesFromTheDescription)
{
    EXPECT_EQ (text (vst2::op::getEffectName, 0, 64), "Veld Arlo");
    EXPECT_EQ (text (vst2::op::getProductString, 0, 64), "Veld Arlo");
    EXPECT_EQ (text (vst2::op::getVendorString, 0, 64), veld::formats::Family::webDomain);
    EXPECT_EQ (dispatch (vst2::op::getVendorVersion), 202);
    // The VST version reported equals the 2400 the host gave. Tail size 0 and current program 0
    // fit the descriptor's zero delay and zero programs.
    EXPECT_EQ (dispatch (vst2::op::getVstVersion), 2400);
    EXPECT_EQ (dispatch (vst2::op::getPlugCategory), kPlugCategEffect);
    // The same answer checked against the header constant and against its literal value 1.
    EXPECT_EQ (dispatch (vst2::op::getPlugCategory), 1);
    EXPECT_EQ (dispatch (vst2::op::getTailSize), 0);
    EXPECT_EQ (dispatch (vst2::op::getProgram), 0);
}

TEST_F (Vst2Plugin, ParameterNamesAndTextsWithinTheirLimits)
{
    // Names are held to 16 bytes and displays to 24; text() checks termination and that nothing is
    // written past each limit.
    EXPECT_EQ (text (vst2::op::getParamName, 0, 16), " LR/MS ");
    EXPECT_EQ (text (vst2::op::getParamName, 1, 16), "Hold");
    EXPECT_EQ (text (vst2::op::getParamDisplay, 0, 24), " LR ");
    EXPECT_EQ (text (vst2::op::getParamDisplay, 1, 24), "Off");

    // Parameter 0 at 1.0 must read back exactly and display as MS; parameter 1 at 0.5 must read
    // back exactly and display as Infinity.
    effect->setParameter (effect.get(), 0, 1.0f);
    effect->setParameter (effect.get(), 1, 0.5f);
    EXPECT_EQ (effect->getParameter (effect.get(), 0), 1.0f);
    EXPECT_EQ (effect->getParameter (effect.get(), 1), 0.5f);
    EXPECT_EQ (text (vst2::op::getParamDisplay, 0, 24), " MS ");
    EXPECT_EQ (text (vst2::op::getParamDisplay, 1, 24), "Infinity");
}

TEST_F (Vst2Plugin, CanDoAnswers)
{
    // -1 means the plug-in cannot, 1 that it can, 0 that it does not know. Matching is
    // case-sensitive: "bypass" gets 1 but "Bypass" gets 0, and the empty key gets 0.
    const std::pair<const char*, VstIntPtr> table[] = {
        { "receiveVstEvents", -1 },     { "receiveVstMidiEvent", -1 }, { "receiveVstMidiEvents", -1 },
        { "sendVstEvents", -1 },        { "sendVstMidiEvent", -1 },    { "sendVstMidiEvents", -1 },
        { "receiveVstTimeInfo", 1 },    { "conformsToWindowRules", 1 }, { "bypass", 1 },
        { "openCloseAnyThread", -1 },
        // The framework's own extras and anything else: 0.
        { "supportsViewDpiScaling", 0 }, { "hasCockosExtensions", 0 }, { "hasCockosViewAsConfig", 0 },
        { "MPE", 0 }, { "noSuchKey", 0 }, { "", 0 }, { "Bypass", 0 },
    };

    for (const auto& [key, answer] : table)
        EXPECT_EQ (dispatch (vst2::op::canDo, 0, 0, const_cast<char*> (key)), answer) << key;

    // A null key must answer 0 and not be read.
    EXPECT_EQ (dispatch (vst2::op::canDo, 0, 0, nullptr), 0);
}

TEST_F (Vst2Plugin, SpeakerArrangementsOnlyForTheProductsConfigurations)
{
    // Before any proposal the arrangement matches the descriptor's 2 in and 2 out.
    EXPECT_EQ (currentArrangement(), std::make_pair (2, 2));

    struct Case { int ins, outs; bool accepted; };
    // 1/1, 1/2 and 2/2 are accepted; 2/1 and any zero side are refused. Traced: 1/1 sets (1,1),
    // 2/1 leaves (1,1), and later 0/2 and 2/0 after 1/1 leave (1,1) until 1/2 sets (1,2).
    const Case table[] = { { 1, 1, true }, { 2, 1, false }, { 1, 2, true }, { 2, 2, true },
                           { 2, 1, false }, { 1, 1, true }, { 0, 2, false }, { 2, 0, false }, { 1, 2, true } };

    // Tracks the last accepted case, since a refusal must leave the previous arrangement in place.
    auto expected = std::make_pair (2, 2);
    for (const auto& c : table)
    {
        EXPECT_EQ (proposeArrangement (c.ins, c.outs), c.accepted ? 1 : 0) << c.ins << "/" << c.outs;
        if (c.accepted)
            expected = { c.ins, c.outs };
        EXPECT_EQ (currentArrangement(), expected) << "after " << c.ins << "/" << c.outs;
        // What the host reads from the descriptor never changes.
        EXPECT_EQ (effect->numInputs, 2);
        EXPECT_EQ (effect->numOutputs, 2);
    }
}

TEST_F (Vst2Plugin, PinPropertiesForPinsZeroAndOneOnly)
{
    // For each of the two pin queries, pins -1 to 3 are asked; only pins 0 and 1 answer 1.
    for (const auto opcode : { vst2::op::getInputProperties, vst2::op::getOutputProperties })
    {
        for (int pin = -1; pin <= 3; ++pin)
        {
            // A guard block right behind the declared struct shows any write past its end.
            struct Guarded
            {
                VstPinProperties properties;
                unsigned char guard[64];
            } block {};
            std::memset (block.guard, 0xA5, sizeof (block.guard));

            EXPECT_EQ (dispatch (opcode, pin, 0, &block.properties), pin == 0 || pin == 1 ? 1 : 0)
                << "opcode " << opcode << " pin " << pin;
            for (auto byte : block.guard)
                ASSERT_EQ (byte, 0xA5) << "written past the pin properties, opcode " << opcode << " pin " << pin;
            EXPECT_LT (std::strlen (block.properties.shortLabel), sizeof (block.properties.shortLabel));
        }
    }
}

TEST_F (Vst2Plugin, StateChunkMovesToASecondInstance)
{
    effect->setParameter (effect.get(), 0, 1.0f);
    effect->setParameter (effect.get(), 1, 0.5f);
    // Parameters are changed first, so the chunk differs from the defaults a new instance starts
    // with.
    const auto saved = chunk();
    ASSERT_GT (saved.size(), 8u);

    // The first four bytes are read little-endian as the framing's magic; the product's settings
    // tag must also appear somewhere in the bytes.
    const auto magic = juce::ByteOrder::littleEndianInt (saved.data());
    EXPECT_EQ (magic, 0x21324356u);
    EXPECT_NE (std::string (saved.begin(), saved.end()).find ("VELDARLOsettings"), std::string::npos);

    // The second instance is independent: its parameter 0 starts at 0.0 although the first
    // instance holds 1.0.
    auto second = open();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getParameter (second.get(), 0), 0.0f);
    // setChunk gets a buffer owned by the test, apart from the memory the first instance handed
    // out.
    auto copy = saved;
    second->dispatcher (second.get(), vst2::op::setChunk, 0, (VstIntPtr) copy.size(), copy.data(), 0.0f);
    EXPECT_EQ (second->getParameter (second.get(), 0), 1.0f);
    EXPECT_EQ (second->getParameter (second.get(), 1), 0.5f);

    // Bytes that are not this product's state change nothing.
    std::vector<char> garbage (40, 'x');
    // 40 bytes of 'x' must leave parameter 0 at the 1.0 the valid chunk restored.
    second->dispatcher (second.get(), vst2::op::setChunk, 0, (VstIntPtr) garbage.size(), garbage.data(), 0.0f);
    EXPECT_EQ (second->getParameter (second.get(), 0), 1.0f);
}

TEST_F (Vst2Plugin, AudioPassesThroughUnchanged)
{
    // Three blocks of 512, so passing through is checked after the first block as well.
    start (512);
    for (int block = 0; block < 3; ++block)
    {
        const auto [in, out] = process (2, 2, 512);
        EXPECT_EQ (out[0], in[0]);
        EXPECT_EQ (out[1], in[1]);
    }
}

TEST_F (Vst2Plugin, MonoInputFeedsBothOutputs)
{
    // With mono in and stereo out accepted, both outputs carry input 0 although two inputs are
    // passed, so input 1 is not used.
    ASSERT_EQ (proposeArrangement (1, 2), 1);
    start (256);
    const auto [in, out] = process (2, 2, 256);
    EXPECT_EQ (out[0], in[0]);
    EXPECT_EQ (out[1], in[0]);
}

TEST_F (Vst2Plugin, BypassPassesAudio)
{
    // Bypass is set before start and answered with 1; the audio must still pass unchanged.
    EXPECT_EQ (dispatch (vst2::op::setBypass, 0, 1), 1);
    start (512);
    const auto [in, out] = process (2, 2, 512);
    EXPECT_EQ (out[0], in[0]);
    EXPECT_EQ (out[1], in[1]);
}

// Calls that break the interface but that hosts make: each has a defined answer and none crashes.
TEST_F (Vst2Plugin, NullPointerQueriesAnswerZero)
{
    // Stays null unless the plug-in writes through the pointer; the check after the calls shows
    // none of them did.
    VstSpeakerArrangement* arrangement = nullptr;

    EXPECT_EQ (dispatch (vst2::op::getChunk, 0, 0, nullptr), 0);
    EXPECT_EQ (dispatch (vst2::op::getChunk, 1, 0, nullptr), 0);
    EXPECT_EQ (dispatch (vst2::op::editGetRect, 0, 0, nullptr), 0);
    // Each call lacks at least one address: value 0 gives no place for the input pointer, and ptr
    // null gives none for the output.
    EXPECT_EQ (dispatch (vst2::op::getSpeakerArrangement, 0, 0, &arrangement), 0);
    EXPECT_EQ (dispatch (vst2::op::getSpeakerArrangement, 0, (VstIntPtr) &arrangement, nullptr), 0);
    EXPECT_EQ (dispatch (vst2::op::getSpeakerArrangement, 0, 0, nullptr), 0);
    EXPECT_EQ (arrangement, nullptr);

    // The instance still works.
    EXPECT_EQ (currentArrangement(), std::make_pair (2, 2));
    EXPECT_GT (chunk().size(), 8u);
}

TEST_F (Vst2Plugin, HostileChunkChangesNothing)
{
    // Hold is set to 1.0 first. Applying the chunk's hold="0" would show as a change, so an
    // unchanged 1.0 means nothing was applied.
    effect->setParameter (effect.get(), 1, 1.0f);

    // 26,000 elements deep, about 180 KB, in our framing.
    juce::MemoryOutputStream data;
    // The chunk is properly framed (magic, then length, then text and a zero byte) but nests
    // 26,000 unclosed elements.
    std::string xml = "<VELDARLOsettings hold=\"0\">";
    for (int i = 0; i < 26000; ++i)
        xml += "<a>";
    data.writeInt (0x21324356);
    // The length counts the text only, not the zero byte written after it. JUCE's writeInt writes
    // little-endian, matching how the magic is read back.
    data.writeInt ((int) xml.size());
    data << xml.c_str();
    data.writeByte (0);

    dispatch (vst2::op::setChunk, 0, (VstIntPtr) data.getDataSize(), const_cast<void*> (data.getData()));
    EXPECT_EQ (effect->getParameter (effect.get(), 1), 1.0f);
}

TEST_F (Vst2Plugin, ProcessCallsWithoutBuffersDoNothing)
{
    start (64);
    std::vector<float> a (64, 0.25f), b (64, 0.5f), outA (64, 9.0f), outB (64, 9.0f);
    float* ins[] { a.data(), b.data() };
    float* outs[] { outA.data(), outB.data() };

    // Negative counts (-1 and INT_MIN) and missing pointer arrays must each leave both outputs at
    // 9.0.
    effect->processReplacing (effect.get(), ins, outs, -1);
    effect->processReplacing (effect.get(), ins, outs, std::numeric_limits<int>::min());
    effect->processReplacing (effect.get(), nullptr, outs, 64);
    effect->processReplacing (effect.get(), ins, nullptr, 64);
    effect->processReplacing (effect.get(), nullptr, nullptr, 64);
    EXPECT_EQ (outA, std::vector<float> (64, 9.0f));
    EXPECT_EQ (outB, std::vector<float> (64, 9.0f));

    // An empty block is a block.
    effect->processReplacing (effect.get(), ins, outs, 0);
    EXPECT_EQ (outA, std::vector<float> (64, 9.0f));

    // A normal 64-frame call afterwards copies both inputs, which shows the earlier calls left the
    // instance usable.
    effect->processReplacing (effect.get(), ins, outs, 64);
    EXPECT_EQ (outA, a);
    EXPECT_EQ (outB, b);
}

// Blocks up to several times the announced size, with the buffer layouts hosts use, in both
// precisions: the audio passes unchanged whatever the layout (as the wrapper defines it where
// outputs collide: the later channel wins), a missing input is silence, a missing output is left
// out.
template <typename Sample>
void checkLayouts (AEffect* effect, void (*process) (AEffect*, Sample**, Sample**, int), int announced)
{
    // Each layout lists buffers and the content each must hold afterwards. For example, in place
    // means outs equals ins, so a and b must end up holding in0 and in1.
    enum Layout { separate, inPlace, sharedOutput, nullOutput, crossed, nullInput };
    const std::pair<Layout, const char*> layouts[] { { separate, "separate" }, { inPlace, "in place" },
                                                     { sharedOutput, "one output buffer for both" },
                                                     { nullOutput, "null output" }, { crossed, "outputs on the other inputs" },
                                                     { nullInput, "null input" } };

    std::mt19937 random (11);
    std::uniform_real_distribution<Sample> noise (-1, 1);

    // With announced 64 the counts are 1, 64, 65, 129, 323 and 4000, crossing one or more block
    // boundaries.
    for (const int frames : { 1, announced, announced + 1, 2 * announced + 1, 5 * announced + 3, 4000 })
    {
        for (const auto& [layout, what] : layouts)
        {
            using Channel = std::vector<Sample>;
            Channel in0 ((std::size_t) frames), in1 ((std::size_t) frames);
            for (auto* c : { &in0, &in1 })
                for (auto& s : *c)
                    s = noise (random);
            // Expected content of the second output when input 1 is null.
            const Channel silence ((std::size_t) frames, 0);

            // a and b are copies of in0 and in1 passed as inputs. The separate layout also checks
            // them, so inputs must not be written.
            Channel a = in0, b = in1, outA ((std::size_t) frames, 9), outB ((std::size_t) frames, 9);
            std::vector<Sample*> ins { a.data(), b.data() }, outs { outA.data(), outB.data() };
            std::vector<std::pair<const Channel*, const Channel*>> expected; // (buffer, its expected content)

            switch (layout)
            {
                case separate:     expected = { { &outA, &in0 }, { &outB, &in1 }, { &a, &in0 }, { &b, &in1 } }; break;
                case inPlace:      outs = ins; expected = { { &a, &in0 }, { &b, &in1 } }; break;
                case sharedOutput: outs = { outA.data(), outA.data() }; expected = { { &outA, &in1 } }; break;
                // Only the second output is null; outA must hold in0, and b must still hold in1.
                case nullOutput:   outs[1] = nullptr; expected = { { &outA, &in0 }, { &b, &in1 } }; break;
                case crossed:      outs = { b.data(), a.data() }; expected = { { &b, &in0 }, { &a, &in1 } }; break;
                case nullInput:    ins[1] = nullptr; expected = { { &outA, &in0 }, { &outB, &silence } }; break;
            }

            // Seed 11 keeps runs repeatable, and each case draws fresh noise from the same engine.
            process (effect, ins.data(), outs.data(), frames);

            for (const auto& [buffer, content] : expected)
                EXPECT_TRUE (*buffer == *content) << what << ", " << frames << " frames, " << sizeof (Sample) << "-byte samples";
        }
    }
}

TEST_F (Vst2Plugin, LongBlocksAndOddBufferLayoutsPassTheAudio)
{
    // The plug-in is told blocks of 64, while checkLayouts sends up to 4000 frames.
    constexpr int announced = 64;
    start (announced);
    checkLayouts<float> (effect.get(), effect->processReplacing, announced);
    // The double path runs the same layouts and frame counts through processDoubleReplacing.
    checkLayouts<double> (effect.get(), effect->processDoubleReplacing, announced);
}

// The only symbol the file exports is VSTPluginMain, and the file name is fixed.
TEST (Vst2File, ExportsOnlyTheEntryPoint)
{
    EXPECT_EQ (veld::test::exportedSymbols (VELD_ARLO_VST2_FILE), std::set<std::string> { "VSTPluginMain" });
    EXPECT_TRUE (juce::File (VELD_ARLO_VST2_FILE).getFileName() == "Veld Arlo_x64.so");
}
} // namespace

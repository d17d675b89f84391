// VST2 files are loaded through the framework's own VST hosting (VSTPluginFormat), a host we
// did not write, so the plug-in files are seen as a real host sees them.

#include "HostedPlugin.h"

#include "formats/Vst2Opcodes.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <dlfcn.h>

#include <atomic>

namespace veld::host
{
namespace
{
// Prints the code's four bytes, high byte first, then its hex value: 0x41424344 gives 'ABCD'
// (0x41424344).
juce::String fourChars (juce::int32 code)
{
    juce::String text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text << juce::String::charToString ((juce::juce_wchar) ((code >> shift) & 0xff));
    return "'" + text + "' (0x" + juce::String::toHexString ((juce::uint32) code).toUpperCase() + ")";
}

// Shows the raw number, then the names of the known bits that are set; unknown bits appear only in
// the number.
juce::String flagNames (VstIntPtr flags)
{
    const std::pair<int, const char*> names[] = {
        { effFlagsHasEditor, "editor" },          { effFlagsCanReplacing, "replacing" },
        { effFlagsProgramChunks, "program chunks" }, { effFlagsIsSynth, "synth" },
        { effFlagsNoSoundInStop, "no sound in stop" }, { effFlagsCanDoubleReplacing, "double replacing" },
    };
    juce::StringArray set;
    for (const auto& [bit, name] : names)
        if ((flags & bit) != 0)
            set.add (name);
    return juce::String (flags) + " (" + set.joinIntoString (", ") + ")";
}

// Pairs the framework's instance with the extra dlopen handle, so the library stays mapped for as
// long as the instance lives.
class Vst2HostedPlugin final : public HostedPlugin
{
public:
    Vst2HostedPlugin (void* keepMapped, std::unique_ptr<juce::AudioPluginInstance> plugin, juce::PluginDescription d)
        : library (keepMapped), instance (std::move (plugin)), description (std::move (d))
    {
    }

    // The instance goes first, so its teardown still runs code in a mapped library; only then is
    // this handle released.
    ~Vst2HostedPlugin() override
    {
        instance.reset();
        dlclose (library);
    }

    juce::String formatName() const override { return "VST2"; }

    std::vector<std::pair<juce::String, juce::String>> describe() override
    {
        // Mixes fields from the framework's description with answers asked of the effect directly
        // through its dispatcher.
        auto* e = effect();
        char product[256] = {};
        // The zeroed buffer leaves the text empty if the plug-in writes nothing.
        dispatch (vst2::op::getProductString, 0, 0, product);

        juce::StringArray canDo;
        // Each answer is listed as the number the plug-in returns, which by the VST2 convention is
        // 1 for yes, -1 for no and 0 for don't know.
        for (const char* key : { "bypass", "receiveVstTimeInfo", "conformsToWindowRules", "openCloseAnyThread",
                                 "receiveVstMidiEvent", "sendVstMidiEvent" })
            canDo.add (juce::String (key) + " " + juce::String ((int) dispatch (vst2::op::canDo, 0, 0, const_cast<char*> (key))));

        return {
            { "name", description.descriptiveName },
            { "product", juce::String::fromUTF8 (product) },
            { "vendor", description.manufacturerName },
            { "vendor version", juce::String ((int) dispatch (vst2::op::getVendorVersion)) },
            { "version as shown", description.version },
            { "effect version", juce::String (e->version) },
            { "unique id", fourChars (e->uniqueID) },
            { "VST version", juce::String ((int) dispatch (vst2::op::getVstVersion)) },
            { "category", juce::String ((int) dispatch (vst2::op::getPlugCategory)) },
            { "flags", flagNames (e->flags) },
            { "inputs", juce::String (e->numInputs) },
            { "outputs", juce::String (e->numOutputs) },
            { "programs", juce::String (e->numPrograms) },
            { "parameters", juce::String (e->numParams) },
            { "latency", juce::String (e->initialDelay) },
            { "tail", juce::String ((int) dispatch (vst2::op::getTailSize)) },
            { "can do", canDo.joinIntoString (", ") },
        };
    }

    int numParameters() override { return instance->getParameters().size(); }

    ParameterView parameter (int index) override
    {
        // The parameter list yields null for an index out of range, and that gives an empty view
        // instead of a crash.
        auto* p = instance->getParameters()[index];
        if (p == nullptr)
            return {};
        return { juce::String (index), p->getName (64), p->getCurrentValueAsText(), p->getValue() };
    }

    bool setParameter (int index, float value) override
    {
        auto* p = instance->getParameters()[index];
        if (p == nullptr)
            return false;
        // The value is passed as the framework's parameter takes it, normalised.
        p->setValue (value);
        return true;
    }

    bool setLayout (int inputs, int outputs) override
    {
        // The framework's host only checks counts against the descriptor's and ignores a refusal
        // later, so the plug-in is asked directly first, as a host negotiating the layout would.
        if (! proposeArrangement (inputs, outputs))
            return false;

        // Only the first bus on each side is changed; a plug-in without an input or output bus is
        // refused. For example, 2 becomes the canonical stereo set.
        auto layout = instance->getBusesLayout();
        if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
            return false;
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (inputs);
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (outputs);
        return instance->setBusesLayout (layout);
    }

    int numInputs() const override { return instance->getTotalNumInputChannels(); }
    int numOutputs() const override { return instance->getTotalNumOutputChannels(); }

    void prepare (double sampleRate, int blockSize) override { instance->prepareToPlay (sampleRate, blockSize); }

    // Blocks keep coming while bypassed, as a host that takes the plug-in's "bypass" can-do sends them.
    void process (juce::AudioBuffer<float>& buffer) override
    {
        // An empty MIDI buffer for each block, because this host sends no events.
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);
    }

    // Told as a VST2 host tells it, by the published set-bypass opcode; only a change is sent.
    void setBypassed (bool shouldBypass) override
    {
        // exchange returns the previous state, so asking for bypass twice sends the opcode only
        // the first time.
        if (shouldBypass != bypassed.exchange (shouldBypass))
            dispatch (vst2::op::setBypass, 0, shouldBypass ? 1 : 0);
    }

    juce::MemoryBlock getState() override
    {
        // The chunk stays owned by the plug-in and is copied out; a null pointer or a size of zero
        // or less gives an empty block.
        void* data = nullptr;
        const auto size = dispatch (vst2::op::getChunk, 0, 0, &data);
        return data != nullptr && size > 0 ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    bool setState (const juce::MemoryBlock& state) override
    {
        // The opcode takes a writable pointer, so the plug-in gets a copy and the caller's block
        // stays untouched.
        juce::MemoryBlock copy (state);
        dispatch (vst2::op::setChunk, 0, (VstIntPtr) copy.getSize(), copy.getData());
        return true;
    }

    juce::AudioProcessor* processor() override { return instance.get(); }

private:
    bool proposeArrangement (int inputs, int outputs)
    {
        // Eight with the host's own arrangement struct; counts outside 0 to 8 are refused before
        // anything is sent.
        const auto maxSpeakers = (int) (sizeof (VstSpeakerArrangement::speakers) / sizeof (VstSpeakerProperties));
        if (inputs < 0 || outputs < 0 || inputs > maxSpeakers || outputs > maxSpeakers)
            return false;

        auto make = [] (int channels) {
            VstSpeakerArrangement a {};
            // 0 channels are empty, 1 mono, 2 stereo with left and right speakers; more are
            // user-defined with undefined speakers.
            a.type = channels == 0 ? vst2::arrangement::empty : channels == 1 ? vst2::arrangement::mono
                   : channels == 2 ? vst2::arrangement::stereo : vst2::arrangement::userDefined;
            a.numChannels = channels;
            for (int i = 0; i < channels; ++i)
                a.speakers[i].type = channels == 1 ? vst2::speaker::mono
                                   : channels == 2 ? (i == 0 ? vst2::speaker::left : vst2::speaker::right)
                                                   : vst2::speaker::undefined;
            return a;
        };

        auto in = make (inputs), out = make (outputs);
        // A nonzero reply means the plug-in accepts both arrangements.
        return dispatch (vst2::op::setSpeakerArrangement, 0, (VstIntPtr) &in, &out) != 0;
    }

    // The framework exposes the raw AEffect as the instance's platform data.
    AEffect* effect() const { return static_cast<AEffect*> (instance->getPlatformSpecificData()); }

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        auto* e = effect();
        return e->dispatcher (e, opcode, index, value, ptr, opt);
    }

    void* library;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    std::atomic<bool> bypassed { false };
};
} // namespace

std::unique_ptr<HostedPlugin> openVst2Plugin (const juce::File& file, juce::String& error)
{
    const auto path = file.getFullPathName();

    // Loaded once here first, for a precise reason when it fails; the mapping is kept until the
    // framework's own handle is gone.
    void* library = dlopen (path.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        error = path + " cannot be loaded: " + (reason != nullptr ? reason : "unknown reason");
        return nullptr;
    }

    // Each failure after a successful load closes the handle again.
    if (dlsym (library, "VSTPluginMain") == nullptr)
    {
        dlclose (library);
        error = path + " is not a VST2 plug-in (no VSTPluginMain)";
        return nullptr;
    }

    juce::VSTPluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // The framework loads the same path itself, and the dynamic loader reuses the mapping already
    // open.
    format.findAllTypesForFile (types, path);
    if (types.isEmpty())
    {
        dlclose (library);
        error = path + " is a broken VST2 plug-in: it returned no effect";
        return nullptr;
    }

    juce::String reason;
    // The rate and block size only satisfy creation; start prepares the instance again with the
    // real ones.
    auto instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, reason);
    if (instance == nullptr)
    {
        dlclose (library);
        error = path + " is a broken VST2 plug-in: " + reason;
        return nullptr;
    }

    // The handle's ownership passes to the wrapper, whose destructor closes it.
    return std::make_unique<Vst2HostedPlugin> (library, std::move (instance), *types[0]);
}
} // namespace veld::host

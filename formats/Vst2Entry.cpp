// The exported VST2 entry point of every product: the framework's VST wrapper builds the effect,
// and this thin layer around its entry point, dispatcher, host callback and process calls makes the
// descriptor answer with the product's description where the framework's own answers differ
// (version, program count, can-do keys, text limits, pin properties), speaks the published numbers
// where the interface header the wrapper is built against has made-up ones (formats/Vst2Opcodes.h:
// opcodes, pin flags, the mono speaker), and keeps host calls that break the interface, but that
// hosts do make, away from the places where the wrapper would crash on them (null pointers,
// negative frame counts, blocks longer than announced, missing or shared output buffers, blocks
// after a suspend). Everything else goes to the wrapper unchanged.

#include "formats/ThisPlugin.h"
#include "formats/Vst2Opcodes.h"
#include "kit/ProcessorBase.h"

#include <juce_core/juce_core.h>

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

// The framework's own entry point, renamed at build time so that ours carries the exported name.
extern "C" AEffect* veldFrameworkVstPluginMain (audioMasterCallback host);

namespace veld::formats
{
namespace
{
// Every effect comes from the same wrapper class, so one saved dispatcher and one saved pair of
// process calls serve all instances.
std::atomic<AEffectDispatcherProc> frameworkDispatcher { nullptr };
std::atomic<AEffectProcessProc> frameworkProcess { nullptr };
std::atomic<AEffectProcessDoubleProc> frameworkProcessDouble { nullptr };

// What the layer keeps of each instance, looked up from the effect pointer (on the audio thread
// too, so without a lock): a fixed table of slots, each claimed with one compare-and-swap when the
// instance opens and freed when it closes. An instance that finds no free slot (over 4096 open at
// once) has its blocks passed on whole and its host reached through the last host seen.
class Instances
{
public:
    void add (const AEffect* effect, audioMasterCallback host) noexcept
    {
        for (std::size_t probe = 0; probe < capacity; ++probe)
        {
            auto& slot = slots[(home (effect) + probe) % capacity];
            const AEffect* expected = nullptr;

            if (slot.effect.compare_exchange_strong (expected, effect))
            {
                slot.blockSize.store (initialBlockSize, std::memory_order_relaxed);
                slot.host.store (host);
                slot.suspended.store (false);
                slot.inputs.store (Family::maxInputs, std::memory_order_relaxed);
                slot.outputs.store (Family::maxOutputs, std::memory_order_relaxed);
                return;
            }
        }
    }

    void remove (const AEffect* effect) noexcept
    {
        if (auto* slot = find (effect))
            slot->effect.store (nullptr);
    }

    void setBlockSize (const AEffect* effect, VstIntPtr value) noexcept
    {
        // Read as the wrapper reads it; a size below 1 counts as unknown.
        if (auto* slot = find (effect))
            slot->blockSize.store (std::max<std::int32_t> (0, (std::int32_t) value), std::memory_order_relaxed);
    }

    // What a process call needs, from one lookup: the announced block size (0 when unknown) and
    // whether the instance is suspended.
    struct BlockView
    {
        int blockSize = 0;
        bool suspended = false;
    };

    BlockView forBlock (const AEffect* effect) const noexcept
    {
        if (const auto* slot = find (effect))
            return { slot->blockSize.load (std::memory_order_relaxed), slot->suspended.load() };
        return {};
    }

    audioMasterCallback host (const AEffect* effect) const noexcept
    {
        const auto* slot = find (effect);
        return slot != nullptr ? slot->host.load() : nullptr;
    }

    // Between a suspend (effMainsChanged 0) and the next resume.
    void setSuspended (const AEffect* effect, bool isSuspended) noexcept
    {
        if (auto* slot = find (effect))
            slot->suspended.store (isSuspended);
    }

    // The channel counts the processor runs with, as the last speaker arrangement left them.
    void setChannels (const AEffect* effect, int inputs, int outputs) noexcept
    {
        if (auto* slot = find (effect))
        {
            slot->inputs.store (inputs, std::memory_order_relaxed);
            slot->outputs.store (outputs, std::memory_order_relaxed);
        }
    }

    std::pair<int, int> channels (const AEffect* effect) const noexcept
    {
        if (const auto* slot = find (effect))
            return { slot->inputs.load (std::memory_order_relaxed), slot->outputs.load (std::memory_order_relaxed) };
        return { Family::maxInputs, Family::maxOutputs };
    }

private:
    static constexpr std::size_t capacity = 4096;
    static constexpr std::int32_t initialBlockSize = 1024; // the wrapper's own until the host announces one

    struct Slot
    {
        std::atomic<const AEffect*> effect { nullptr };
        std::atomic<std::int32_t> blockSize { 0 };
        std::atomic<audioMasterCallback> host { nullptr };
        std::atomic<bool> suspended { false };
        std::atomic<int> inputs { 0 }, outputs { 0 };
    };

    static std::size_t home (const AEffect* effect) noexcept
    {
        return (std::size_t) (((std::uintptr_t) effect >> 4) * 0x9E3779B97F4A7C15ull >> 52) % capacity;
    }

    // Probes past freed slots, so a lookup never stops short; it usually ends at the first.
    Slot* find (const AEffect* effect) const noexcept
    {
        if (effect == nullptr)
            return nullptr;

        for (std::size_t probe = 0; probe < capacity; ++probe)
        {
            auto& slot = slots[(home (effect) + probe) % capacity];
            if (slot.effect.load() == effect)
                return &slot;
        }

        return nullptr;
    }

    mutable std::array<Slot, capacity> slots;
};

Instances instances;

constexpr int maxChannels = std::max (Family::maxInputs, Family::maxOutputs);

// Frames per slice while the layer's own buffers stand in for the host's.
constexpr int scratchFrames = 256;

// Whether output i can go to the wrapper as it is. The wrapper copies each input into its output
// before the processor runs, so an output that is null, repeats an earlier output or is another
// channel's input would make it allocate a buffer of its own on the audio thread (twice the block
// size: a longer block overflows it) or overwrite an input not yet copied.
template <typename Sample>
bool isDistinctOutput (Sample* const* inputs, int numIn, Sample* const* outputs, int i) noexcept
{
    if (outputs[i] == nullptr)
        return false;

    for (int j = 0; j < i; ++j)
        if (outputs[j] == outputs[i])
            return false;

    for (int k = 0; k < numIn; ++k)
        if (k != i && inputs[k] == outputs[i])
            return false;

    return true;
}

// A process call, made safe before the wrapper sees it (audio thread: no lock, no allocation, no
// system call). Nothing happens for a negative frame count or a missing pointer array. A block
// longer than the announced block size (`announced`, 0 when unknown) goes to the wrapper in slices
// of at most that size, in order. A missing input reads as silence; a missing, repeated or
// input-aliasing output is served by a buffer of the layer's own on the stack (slices of at most
// scratchFrames) and copied to the host's buffer afterwards, unless that is null. So the wrapper
// only ever sees distinct, valid buffers no longer than announced.
template <typename Sample>
void processSafely (AEffect* effect, Sample** inputs, Sample** outputs, int frames, int announced,
                    void (*forward) (AEffect*, Sample**, Sample**, int)) noexcept
{
    const int numIn = effect->numInputs;
    const int numOut = effect->numOutputs;

    if (frames < 0 || numIn < 0 || numOut < 0 || numIn > maxChannels || numOut > maxChannels
        || (numIn > 0 && inputs == nullptr) || (numOut > 0 && outputs == nullptr))
        return;

    bool substitute[maxChannels] = {};
    bool anySubstitute = false;

    for (int i = 0; i < numIn; ++i)
        anySubstitute = anySubstitute || inputs[i] == nullptr;

    for (int i = 0; i < numOut; ++i)
    {
        substitute[i] = ! isDistinctOutput (inputs, numIn, outputs, i);
        anySubstitute = anySubstitute || substitute[i];
    }

    int slice = announced > 0 ? announced : std::max (frames, 1);
    if (anySubstitute)
        slice = std::min (slice, scratchFrames);

    if (! anySubstitute && frames <= slice)
    {
        forward (effect, inputs, outputs, frames);
        return;
    }

    Sample silence[maxChannels][scratchFrames];
    Sample scratch[maxChannels][scratchFrames];
    Sample* in[maxChannels] = {};
    Sample* out[maxChannels] = {};

    int offset = 0;
    do
    {
        const int n = std::min (slice, frames - offset);

        for (int i = 0; i < numIn; ++i)
        {
            if (inputs[i] != nullptr)
            {
                in[i] = inputs[i] + offset;
            }
            else
            {
                std::fill_n (silence[i], n, Sample());
                in[i] = silence[i];
            }
        }

        // A stand-in starts as the host's buffer, so a channel the wrapper leaves alone (beyond
        // the processor's current outputs) comes back unchanged.
        for (int i = 0; i < numOut; ++i)
        {
            out[i] = substitute[i] ? scratch[i] : outputs[i] + offset;
            if (substitute[i] && outputs[i] != nullptr)
                std::copy_n (outputs[i] + offset, n, scratch[i]);
        }

        forward (effect, in, out, n);

        for (int i = 0; i < numOut; ++i)
            if (substitute[i] && outputs[i] != nullptr)
                std::copy_n (scratch[i], n, outputs[i] + offset);

        offset += n;
    } while (offset < frames);
}

// A block while the instance is suspended: the wrapper has released its channel list and would
// index it, and the processor is released too, so the layer passes the audio itself, as a block
// would pass, and no meter is fed: the processor's inputs to their outputs, a single input to the
// first two outputs, further outputs of the processor silent, host channels beyond them untouched.
// The buffers come from processSafely: distinct, valid, no output on another channel's input.
template <typename Sample>
void passWhileSuspended (AEffect* effect, Sample** inputs, Sample** outputs, int frames)
{
    const auto [ins, outs] = instances.channels (effect);
    const int numOut = std::min (outs, effect->numOutputs);

    for (int i = 0; i < numOut; ++i)
    {
        const Sample* source = i < ins ? inputs[i] : (ins == 1 && i == 1 ? inputs[0] : nullptr);

        if (source == nullptr)
            std::fill_n (outputs[i], frames, Sample());
        else if (source != outputs[i])
            std::copy_n (source, frames, outputs[i]);
    }
}

void processReplacing (AEffect* effect, float** inputs, float** outputs, int frames)
{
    const auto block = instances.forBlock (effect);
    processSafely (effect, inputs, outputs, frames, block.blockSize,
                   block.suspended ? passWhileSuspended<float> : frameworkProcess.load());
}

void processDoubleReplacing (AEffect* effect, double** inputs, double** outputs, int frames)
{
    const auto block = instances.forBlock (effect);
    processSafely (effect, inputs, outputs, frames, block.blockSize,
                   block.suspended ? passWhileSuspended<double> : frameworkProcessDouble.load());
}

// Byte limits with the terminator counted.
constexpr std::size_t nameLimit = 64;       // effect name, vendor and product strings
constexpr std::size_t parameterNameLimit = 16;
constexpr std::size_t parameterTextLimit = 24;

VstIntPtr writeText (void* dest, const juce::String& text, std::size_t limit)
{
    if (dest == nullptr)
        return 0;

    // Never splits a UTF-8 sequence; always terminates.
    text.copyToUTF8 (static_cast<char*> (dest), limit);
    return 1;
}

// Asks the wrapper for a text into a roomy buffer, then hands the host at most `limit` bytes.
VstIntPtr forwardText (AEffect* effect, int opcode, int index, VstIntPtr value, void* dest, float opt,
                       std::size_t limit)
{
    if (dest == nullptr)
        return 0;

    char text[256] = {};
    const auto result = frameworkDispatcher.load() (effect, opcode, index, value, text, opt);
    text[sizeof (text) - 1] = 0;
    writeText (dest, juce::String::fromUTF8 (text), limit);
    return result;
}

// The processor behind an effect, asked through the wrapper, which hands the vendor-specific call
// it does not know to the processor (kit::MeterProcessorBase answers it); null if none answers.
const juce::AudioProcessor* processorOf (AEffect* effect)
{
    juce::AudioProcessor* processor = nullptr;
    const auto answered = frameworkDispatcher.load() (effect, effVendorSpecific, kit::MeterProcessorBase::processorRequestIndex,
                                                      kit::MeterProcessorBase::processorRequestValue, &processor, 0.0f);
    return answered != 0 ? processor : nullptr;
}

// Pin properties as the processor answers them: pins 0 and 1 of either direction, in every
// configuration, labelled with the processor's channel name, active, with a valid arrangement type
// (mono or stereo by that direction's channel count now) and stereo where the processor pairs the
// channel. The framework's wrapper would label pins by its buses, skip a pin beyond a mono
// direction's one channel, and send flags from the interface header, which only guesses them as 0.
// Only the block as declared is written: hosts built on the same header give no more.
VstIntPtr pinProperties (AEffect* effect, bool isInput, int pin, void* dest)
{
    if (dest == nullptr || pin < 0 || pin >= (isInput ? Family::maxInputs : Family::maxOutputs))
        return 0;

    const auto* processor = processorOf (effect);
    if (processor == nullptr)
        return 0;

    VstPinProperties properties {};
    const auto name = isInput ? processor->getInputChannelName (pin) : processor->getOutputChannelName (pin);
    name.copyToUTF8 (properties.label, sizeof (properties.label));
    name.copyToUTF8 (properties.shortLabel, sizeof (properties.shortLabel));

    const bool paired = isInput ? processor->isInputChannelStereoPair (pin) : processor->isOutputChannelStereoPair (pin);
    properties.flags = vst2::pin::isActive | vst2::pin::useSpeaker | (paired ? vst2::pin::isStereo : 0);

    const int channels = isInput ? processor->getTotalNumInputChannels() : processor->getTotalNumOutputChannels();
    properties.arrangementType = channels == 1 ? vst2::arrangement::mono : vst2::arrangement::stereo;

    std::memcpy (dest, &properties, sizeof (properties));
    return 1;
}

// The wrapper's speaker arrangements name a mono channel's speaker with the header's guess for the
// centre speaker; the host is told the published number. Left and right the header knows.
void publishSpeakerTypes (VstSpeakerArrangement* arrangement)
{
    if (arrangement == nullptr)
        return;

    for (int i = 0; i < std::min (arrangement->numChannels, maxChannels); ++i)
        if (arrangement->speakers[i].type == kSpeakerC)
            arrangement->speakers[i].type = vst2::speaker::centre;
}

VstIntPtr canDo (const void* key)
{
    if (key == nullptr)
        return 0;

    const auto matches = [key] (const char* s) { return std::strcmp (static_cast<const char*> (key), s) == 0; };

    if (matches ("receiveVstEvents") || matches ("receiveVstMidiEvent") || matches ("receiveVstMidiEvents"))
        return Family::wantsMidiInput ? 1 : -1;

    if (matches ("sendVstEvents") || matches ("sendVstMidiEvent") || matches ("sendVstMidiEvents"))
        return Family::producesMidiOutput ? 1 : -1;

    if (matches ("receiveVstTimeInfo") || matches ("conformsToWindowRules") || matches ("bypass"))
        return 1;

    if (matches ("openCloseAnyThread"))
        return -1;

    return 0;
}

// Where the interface header knows an opcode, its number must be the published one.
static_assert (effOpen == vst2::op::open && effClose == vst2::op::close && effSetProgram == vst2::op::setProgram
               && effGetProgram == vst2::op::getProgram && effSetProgramName == vst2::op::setProgramName
               && effGetProgramName == vst2::op::getProgramName && effGetParamLabel == vst2::op::getParamLabel
               && effGetParamDisplay == vst2::op::getParamDisplay && effGetParamName == vst2::op::getParamName
               && effSetSampleRate == vst2::op::setSampleRate && effSetBlockSize == vst2::op::setBlockSize
               && effMainsChanged == vst2::op::mainsChanged && effEditGetRect == vst2::op::editGetRect
               && effEditOpen == vst2::op::editOpen && effEditClose == vst2::op::editClose
               && effEditIdle == vst2::op::editIdle && effIdentify == vst2::op::identify
               && effGetChunk == vst2::op::getChunk && effSetChunk == vst2::op::setChunk
               && effProcessEvents == vst2::op::processEvents && effCanBeAutomated == vst2::op::canBeAutomated
               && effString2Parameter == vst2::op::string2Parameter
               && effGetProgramNameIndexed == vst2::op::getProgramNameIndexed
               && effGetInputProperties == vst2::op::getInputProperties
               && effGetOutputProperties == vst2::op::getOutputProperties
               && effGetPlugCategory == vst2::op::getPlugCategory
               && effSetSpeakerArrangement == vst2::op::setSpeakerArrangement
               && effGetEffectName == vst2::op::getEffectName && effGetVendorString == vst2::op::getVendorString
               && effGetProductString == vst2::op::getProductString
               && effGetVendorVersion == vst2::op::getVendorVersion && effVendorSpecific == vst2::op::vendorSpecific
               && effCanDo == vst2::op::canDo && effGetVstVersion == vst2::op::getVstVersion
               && effGetCurrentMidiProgram == vst2::op::getCurrentMidiProgram
               && effGetSpeakerArrangement == vst2::op::getSpeakerArrangement
               && effStartProcess == vst2::op::startProcess && effStopProcess == vst2::op::stopProcess
               && effSetTotalSampleToProcess == vst2::op::setTotalSampleToProcess
               && effSetProcessPrecision == vst2::op::setProcessPrecision,
               "the interface header disagrees with a published dispatcher opcode");
static_assert (audioMasterAutomate == vst2::host::automate && audioMasterVersion == vst2::host::version
               && audioMasterWantMidi == vst2::host::wantMidi && audioMasterGetTime == vst2::host::getTime
               && audioMasterProcessEvents == vst2::host::processEvents && audioMasterSizeWindow == vst2::host::sizeWindow
               && audioMasterGetCurrentProcessLevel == vst2::host::getCurrentProcessLevel
               && audioMasterCanDo == vst2::host::canDo && audioMasterBeginEdit == vst2::host::beginEdit
               && audioMasterEndEdit == vst2::host::endEdit,
               "the interface header disagrees with a published host opcode");
static_assert (kSpeakerArrMono == vst2::arrangement::mono && kSpeakerArrStereo == vst2::arrangement::stereo
               && kSpeakerL == vst2::speaker::left && kSpeakerR == vst2::speaker::right,
               "the interface header disagrees with a published speaker number");

// The wrapper's number for an opcode a host sends: the header's made-up number where the header
// does not know the published one and the wrapper handles the call. Any other number (the made-up
// ones included, which hosts built on the same header send) goes to the wrapper as it came.
int frameworkOpcode (int opcode) noexcept
{
    switch (opcode)
    {
        case vst2::op::setBypass:                return effSetBypass;
        case vst2::op::getTailSize:              return effGetTailSize;
        case vst2::op::keysRequired:             return effKeysRequired;
        case vst2::op::getNumMidiInputChannels:  return effGetNumMidiInputChannels;
        case vst2::op::getNumMidiOutputChannels: return effGetNumMidiOutputChannels;
        default:                                 return opcode;
    }
}

// The published number for an opcode the wrapper sends its host.
int publishedHostOpcode (int opcode) noexcept
{
    switch (opcode)
    {
        case audioMasterUpdateDisplay:  return vst2::host::updateDisplay;
        case audioMasterIOChanged:      return vst2::host::ioChanged;
        case audioMasterVendorSpecific: return vst2::host::vendorSpecific;
        default:                        return opcode;
    }
}

VstIntPtr forward (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    return frameworkDispatcher.load() (effect, frameworkOpcode (opcode), index, value, ptr, opt);
}

// After the wrapper took a speaker arrangement: the channel counts the processor now runs with,
// as the wrapper reports them.
void noteChannels (AEffect* effect)
{
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    if (forward (effect, vst2::op::getSpeakerArrangement, 0, (VstIntPtr) &in, &out, 0.0f) != 0 && in != nullptr && out != nullptr)
        instances.setChannels (effect, in->numChannels, out->numChannels);
}

VstIntPtr dispatch (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    const auto& description = thisPluginDescription();

    switch (opcode)
    {
        // The wrapper writes through these pointers unchecked.
        case vst2::op::getChunk:
        case vst2::op::editGetRect:
            return ptr != nullptr ? forward (effect, opcode, index, value, ptr, opt) : 0;
        case vst2::op::getSpeakerArrangement:
        {
            if (ptr == nullptr || value == 0)
                return 0;
            const auto answered = forward (effect, opcode, index, value, ptr, opt);
            if (answered != 0)
            {
                publishSpeakerTypes (*reinterpret_cast<VstSpeakerArrangement**> (value));
                publishSpeakerTypes (*static_cast<VstSpeakerArrangement**> (ptr));
            }
            return answered;
        }

        // The processor's own request is the layer's, never a host's.
        case vst2::op::vendorSpecific:
            return kit::MeterProcessorBase::isProcessorRequest (index, (juce::pointer_sized_int) value)
                       ? 0
                       : forward (effect, opcode, index, value, ptr, opt);

        case vst2::op::setSpeakerArrangement:
        {
            const auto accepted = forward (effect, opcode, index, value, ptr, opt);
            if (accepted != 0)
                noteChannels (effect);
            return accepted;
        }

        case vst2::op::setBlockSize:
            instances.setBlockSize (effect, value);
            return forward (effect, opcode, index, value, ptr, opt);

        // A suspend frees the wrapper's channel list; blocks that still come pass here until the
        // next resume has rebuilt it.
        case vst2::op::mainsChanged:
            if (value == 0)
            {
                instances.setSuspended (effect, true);
                return forward (effect, opcode, index, value, ptr, opt);
            }
            else
            {
                const auto result = forward (effect, opcode, index, value, ptr, opt);
                instances.setSuspended (effect, false);
                return result;
            }

        case vst2::op::close:
            // Forgotten first: once the wrapper is gone, a new instance may get the same address.
            instances.remove (effect);
            return forward (effect, opcode, index, value, ptr, opt);

        case vst2::op::getEffectName:
        case vst2::op::getProductString:    return writeText (ptr, description.name, nameLimit);
        case vst2::op::getVendorString:     return writeText (ptr, Family::webDomain, nameLimit);
        case vst2::op::getVendorVersion:    return decimalVersion (Family::version);
        case vst2::op::canDo:               return canDo (ptr);
        case vst2::op::getInputProperties:  return pinProperties (effect, true, index, ptr);
        case vst2::op::getOutputProperties: return pinProperties (effect, false, index, ptr);
        case vst2::op::getParamName:        return forwardText (effect, opcode, index, value, ptr, opt, parameterNameLimit);
        case vst2::op::getParamDisplay:
        case vst2::op::getParamLabel:       return forwardText (effect, opcode, index, value, ptr, opt, parameterTextLimit);
        default:                            return forward (effect, opcode, index, value, ptr, opt);
    }
}

// Every host callback of the wrapper passes here, to reach the instance's own host with the
// published opcode numbers. While VSTPluginMain runs, the wrapper asks before its effect exists.
thread_local audioMasterCallback hostOfNewInstance = nullptr;
std::atomic<audioMasterCallback> lastHost { nullptr };

VstIntPtr callHost (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    auto host = instances.host (effect);
    if (host == nullptr)
        host = hostOfNewInstance != nullptr ? hostOfNewInstance : lastHost.load();

    return host != nullptr ? host (effect, publishedHostOpcode (opcode), index, value, ptr, opt) : 0;
}
} // namespace
} // namespace veld::formats

extern "C" __attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback host);

extern "C" AEffect* VSTPluginMain (audioMasterCallback host)
{
    using namespace veld::formats;

    if (host == nullptr)
        return nullptr;

    // The framework answers a host that reports version 0, or a failed construction, with null.
    lastHost.store (host);
    hostOfNewInstance = host;
    auto* effect = veldFrameworkVstPluginMain (callHost);
    hostOfNewInstance = nullptr;
    if (effect == nullptr)
        return nullptr;

    frameworkDispatcher.store (effect->dispatcher);
    frameworkProcess.store (effect->processReplacing);
    frameworkProcessDouble.store (effect->processDoubleReplacing);
    instances.add (effect, host);
    effect->dispatcher = dispatch;
    effect->processReplacing = processReplacing;
    effect->processDoubleReplacing = processDoubleReplacing;
    effect->numPrograms = Family::numPrograms;
    effect->version = decimalVersion (Family::version);
    return effect;
}

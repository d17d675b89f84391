// The exported VST2 entry point of every product: the framework's VST wrapper builds the effect,
// and this thin layer around its entry point, dispatcher and process calls makes the descriptor
// answer with the product's description where the framework's own answers differ (version,
// program count, can-do keys, text limits), and keeps host calls that break the interface, but
// that hosts do make, away from the places where the wrapper would crash on them (null pointers,
// negative frame counts, blocks longer than announced, missing or shared output buffers).
// Everything else goes to the wrapper unchanged.

#include "formats/ThisPlugin.h"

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

// The block size each instance's host last announced (effSetBlockSize), looked up from the effect
// pointer on the audio thread, so without a lock: a fixed table of slots, each claimed with one
// compare-and-swap when the instance opens and freed when it closes. An instance that finds no
// free slot (over 4096 open at once) simply has its blocks passed on whole.
class BlockSizes
{
public:
    void add (const AEffect* effect) noexcept
    {
        for (std::size_t probe = 0; probe < capacity; ++probe)
        {
            auto& slot = slots[(home (effect) + probe) % capacity];
            const AEffect* expected = nullptr;

            if (slot.effect.compare_exchange_strong (expected, effect))
            {
                slot.blockSize.store (initialBlockSize, std::memory_order_relaxed);
                return;
            }
        }
    }

    void remove (const AEffect* effect) noexcept
    {
        if (auto* slot = find (effect))
            slot->effect.store (nullptr);
    }

    void set (const AEffect* effect, VstIntPtr value) noexcept
    {
        // Read as the wrapper reads it; a size below 1 counts as unknown.
        if (auto* slot = find (effect))
            slot->blockSize.store (std::max<std::int32_t> (0, (std::int32_t) value), std::memory_order_relaxed);
    }

    // 0 when unknown.
    int get (const AEffect* effect) const noexcept
    {
        const auto* slot = find (effect);
        return slot != nullptr ? slot->blockSize.load (std::memory_order_relaxed) : 0;
    }

private:
    static constexpr std::size_t capacity = 4096;
    static constexpr std::int32_t initialBlockSize = 1024; // the wrapper's own until the host announces one

    struct Slot
    {
        std::atomic<const AEffect*> effect { nullptr };
        std::atomic<std::int32_t> blockSize { 0 };
    };

    static std::size_t home (const AEffect* effect) noexcept
    {
        return (std::size_t) (((std::uintptr_t) effect >> 4) * 0x9E3779B97F4A7C15ull >> 52) % capacity;
    }

    // Probes past freed slots, so a lookup never stops short; it usually ends at the first.
    Slot* find (const AEffect* effect) const noexcept
    {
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

BlockSizes blockSizes;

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
// longer than the announced block size goes to the wrapper in slices of at most that size, in
// order. A missing input reads as silence; a missing, repeated or input-aliasing output is served
// by a buffer of the layer's own on the stack (slices of at most scratchFrames) and copied to the
// host's buffer afterwards, unless that is null. So the wrapper only ever sees distinct, valid
// buffers no longer than announced.
template <typename Sample>
void processSafely (AEffect* effect, Sample** inputs, Sample** outputs, int frames,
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

    const int announced = blockSizes.get (effect);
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

void processReplacing (AEffect* effect, float** inputs, float** outputs, int frames)
{
    processSafely (effect, inputs, outputs, frames, frameworkProcess.load());
}

void processDoubleReplacing (AEffect* effect, double** inputs, double** outputs, int frames)
{
    processSafely (effect, inputs, outputs, frames, frameworkProcessDouble.load());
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

// The wrapper writes a nine-byte short label, one byte past the end of the pin-property block as
// declared here (hosts built on the full interface reserve more behind it, hosts built on this one
// do not). It fills a roomy copy; the host gets the declared block, its short label terminated.
VstIntPtr forwardPinProperties (AEffect* effect, int opcode, int index, VstIntPtr value, void* dest, float opt)
{
    if (dest == nullptr)
        return 0;

    struct Roomy
    {
        VstPinProperties properties;
        char spare[64];
    } roomy {};

    const auto result = frameworkDispatcher.load() (effect, opcode, index, value, &roomy.properties, opt);
    roomy.properties.shortLabel[sizeof (roomy.properties.shortLabel) - 1] = 0;
    std::memcpy (dest, &roomy.properties, sizeof (VstPinProperties));
    return result;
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

VstIntPtr dispatch (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    const auto& description = thisPluginDescription();

    switch (opcode)
    {
        // The wrapper writes through these pointers unchecked.
        case effGetChunk:
        case effEditGetRect:
            return ptr != nullptr ? frameworkDispatcher.load() (effect, opcode, index, value, ptr, opt) : 0;
        case effGetSpeakerArrangement:
            return ptr != nullptr && value != 0 ? frameworkDispatcher.load() (effect, opcode, index, value, ptr, opt) : 0;

        case effSetBlockSize:
            blockSizes.set (effect, value);
            return frameworkDispatcher.load() (effect, opcode, index, value, ptr, opt);
        case effClose:
            // Forgotten first: once the wrapper is gone, a new instance may get the same address.
            blockSizes.remove (effect);
            return frameworkDispatcher.load() (effect, opcode, index, value, ptr, opt);

        case effGetEffectName:
        case effGetProductString:   return writeText (ptr, description.name, nameLimit);
        case effGetVendorString:    return writeText (ptr, Family::webDomain, nameLimit);
        case effGetVendorVersion:   return decimalVersion (Family::version);
        case effCanDo:              return canDo (ptr);
        case effGetInputProperties:
        case effGetOutputProperties: return forwardPinProperties (effect, opcode, index, value, ptr, opt);
        case effGetParamName:       return forwardText (effect, opcode, index, value, ptr, opt, parameterNameLimit);
        case effGetParamDisplay:
        case effGetParamLabel:      return forwardText (effect, opcode, index, value, ptr, opt, parameterTextLimit);
        default:                    return frameworkDispatcher.load() (effect, opcode, index, value, ptr, opt);
    }
}
} // namespace
} // namespace veld::formats

extern "C" __attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback host);

extern "C" AEffect* VSTPluginMain (audioMasterCallback host)
{
    using namespace veld::formats;

    // The framework answers a host that reports version 0, or a failed construction, with null.
    auto* effect = veldFrameworkVstPluginMain (host);
    if (effect == nullptr)
        return nullptr;

    frameworkDispatcher.store (effect->dispatcher);
    frameworkProcess.store (effect->processReplacing);
    frameworkProcessDouble.store (effect->processDoubleReplacing);
    blockSizes.add (effect);
    effect->dispatcher = dispatch;
    effect->processReplacing = processReplacing;
    effect->processDoubleReplacing = processDoubleReplacing;
    effect->numPrograms = Family::numPrograms;
    effect->version = decimalVersion (Family::version);
    return effect;
}

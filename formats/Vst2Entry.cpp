// The exported VST2 entry point of every product: the framework's VST wrapper builds the effect,
// and this thin layer around its entry point and dispatcher makes the descriptor answer with the
// product's description where the framework's own answers differ (version, program count, can-do
// keys, text limits). Everything else goes to the wrapper unchanged.

#include "formats/ThisPlugin.h"

#include <juce_core/juce_core.h>

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <atomic>
#include <cstring>

// The framework's own entry point, renamed at build time so that ours carries the exported name.
extern "C" AEffect* veldFrameworkVstPluginMain (audioMasterCallback host);

namespace veld::formats
{
namespace
{
// Every effect comes from the same wrapper class, so one saved dispatcher serves all instances.
std::atomic<AEffectDispatcherProc> frameworkDispatcher { nullptr };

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
    effect->dispatcher = dispatch;
    effect->numPrograms = Family::numPrograms;
    effect->version = decimalVersion (Family::version);
    return effect;
}

/*
 * Turns a product description into the AAX registration structures, listing one component for each
 * channel configuration within the AAX channel limit. A component's native id is the family's
 * first native id plus the configuration's position. aaxConfigurationIndex maps that id back, and
 * describeAaxComponent rebuilds the same component the collection listed. describeAaxCollection
 * fills a local result and copies it out only at the end, so a call that fails leaves the caller's
 * struct untouched.
 */
#include "formats/AaxDescription.h"

#include <cstring>

namespace veld::formats
{
namespace
{
void copyText (char* dest, std::size_t size, const char* text)
{
    // strncpy adds no terminator when the text fills size - 1 bytes, so the explicit zero keeps
    // every field terminated and cuts a long name short.
    std::strncpy (dest, text, size - 1);
    dest[size - 1] = 0;
}

bool fitsAax (const ChannelConfiguration& c)
{
    return c.inputs <= Family::aaxMaxChannels && c.outputs <= Family::aaxMaxChannels;
}

std::int32_t stemFormat (int channels)
{
    // Any other count gets the none stem: 6 channels gives VELD_AAX_STEM_NONE, while the channel
    // counts are still passed as they are.
    return channels == 1 ? VELD_AAX_STEM_MONO : channels == 2 ? VELD_AAX_STEM_STEREO : VELD_AAX_STEM_NONE;
}

VeldAaxComponent makeComponent (const PluginDescription& d, int position)
{
    const auto& c = d.configurations[(std::size_t) position];
    VeldAaxComponent component {};
    component.manufacturerId = Family::manufacturerId;
    component.productId = d.uniqueId;
    // The same formula as makeFactory's native id, so the factory the host asks for matches the
    // component it registered.
    component.nativeId = Family::aaxFirstNativeId + (std::uint32_t) position;
    component.inputStem = stemFormat (c.inputs);
    component.outputStem = stemFormat (c.outputs);
    component.inputChannels = c.inputs;
    component.outputChannels = c.outputs;
    component.bypassAllowed = Family::aaxBypassAllowed ? 1 : 0;
    component.fields = VELD_AAX_FIELD_AUDIO_IN | VELD_AAX_FIELD_AUDIO_OUT | VELD_AAX_FIELD_BUFFER_LENGTH
                     | VELD_AAX_FIELD_BYPASS_PORT | VELD_AAX_FIELD_PRIVATE_DATA;
    return component;
}
} // namespace

int aaxConfigurationIndex (const PluginDescription& d, std::uint32_t nativeId)
{
    // The id keeps the configuration's position even when an earlier one is skipped.
    const auto position = (std::int64_t) nativeId - (std::int64_t) Family::aaxFirstNativeId;
    // The subtraction is done in 64 bits so an id below the first one goes negative instead of
    // wrapping: the first id plus 2 gives position 2. A position past numConfigurations, or a
    // configuration over the AAX limit, gives -1.
    if (position < 0 || position >= d.numConfigurations || ! fitsAax (d.configurations[(std::size_t) position]))
        return -1;
    return (int) position;
}

VeldAaxResult describeAaxComponent (const PluginDescription& d, std::uint32_t nativeId, VeldAaxComponent* component)
{
    if (component == nullptr)
        return VELD_AAX_ERROR_NULL_OBJECT;

    const auto position = aaxConfigurationIndex (d, nativeId);
    if (position < 0)
        return VELD_AAX_ERROR_UNKNOWN_ID;

    *component = makeComponent (d, position);
    return VELD_AAX_OK;
}

VeldAaxResult describeAaxCollection (const PluginDescription& d, VeldAaxCollection* collection)
{
    if (collection == nullptr)
        return VELD_AAX_ERROR_NULL_OBJECT;
    // A caller's smaller struct is refused before anything is written; the result then carries
    // this build's structSize.
    if (collection->structSize < sizeof (VeldAaxCollection))
        return VELD_AAX_ERROR_BAD_SIZE;

    VeldAaxCollection result {};
    result.structSize = sizeof (VeldAaxCollection);

    auto& effect = result.effect;
    copyText (effect.description, sizeof (effect.description), d.name);
    copyText (effect.name, sizeof (effect.name), d.name);
    effect.category = Family::aaxCategory;

    // A skipped configuration leaves no gap in the components, but its position is still counted,
    // so native ids stay tied to positions. The loop also stops once VELD_AAX_MAX_COMPONENTS are
    // filled.
    for (int i = 0; i < d.numConfigurations && effect.numComponents < VELD_AAX_MAX_COMPONENTS; ++i)
        if (fitsAax (d.configurations[(std::size_t) i]))
            effect.components[effect.numComponents++] = makeComponent (d, i);

    copyText (result.effectIdentifier, sizeof (result.effectIdentifier), aaxEffectIdentifier (d).c_str());
    copyText (result.manufacturerName, sizeof (result.manufacturerName), Family::makerName);
    copyText (result.packageNames[0], sizeof (result.packageNames[0]), d.name);
    copyText (result.packageNames[1], sizeof (result.packageNames[1]), d.name);
    result.packageVersion = Family::version;

    *collection = result;
    return VELD_AAX_OK;
}
} // namespace veld::formats

/*
 * Looks up an embedded resource by name and decodes it into an image.
 */
#include "corram/CorraMArt.h"

#include "VeldCorraMArt.h"

namespace veld::corram
{
juce::Image decodeCorraMArt (const char* resourceName)
{
    int size = 0;
    // A null pointer or non-positive size gives a null image without decoding.
    if (const char* data = VeldCorraMArt::getNamedResource (resourceName, size); data != nullptr && size > 0)
        return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
    return {};
}
} // namespace veld::corram

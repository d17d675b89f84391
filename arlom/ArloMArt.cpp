/*
 * Decodes a named embedded resource's bytes into an image; an absent or empty resource yields a
 * null image.
 */
#include "arlom/ArloMArt.h"

#include "VeldArloMArt.h"

namespace veld::arlom
{
juce::Image decodeArloMArt (const char* resourceName)
{
    int size = 0;
    if (const char* data = VeldArloMArt::getNamedResource (resourceName, size); data != nullptr && size > 0)
        return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
    return {};
}
} // namespace veld::arlom

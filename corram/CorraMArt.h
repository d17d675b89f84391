#pragma once

#include <juce_graphics/juce_graphics.h>

namespace veld::corram
{
// Decodes one of the product's own embedded PNGs by its resource name ("meter_face_png",
// "settings_face_png"). A missing or undecodable resource gives a null image, which draws nothing.
// The meter's over LED strip is Veld Corra's, decoded by its meter class.
juce::Image decodeCorraMArt (const char* resourceName);
} // namespace veld::corram

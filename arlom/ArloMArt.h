#pragma once

#include <juce_graphics/juce_graphics.h>

namespace veld::arlom
{
// Decodes one of the product's own embedded PNGs by its resource name (for example
// "meter_face_png"). A missing or undecodable resource gives a null image, which draws nothing.
// The backlight strip is Veld Arlo's: veld::arlo::decodeArloArt ("backlight_strip_png").
juce::Image decodeArloMArt (const char* resourceName);
} // namespace veld::arlom

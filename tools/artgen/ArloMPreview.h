#pragma once

// Assembled views of the mono VU faces for checking by eye: the meter face with a backlight
// frame, needles, LED and sprites in place at every backlight level, and the settings face with
// its version text. Never committed.

#include <juce_graphics/juce_graphics.h>

namespace veld::artgen
{
// Reads the PNGs back from root (kit/art, arlo/art, arlom/art) and writes the views into folder.
bool writeArloMPreviews (const juce::File& folder, const juce::File& root);
} // namespace veld::artgen

#pragma once

// Assembled views for checking the artwork by eye: the faces with a backlight frame, needles
// drawn by the needle law, the LED and every control sprite in place. Never committed.

#include <juce_graphics/juce_graphics.h>

namespace veld::artgen
{
// Reads the PNGs back from root (kit/art, arlo/art) and writes the views into folder.
bool writePreviews (const juce::File& folder, const juce::File& root);
} // namespace veld::artgen

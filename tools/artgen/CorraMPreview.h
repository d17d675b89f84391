#pragma once

// Assembled views of the mono PPM faces for checking by eye: the meter face with the needle, hold
// mark, LED and sprites in place, the settings face with its version text, and both beside the
// mono VU's faces. Never committed.

#include <juce_graphics/juce_graphics.h>

namespace veld::artgen
{
// Reads the PNGs back from root (kit/art, corra/art, corram/art, arlom/art) and writes the views
// into folder.
bool writeCorraMPreviews (const juce::File& folder, const juce::File& root);
} // namespace veld::artgen

#pragma once

// Where the mono VU faces (274 x 167) put their parts, in face pixels. Shared by the generator and
// the artwork test; the faces' components sit at the same places (arlom/FrontPanel, BackPanel).

#include <juce_graphics/juce_graphics.h>

namespace veld::artgen::arlomlayout
{
constexpr int faceWidth = 274;
constexpr int faceHeight = 167;

// The meter's origin: the stereo VU's left meter place, so the backlight frame covers
// (12, 16, 250, 122) and the stereo strip's frames fit unchanged.
constexpr int meterX = 12;
constexpr int meterY = 16;

// The hold selector's bounds; its sprite frame shows from 9 px in, 78 px of it inside the bounds.
const juce::Rectangle<int> holdSelector { 167, 142, 87, 24 };
const juce::Rectangle<int> holdKeys { 176, 142, 78, 24 };

// The strip whose clicks open the settings face (x 5..123 inclusive, y 142 to the bottom).
const juce::Rectangle<int> flipStrip { 5, 142, 119, 25 };

// The help button's icon (the button reaches 4 px beyond the face's right edge).
const juce::Rectangle<int> helpIcon { 262, 0, 11, 11 };

// Left plain on the settings face: the editor prints the version text here.
const juce::Rectangle<int> versionBox { 84, 84, 110, 14 };
} // namespace veld::artgen::arlomlayout

#pragma once

// Where the mono PPM faces (274 x 167) put their parts, in face pixels. Shared by the generator and
// the tests; the faces' components sit at the same places (corram/FrontPanel, BackPanel).

#include "PpmScaleLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace veld::artgen::corramlayout
{
constexpr int faceWidth = 274;
constexpr int faceHeight = 167;

// The meter's origin: the stereo PPM's left meter place with its pivot, so the dial is printed by
// the same code and its scale centre lies at (138.5, 166.3) on the face.
constexpr int meterX = ppmscale::leftMeterX;
constexpr int meterY = ppmscale::meterY;
constexpr int meter = 0; // the stereo face's meter whose dial and pivot this face carries

// The over LED's 20 x 20 frame on the face; the dial stays plain there.
const juce::Rectangle<int> ledPlace { meterX + corra::kPpmLedX, meterY + corra::kPpmLedY, 20, 20 };

// The hold selector's bounds; its sprite frame shows from 9 px in, 78 px of it inside the bounds.
const juce::Rectangle<int> holdSelector { 167, 142, 87, 24 };
const juce::Rectangle<int> holdKeys { 176, 142, 78, 24 };

// The strip whose clicks open the settings face (x 5..123 inclusive, y 142 to the bottom).
const juce::Rectangle<int> flipStrip { 5, 142, 119, 25 };

// The help button's icon (the button reaches 4 px beyond the face's right edge).
const juce::Rectangle<int> helpIcon { 262, 0, 11, 11 };

// Left plain on the settings face: the editor prints the version text here.
const juce::Rectangle<int> versionBox { 82, 84, 110, 14 };
} // namespace veld::artgen::corramlayout

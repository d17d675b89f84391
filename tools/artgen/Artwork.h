#pragma once

// Every picture the generator draws. Sizes and frame layouts are the ones the looks, meters and
// faces copy from; the pixels are ours.

#include "ArtKit.h"

namespace veld::artgen
{
// Kit sprites.
juce::Image drawHelpIcon (const Fonts& fonts);       // 11 x 22: normal, mouse over
juce::Image drawLrmsSwitch (const Fonts& fonts);     // 87 x 48: LR (off), MS (on)
juce::Image drawHoldSelector (const Fonts& fonts);   // 86 x 72: Off, On, Infinity (positions 0, 2, 1)
juce::Image drawKnobStrip();                         // 43 x 2091: 51 knob positions

// Stereo VU meter.
juce::Image drawBacklightStrip (const Fonts& fonts); // 250 x 610: levels 0 (dark) .. 4 (bright)
juce::Image drawMeterFace (const Fonts& fonts, bool midSide, const juce::Image& backlightStrip);
juce::Image drawOverLed();                           // 20 x 60: off, latched, over
juce::Image drawSettingsFace (const Fonts& fonts);
juce::Image drawTypeSwitch (const Fonts& fonts);     // 65 x 82: type A (off), type B (on)
juce::Image drawMidAttenSelector (const Fonts& fonts); // 70 x 123: 0, -3, -6 dB; no alpha channel

// The backlight level the meter faces are saved with: the editor's default (setting 0.5).
constexpr int faceBacklightLevel = 2;
} // namespace veld::artgen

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

// The VU meter windows of a face, each at its meter's origin on the face: drop shadow and bezel
// around, and inside exactly the backlight frame the editor draws there first.
void drawVuMeterWindows (juce::Graphics& g, const Fonts& fonts, const std::vector<juce::Point<int>>& origins,
                         const juce::Image& backlightStrip);
// The name plate over a meter face's flip zone: the product's name and "SETTINGS".
void drawSettingsPlate (juce::Graphics& g, const Fonts& fonts, juce::Rectangle<float> plate, const juce::String& name);

// Mono VU meter (274 x 167 each); its meter window is the stereo VU's, with the same strip.
juce::Image drawArloMMeterFace (const Fonts& fonts, const juce::Image& backlightStrip);
juce::Image drawArloMSettingsFace (const Fonts& fonts);

// Mono PPM meter (274 x 167 each, RGBA, opaque); its meter window is the stereo PPM's left one.
juce::Image drawCorraMMeterFace (const Fonts& fonts);
juce::Image drawCorraMSettingsFace (const Fonts& fonts);

// The backlight level the meter faces are saved with: the editor's default (setting 0.5).
constexpr int faceBacklightLevel = 2;
} // namespace veld::artgen

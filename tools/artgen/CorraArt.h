#pragma once

// The pictures of the stereo PPM meter. Sizes and frame layouts are the ones its meters, looks
// and faces copy from; the pixels are ours.

#include "ArtKit.h"

namespace veld::artgen
{
// The PPM dial: a black card printed in warm white, the over band in red.
namespace ppmdial
{
const juce::Colour card { 0xff131417 };
const juce::Colour ink { 0xfff0eadb };
const juce::Colour inkDim { 0xffb4ad9e };
const juce::Colour overInk { 0xffd83a26 };
} // namespace ppmdial

juce::Image drawPpmMeterFace (const Fonts& fonts, bool midSide); // 540 x 167, RGBA, opaque
juce::Image drawPpmOverLed();                                     // 20 x 60: off, latched, over
juce::Image drawPpmSettingsFace (const Fonts& fonts);             // 540 x 167, RGBA, opaque
juce::Image drawPpmMidAttenSwitch (const Fonts& fonts);           // 70 x 201: 0, -3, -6 dB; no alpha

// One PPM meter window (drop shadow, bezel, the black dial printed for the pivot of meter 0 left
// or 1 right, glass) with the meter's origin at origin on a face.
void drawPpmMeterWindow (juce::Graphics& g, const Fonts& fonts, int meter, juce::Point<int> origin);

// Assembled views of the PPM faces for checking by eye, from the PNGs under root.
bool writePpmPreviews (const juce::File& folder, const juce::File& root);
} // namespace veld::artgen

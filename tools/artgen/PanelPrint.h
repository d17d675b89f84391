#pragma once

// Printing on the settings faces: legends, knob scales round a knob at its frames' pointer angles,
// the figures beside them and the dark windows the editors print values in.

#include "ArtKit.h"

#include <cmath>

namespace veld::artgen
{
// The knob frame a look shows for a knob position (the looks' own frame rules): the reference
// knob (0..24) and the knobs of 0..20.
inline int referenceFrame (int position) { return (int) std::floor ((double) position * 2.0899999141693115); }
inline int twentyStepFrame (int position) { return (int) std::floor ((double) position * 50.0 / 20.0); }

juce::Point<float> knobCentre (juce::Point<int> knobTopLeft);

// The point at a radius from a knob's centre in the direction its pointer shows in a frame.
juce::Point<float> around (juce::Point<float> centre, float radius, int frame);

struct ScaleMark
{
    int frame;
    bool major;
};

// Printed dots (minor) and ticks (major) round a knob, exactly where its pointer stops.
void drawKnobScale (juce::Graphics& g, juce::Point<int> knob, const juce::Array<ScaleMark>& marks);

// A figure centred at a radius from the knob's centre, in the direction of a frame's pointer.
void drawKnobFigure (juce::Graphics& g, juce::Point<int> knob, int frame, float radius, const juce::String& text,
                     const juce::Font& font);

// A control's name, centred on centreX, 10 px high from top.
void drawLegend (juce::Graphics& g, const Fonts& fonts, const juce::String& text, float centreX, float top);

// The knobs both stereo settings faces carry, each with its legend, printed scale and figures in
// the small font: the reference level (0..24 = -24..0 dBFS), the over level (the first of its four
// stops, relative to the reference, printed as firstText at firstRadius; then -3, -1 and 0 dBFS)
// and the over count (1..10 samples in a row).
void drawReferenceKnob (juce::Graphics& g, const Fonts& fonts, juce::Point<int> knob, const juce::Font& small);
void drawOverLevelKnob (juce::Graphics& g, const Fonts& fonts, juce::Point<int> knob, const juce::Font& small,
                        const juce::String& firstText, float firstRadius);
void drawOverCountKnob (juce::Graphics& g, const Fonts& fonts, juce::Point<int> knob, const juce::Font& small);

// A dark window in which the editor prints a value.
void drawValueWindow (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace veld::artgen

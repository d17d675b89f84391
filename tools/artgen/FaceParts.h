#pragma once

// Parts every face of the family prints the same way, given its own places and names: the panel
// with its edges, the meter window's bezel and shadows, the meter face's controls row and the
// settings faces' product plate.

#include "ArtKit.h"

#include <initializer_list>

namespace veld::artgen
{
// Brushed panel of a whole face with its edges: a light line on top, a dark one at the bottom.
juce::Image newFacePanel (bool withAlpha, int width, int height);

juce::Path roundedRect (juce::Rectangle<float> area, float corner);

// The drop shadow of a meter window whose bezel covers bezelArea (meter coordinates) at origin.
void drawWindowDropShadow (juce::Graphics& g, juce::Rectangle<float> bezelArea, juce::Point<int> origin);

// The black anodised bezel, lit from above, in meter coordinates.
void drawBezel (juce::Graphics& g, juce::Rectangle<float> bezelArea);

// The bezel's shadow on what shows through the window: topAlpha deepest under the top edge,
// fading over topDepth pixels, and sideAlpha on the left and right over 7 pixels.
void drawWindowShadows (juce::Graphics& g, juce::Rectangle<float> windowArea, float topAlpha, float topDepth,
                        float sideAlpha);

// The print of a stereo meter face (540 x 167) around its two windows: the channel legends
// centred on each needle's x (face pixels), HELP, the slots of the LR/MS switch and the hold
// selector, and the product's name plate over the flip zone.
void drawStereoFacePrint (juce::Graphics& g, const Fonts& fonts, bool midSide, float leftCentreX, float rightCentreX,
                          const juce::String& name);

// The same for a mono meter face (274 x 167), at the places its layout gives.
struct MonoFacePlaces
{
    juce::Rectangle<int> holdSelector, holdKeys, flipStrip, helpIcon;
};
void drawMonoFacePrint (juce::Graphics& g, const Fonts& fonts, float needleCentreX, const MonoFacePlaces& places,
                        const juce::String& name);

// A settings face's product plate: the name, the kind of meter beneath and an amber rule, all
// centred on centreX, the name's line starting at top.
void drawProductPlate (juce::Graphics& g, const juce::Font& nameFont, const juce::String& name, const juce::String& kind,
                       const Fonts& fonts, float centreX, float top, float width);

// The small print that says how to leave a settings face.
void drawReturnHint (juce::Graphics& g, const Fonts& fonts, juce::Rectangle<float> area);

// A mono settings face: the plate, what the settings follow, and the dark list window of a card
// colour (returned, for the face to print in); the version box stays bare panel.
juce::Rectangle<float> drawMonoSettingsPrint (juce::Graphics& g, const Fonts& fonts, float centreX,
                                              const juce::String& name, const juce::String& kind,
                                              const juce::String& stereoName, juce::Colour listCard);

// Lines of setting names in that list window, the names of a line joined by middle dots, each
// line `offset` pixels below the window's top.
struct ListLine
{
    juce::StringArray names;
    float offset;
};
void drawSettingsList (juce::Graphics& g, const Fonts& fonts, float centreX, juce::Rectangle<float> list,
                       std::initializer_list<ListLine> lines, juce::Colour ink);
} // namespace veld::artgen

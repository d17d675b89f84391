#pragma once

// What the preview writers share: reading the PNGs back, copying a sprite frame, stroking a needle
// as a meter does, the controls row's sprites, the editors' value texts and zoomed copies.

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

namespace veld::artgen
{
juce::Image loadArt (const juce::File& root, const char* path);

// One frame of a sprite strip (frames stacked downwards), drawn at full opacity at x, y.
void frameAt (juce::Graphics& g, const juce::Image& sprite, int x, int y, int frameY, int w, int h);

// A needle or hold mark from inner to outer (meter coordinates) as the meter strokes it, cut off
// at the meter's bounds on the face.
void strokeNeedle (juce::Graphics& g, juce::Point<float> inner, juce::Point<float> outer, juce::Rectangle<int> meter,
                   juce::Colour colour, float thickness);

// The needle laws' points (double x, y) as the meters stroke them.
template <typename NeedlePoint>
void strokeNeedle (juce::Graphics& g, NeedlePoint inner, NeedlePoint outer, juce::Rectangle<int> meter,
                   juce::Colour colour, float thickness)
{
    strokeNeedle (g, { (float) inner.x, (float) inner.y }, { (float) outer.x, (float) outer.y }, meter, colour, thickness);
}

// The hold selector's frame at holdAt, shown only inside its bounds, and the help icon at helpAt.
void drawHoldAndHelp (juce::Graphics& g, const juce::File& root, juce::Rectangle<int> holdBounds,
                      juce::Point<int> holdAt, int holdFrameY, juce::Point<int> helpAt);

// Texts the editors print on the settings faces (version, values), in their colour and font.
struct PrintedText
{
    const char* text;
    juce::Rectangle<int> box;
};
void drawPrintedTexts (juce::Graphics& g, std::initializer_list<PrintedText> texts);

// The area of an image enlarged by factor, pixels kept sharp.
juce::Image zoom (const juce::Image& image, juce::Rectangle<int> area, int factor);
} // namespace veld::artgen

#pragma once

// Shared drawing helpers of the artwork generator: fixed fonts, deterministic texture noise,
// the brushed panel, printed legends and the backlit push-button switches.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace veld::artgen
{
// Fonts come from files, never from the system's font setup, so the pictures cannot drift.
struct Fonts
{
    juce::Typeface::Ptr sans;
    juce::Typeface::Ptr bold;
    juce::Typeface::Ptr condensedBold;
};

// Loads DejaVu Sans from fontFolder; false (with a message) when a file is missing or unreadable.
bool loadFonts (const juce::File& fontFolder, Fonts& fonts, juce::String& error);

juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height, float extraKerning = 0.0f);

// A hash in 0..1 of two integers and a seed: the only source of "randomness" (fixed, repeatable).
float hashUnit (int a, int b, std::uint32_t seed);

// A software image (never a native one), cleared: transparent with alpha, black without.
juce::Image newImage (bool withAlpha, int width, int height);

// Dark brushed aluminium. originX/originY are the face coordinates of the image's top left, so
// pieces of one panel textured separately join without a seam.
void fillBrushedPanel (juce::Image& image, int originX, int originY, int panelHeight);

// Silkscreen print on the dark panel: light ink with a faint shadow beneath.
void drawPanelText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                    juce::Rectangle<float> area, juce::Justification justification,
                    juce::Colour ink);

// Text as a path, its box centred on a point and turned clockwise by rotation (radians).
juce::Path textPath (const juce::String& text, const juce::Font& font, juce::Point<float> centre,
                     float rotation = 0.0f);

// The minus sign (U+2212), which sits on the figures' centre line where a hyphen would not.
juce::String minus();
// The infinity sign (U+221E).
juce::String infinity();

// A recessed slot holding a row of backlit push buttons; the button at index `lit` glows amber.
// The whole area is painted opaque.
struct SwitchLabel
{
    juce::String text;
    juce::String subText; // a small second line, may be empty
    float scale = 1.0f;   // for symbols that are small in the font (the infinity sign)
};
void drawButtonRow (juce::Graphics& g, juce::Rectangle<float> area, const std::vector<SwitchLabel>& labels,
                    int lit, const Fonts& fonts, float textHeight);

// A switch's sprite strip: one frame per label, frames stacked downwards, each the button row
// with that label's button lit.
juce::Image drawSwitchStrip (bool withAlpha, int frameWidth, int frameHeight, const std::vector<SwitchLabel>& labels,
                             const Fonts& fonts, float textHeight);

// A 20 x 60 strip of the three LED frames (off, latched, over), each drawn by drawFrame (g,
// centre, frame) clipped to its 20 x 20 square.
juce::Image drawLedStrip (const std::function<void (juce::Graphics&, juce::Point<float>, int)>& drawFrame);

// A slot in the panel that a control sprite sits in, slightly larger than the sprite.
void drawControlRecess (juce::Graphics& g, juce::Rectangle<float> area);

// Rotary knobs: frame n of the 51-frame knob strip points at -150 + 6 n degrees, clockwise from
// straight up, so the frames sweep 300 degrees in even steps.
constexpr int knobFrames = 51;
constexpr int knobFrameWidth = 43;
constexpr int knobFrameHeight = 41;
float knobFrameAngle (int frame); // radians, clockwise from straight up

// Colours shared by the panels.
namespace palette
{
const juce::Colour panelInk { 0xffe4dac0 };      // cream silkscreen
const juce::Colour panelInkDim { 0xffa39c8b };   // secondary legends
const juce::Colour amberLit { 0xffffc064 };      // lit button legend
const juce::Colour amberGlow { 0xffff9a2a };
} // namespace palette

bool writePng (const juce::Image& image, const juce::File& file);
} // namespace veld::artgen

// The VU meter face: two meter windows (bezel, printed scale plate, glass) on the brushed panel,
// and the backlight strip whose frames the editor copies over the windows.
//
// The scale plate is printed once as a reflectance picture (ivory card, black and red ink) and
// then lit per backlight level, so ink and card dim together as on a real meter.

#include "Artwork.h"
#include "FaceParts.h"
#include "VuScaleLayout.h"

#include <cmath>

namespace veld::artgen
{
namespace
{
using namespace vuscale;

const juce::Colour card { 0xfffaf2dc };   // ivory scale card
const juce::Colour blackInk { 0xff161412 };
const juce::Colour redInk { 0xffd0261a };

// Meter coordinates of the law's centre: the pivot plus the half pixel the needle law adds.
const float centreX = arlo::kVuPivotX + 0.5f;
const float centreY = arlo::kVuPivotY + 0.5f;

// The window through which the card shows, in meter coordinates. Its lower edge is the lower
// edge of the meter component, where the needle is cut off, so the needle vanishes under the bezel.
const juce::Rectangle<float> windowArea { 3.0f, 3.0f, 244.0f, 113.0f };
const juce::Rectangle<float> bezelArea { -4.0f, -4.0f, 258.0f, 129.0f };

juce::Point<float> markAt (double value, float radius)
{
    const auto p = markPoint (value, radius);
    return { (float) p.x, (float) p.y };
}

// A point at an angle of the law's convention (radians, anticlockwise from +x).
juce::Point<float> atAngle (double angle, float radius)
{
    return { (float) (centreX + radius * std::cos (angle)), (float) (centreY - radius * std::sin (angle)) };
}

// Clockwise angle from straight up, the convention of the framework's arcs.
float arcAngle (double value)
{
    return (float) (juce::MathConstants<double>::halfPi - arlo::vuNeedleAngle (value));
}

void tick (juce::Graphics& g, double value, float inner, float outer, float thickness)
{
    g.drawLine ({ markAt (value, inner), markAt (value, outer) }, thickness);
}

void figure (juce::Graphics& g, const juce::String& text, const juce::Font& font, double value, float radius)
{
    g.fillPath (textPath (text, font, markAt (value, radius), arcAngle (value)));
}

// The printed card at full light: scale, figures, legends.
juce::Image printCard (const Fonts& fonts)
{
    auto image = newImage (false, backlightWidth, backlightHeight);
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const float grain = 1.0f + (hashUnit (x, y, 21) - 0.5f) * 0.03f;
                pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (card.getFloatRed() * grain,
                                                                          card.getFloatGreen() * grain,
                                                                          card.getFloatBlue() * grain, 1.0f));
            }
    }

    juce::Graphics g (image);
    const double zeroVu = 1.0;
    const double topVu = arlo::vuValueForVu (3.0);
    const double zeroPercent = 0.0;

    // Base arc from 0 % to 0 VU, then the red band to +3 VU.
    g.setColour (blackInk);
    juce::Path arc;
    arc.addCentredArc (centreX, centreY, arcRadius, arcRadius, 0.0f, arcAngle (zeroPercent), arcAngle (zeroVu), true);
    g.strokePath (arc, juce::PathStrokeType (1.4f));

    juce::Path band;
    band.addCentredArc (centreX, centreY, redBandOuter, redBandOuter, 0.0f, arcAngle (zeroVu), arcAngle (topVu), true);
    band.addCentredArc (centreX, centreY, arcRadius - 0.7f, arcRadius - 0.7f, 0.0f, arcAngle (topVu), arcAngle (zeroVu), false);
    band.closeSubPath();
    g.setColour (redInk);
    g.fillPath (band);

    // VU ticks.
    for (auto vu : majorVu)
    {
        const double v = arlo::vuValueForVu (vu);
        if (vu > 0.0)
        {
            g.setColour (redInk);
            tick (g, v, arcRadius - 0.7f, redTickOuter, 1.6f);
        }
        else
        {
            g.setColour (blackInk);
            tick (g, v, arcRadius - 0.7f, vu == 0.0 ? zeroTickOuter : majorTickOuter, vu == 0.0 ? 2.0f : 1.6f);
        }
    }
    for (auto vu : minorVu)
    {
        g.setColour (vu > 0.0 ? redInk : blackInk);
        tick (g, arlo::vuValueForVu (vu), arcRadius - 0.7f, vu > 0.0 ? redMinorTickOuter : minorTickOuter, 1.0f);
    }

    // Percentage ticks, inwards.
    g.setColour (blackInk);
    for (auto percent : majorPercent)
        tick (g, valueForPercent (percent), percentMajorInner, arcRadius + 0.7f, 1.3f);
    for (auto percent : minorPercent)
        tick (g, valueForPercent (percent), percentMinorInner, arcRadius + 0.7f, 1.0f);

    // VU figures: unsigned, as printed on the classic scale, with the signs at the two ends.
    const auto vuFont = fontOf (fonts.sans, 11.5f);
    for (auto vu : majorVu)
    {
        g.setColour (vu > 0.0 ? redInk : blackInk);
        figure (g, juce::String ((int) std::abs (vu)), vuFont, arlo::vuValueForVu (vu), vuFigureRadius);
    }
    // The signs stand upright just outside the end figures.
    const auto signFont = fontOf (fonts.bold, 12.0f);
    g.setColour (blackInk);
    g.fillPath (textPath (minus(), signFont, atAngle (juce::degreesToRadians (139.2), vuFigureRadius - 1.0f)));
    g.setColour (redInk);
    g.fillPath (textPath ("+", signFont, atAngle (juce::degreesToRadians (41.6), vuFigureRadius - 1.0f)));

    // Percentage figures and their unit.
    g.setColour (blackInk);
    const auto percentFont = fontOf (fonts.sans, 7.5f);
    for (auto percent : majorPercent)
        figure (g, juce::String (percent), percentFont, valueForPercent (percent), percentFigureRadius);
    figure (g, "%", percentFont, valueForPercent (113.0), percentFigureRadius);

    // Legends.
    g.fillPath (textPath ("VU", fontOf (fonts.bold, 23.0f, 0.04f), { centreX, 86.0f }));
    g.setColour (blackInk.withAlpha (0.8f));
    g.fillPath (textPath ("OVER", fontOf (fonts.bold, 5.6f, 0.12f), { 191.0f, 85.5f }));
    g.fillPath (textPath ("VELD-WORKS", fontOf (fonts.sans, 5.2f, 0.18f), { centreX, 101.0f }));
    return image;
}

// The lamps sit behind the lower bezel: light falls off towards the top and the sides, and turns
// from bright warm white to a dim amber as the lamps are turned down.
struct Lamp
{
    float intensity, red, green, blue;
};
constexpr Lamp lamps[backlightLevels] = {
    { 0.30f, 1.00f, 0.66f, 0.36f },
    { 0.54f, 1.00f, 0.76f, 0.50f },
    { 0.78f, 1.00f, 0.86f, 0.64f },
    { 0.96f, 1.00f, 0.92f, 0.76f },
    { 1.12f, 1.00f, 0.95f, 0.80f },
};
constexpr float ambient = 0.10f; // the room light that reaches the card when the lamps are dark

juce::Image lightCard (const juce::Image& printed, int level)
{
    const auto lamp = lamps[level];
    auto lit = printed.createCopy();
    juce::Image::BitmapData pixels (lit, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < lit.getHeight(); ++y)
        for (int x = 0; x < lit.getWidth(); ++x)
        {
            const float dx = (float) x + 0.5f - centreX;
            const float dy = (float) y + 0.5f - 132.0f;
            const float distance = juce::jmin (1.0f, std::sqrt (dx * dx + dy * dy) / 170.0f);
            const float falloff = 1.0f - 0.30f * std::pow (distance, 1.6f);
            const float light = lamp.intensity * falloff;
            const auto c = pixels.getPixelColour (x, y);
            pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (
                                             juce::jmin (1.0f, c.getFloatRed() * (ambient + light * lamp.red)),
                                             juce::jmin (1.0f, c.getFloatGreen() * (ambient + light * lamp.green)),
                                             juce::jmin (1.0f, c.getFloatBlue() * (ambient + light * lamp.blue)),
                                             1.0f));
        }
    return lit;
}

// One meter unit in meter coordinates: bezel, window with the lit card, glass. Drawn the same
// for both meters and for every backlight frame.
void drawMeterUnit (juce::Graphics& g, const juce::Image& litCard)
{
    drawBezel (g, bezelArea);

    // The recess walls: the upper wall in shadow, the lower one catching the lamp light.
    const juce::Rectangle<float> walls { 0.0f, 0.0f, 250.0f, 119.0f };
    g.setGradientFill ({ juce::Colour (0xff0c0c0d), 0.0f, walls.getY(), juce::Colour (0xff3b3834), 0.0f, walls.getBottom(), false });
    g.fillRoundedRectangle (walls, 4.0f);

    const auto window = roundedRect (windowArea, 3.0f);
    g.saveState();
    g.reduceClipRegion (window);
    g.setOpacity (1.0f);
    g.drawImageAt (litCard, 0, 0);

    drawWindowShadows (g, windowArea, 0.50f, 10.0f, 0.32f);

    // Glass: a soft sheen over the upper card with a curved lower edge, and a faint streak.
    juce::Path sheen;
    sheen.addEllipse (-90.0f, -170.0f, 430.0f, 240.0f);
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.13f), 0.0f, windowArea.getY(), juce::Colours::white.withAlpha (0.03f), 0.0f, 70.0f, false });
    g.fillPath (sheen);
    juce::Path streak;
    streak.startNewSubPath (150.0f, 3.0f);
    streak.lineTo (178.0f, 3.0f);
    streak.lineTo (122.0f, 116.0f);
    streak.lineTo (108.0f, 116.0f);
    streak.closeSubPath();
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.05f), 0.0f, 3.0f, juce::Colours::white.withAlpha (0.0f), 0.0f, 116.0f, false });
    g.fillPath (streak);
    g.restoreState();

    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.strokePath (window, juce::PathStrokeType (1.0f));
}

juce::Image drawBacklightFrame (const juce::Image& printed, int level)
{
    auto frame = newImage (false, backlightWidth, backlightHeight);
    juce::Graphics g (frame);
    drawMeterUnit (g, lightCard (printed, level));
    return frame;
}
} // namespace

juce::Image drawBacklightStrip (const Fonts& fonts)
{
    const auto printed = printCard (fonts);
    auto strip = newImage (false, backlightWidth, backlightHeight * backlightLevels);
    juce::Graphics g (strip);
    for (int level = 0; level < backlightLevels; ++level)
        g.drawImageAt (drawBacklightFrame (printed, level), 0, backlightHeight * level);
    return strip;
}

juce::Image drawMeterFace (const Fonts& fonts, bool midSide, const juce::Image& backlightStrip)
{
    auto face = newFacePanel (false, 540, 167);
    juce::Graphics g (face);
    drawVuMeterWindows (g, fonts, { { leftMeterX, meterY }, { rightMeterX, meterY } }, backlightStrip);
    const auto centre = (float) arlo::kVuPivotX + 0.5f;
    drawStereoFacePrint (g, fonts, midSide, (float) leftMeterX + centre, (float) rightMeterX + centre, "VELD ARLO");
    return face;
}

void drawVuMeterWindows (juce::Graphics& g, const Fonts& fonts, const std::vector<juce::Point<int>>& origins,
                         const juce::Image& backlightStrip)
{
    const auto lit = lightCard (printCard (fonts), faceBacklightLevel);
    for (auto origin : origins)
    {
        drawWindowDropShadow (g, bezelArea, origin);
        g.saveState();
        g.setOrigin (origin);
        drawMeterUnit (g, lit);
        g.restoreState();
    }

    // The windows carry exactly what the editor draws into them: the backlight frame, copied at
    // full opacity (drawImage takes the current colour's alpha).
    g.setOpacity (1.0f);
    for (auto origin : origins)
        g.drawImage (backlightStrip, origin.x, origin.y, backlightWidth, backlightHeight,
                     0, backlightHeight * faceBacklightLevel, backlightWidth, backlightHeight);
}

void drawSettingsPlate (juce::Graphics& g, const Fonts& fonts, juce::Rectangle<float> plate, const juce::String& name)
{
    g.setGradientFill ({ juce::Colour (0xff3c3c40), 0.0f, plate.getY(), juce::Colour (0xff232326), 0.0f, plate.getBottom(), false });
    g.fillRoundedRectangle (plate, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawHorizontalLine ((int) plate.getY(), plate.getX() + 3.0f, plate.getRight() - 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (plate.expanded (0.5f), 3.5f, 1.0f);
    drawPanelText (g, name, fontOf (fonts.bold, 9.5f, 0.12f), { plate.getX(), plate.getY() + 1.0f, plate.getWidth(), 11.0f },
                   juce::Justification::centred, palette::panelInk);
    drawPanelText (g, "SETTINGS", fontOf (fonts.sans, 6.3f, 0.25f), { plate.getX(), plate.getY() + 11.5f, plate.getWidth(), 9.0f },
                   juce::Justification::centred, palette::amberLit.withAlpha (0.8f));
}
} // namespace veld::artgen

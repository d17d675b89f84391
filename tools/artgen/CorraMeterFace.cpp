// The PPM meter face: two meter windows on the brushed panel of the family, each with a black
// dial printed in warm white (the marks 1 to 7, their dB legends and an over band from mark 6),
// under glass in a black bezel. The needle and hold mark are drawn by the meters, the LED too.

#include "CorraArt.h"
#include "FaceParts.h"
#include "PanelPrint.h"
#include "PpmScaleLayout.h"

#include <cmath>

namespace veld::artgen
{
namespace
{
using namespace ppmscale;
using namespace ppmdial;

// The window through which the dial shows, in meter coordinates. Its lower edge is the meter's
// lower edge, where the needle is cut off, so the needle vanishes under the bezel.
const juce::Rectangle<float> windowArea { 3.0f, 3.0f, 244.0f, (float) corra::kPpmMeterHeight - 3.0f };
const juce::Rectangle<float> bezelArea { -4.0f, -4.0f, 258.0f, (float) corra::kPpmMeterHeight + 11.0f };

// The law's centre on a meter (pivot plus the half pixel the law adds), in meter coordinates.
juce::Point<float> centreOf (int meter)
{
    return { pivotX (meter) + 0.5f, corra::kPpmPivotY + 0.5f };
}

juce::Point<float> markAt (int meter, double value, float radius)
{
    const auto p = markPoint (meter, value, radius);
    return { (float) p.x, (float) p.y };
}

// Clockwise angle from straight up, the convention of the framework's arcs.
float arcAngle (double value)
{
    return (float) (juce::MathConstants<double>::halfPi - corra::ppmNeedleAngle (value));
}

juce::Path arcBand (juce::Point<float> centre, float inner, float outer, double fromValue, double toValue)
{
    juce::Path band;
    band.addCentredArc (centre.x, centre.y, outer, outer, 0.0f, arcAngle (fromValue), arcAngle (toValue), true);
    band.addCentredArc (centre.x, centre.y, inner, inner, 0.0f, arcAngle (toValue), arcAngle (fromValue), false);
    band.closeSubPath();
    return band;
}

juce::String signedDb (int db)
{
    if (db == 0)
        return "0";
    return (db > 0 ? juce::String ("+") : minus()) + juce::String (std::abs (db));
}

// The printed dial of one meter at full size, opaque, in meter coordinates.
juce::Image printDial (const Fonts& fonts, int meter)
{
    auto image = newImage (false, corra::kPpmMeterWidth, corra::kPpmMeterHeight);
    const auto centre = centreOf (meter);
    {
        // Matte black card, faintly lit from the lamp behind the lower bezel.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const float dx = (float) x + 0.5f - centre.x;
                const float dy = (float) y + 0.5f - 128.0f;
                const float glow = 1.0f - juce::jmin (1.0f, std::sqrt (dx * dx + dy * dy) / 190.0f);
                const float grain = (hashUnit (x, y, 31) - 0.5f) * 0.035f;
                const float lift = 1.0f + 0.55f * glow * glow + grain;
                pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (card.getFloatRed() * lift,
                                                                          card.getFloatGreen() * lift,
                                                                          card.getFloatBlue() * lift, 1.0f));
            }
    }

    juce::Graphics g (image);
    // The base line runs a little past the end marks, so they stand on it as the others do.
    const double first = corra::ppmValueForDb (corra::ppmMarkDb (firstMark) - 1.5);
    const double last = corra::ppmValueForDb (corra::ppmMarkDb (lastMark) + 1.5);

    // The over band from mark 6 (+8 dB) to the end of the base line.
    g.setColour (overInk);
    g.fillPath (arcBand (centre, arcRadius - 0.6f, overBandOuter, corra::ppmMarkValue (6), last));

    g.setColour (ink);
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, arcAngle (first), arcAngle (last), true);
    g.strokePath (arc, juce::PathStrokeType (1.3f));

    // The marks 1..7 and the 2 dB steps between them.
    for (int mark = firstMark; mark <= lastMark; ++mark)
    {
        const double v = corra::ppmMarkValue (mark);
        g.drawLine ({ markAt (meter, v, arcRadius - 0.6f), markAt (meter, v, majorTickOuter) }, 2.2f);
    }
    for (int db = -10; db <= 10; db += 4)
    {
        const double v = corra::ppmValueForDb (db);
        g.drawLine ({ markAt (meter, v, arcRadius - 0.6f), markAt (meter, v, minorTickOuter) }, 1.1f);
    }

    // Figures 1..7 stand upright beyond the ticks, as on the classic dial.
    const auto figureFont = fontOf (fonts.bold, 14.0f);
    for (int mark = firstMark; mark <= lastMark; ++mark)
        g.fillPath (textPath (juce::String (mark), figureFont, markAt (meter, corra::ppmMarkValue (mark), figureRadius)));

    // dB legends inside the base line, with the unit under the reference.
    const auto dbFont = fontOf (fonts.sans, 7.0f);
    for (int mark = firstMark; mark <= lastMark; ++mark)
    {
        g.setColour (mark == 4 ? ink : inkDim);
        g.fillPath (textPath (signedDb ((int) corra::ppmMarkDb (mark)), dbFont,
                              markAt (meter, corra::ppmMarkValue (mark), dbFigureRadius)));
    }
    g.setColour (inkDim);
    g.fillPath (textPath ("dB", fontOf (fonts.sans, 6.2f, 0.05f), markAt (meter, 1.0, dbFigureRadius - 9.0f)));

    // Legends: the meter's kind, the maker and the LED's name under the LED's place (which stays
    // plain: the LED frame lies on the dark card).
    g.setColour (ink);
    g.fillPath (textPath ("PPM", fontOf (fonts.bold, 19.0f, 0.08f), { centre.x, 82.0f }));
    g.setColour (inkDim);
    g.fillPath (textPath ("VELD-WORKS", fontOf (fonts.sans, 5.2f, 0.18f), { centre.x, 96.0f }));
    g.fillPath (textPath ("OVER", fontOf (fonts.bold, 5.6f, 0.12f),
                          { (float) corra::kPpmLedX + 10.0f, (float) corra::kPpmLedY + 26.0f }));
    return image;
}

// One meter unit in meter coordinates: bezel, window with the dial, glass.
void drawMeterUnit (juce::Graphics& g, const juce::Image& dial)
{
    drawBezel (g, bezelArea); // as on the VU faces

    const juce::Rectangle<float> walls { 0.0f, 0.0f, 250.0f, windowArea.getBottom() + 3.0f };
    g.setGradientFill ({ juce::Colour (0xff0a0a0b), 0.0f, walls.getY(), juce::Colour (0xff2a2826), 0.0f, walls.getBottom(), false });
    g.fillRoundedRectangle (walls, 4.0f);

    const auto window = roundedRect (windowArea, 3.0f);
    g.saveState();
    g.reduceClipRegion (window);
    g.setOpacity (1.0f);
    g.drawImageAt (dial, 0, 0);

    drawWindowShadows (g, windowArea, 0.55f, 9.0f, 0.35f);

    // Glass: on the black dial the sheen shows more than on the VU's card; keep it faint and away
    // from the LED's place.
    juce::Path sheen;
    sheen.addEllipse (-90.0f, -175.0f, 400.0f, 235.0f);
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.075f), 0.0f, windowArea.getY(), juce::Colours::white.withAlpha (0.015f), 0.0f, 60.0f, false });
    g.fillPath (sheen);
    juce::Path streak;
    streak.startNewSubPath (150.0f, 3.0f);
    streak.lineTo (176.0f, 3.0f);
    streak.lineTo (122.0f, windowArea.getBottom());
    streak.lineTo (108.0f, windowArea.getBottom());
    streak.closeSubPath();
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.035f), 0.0f, 3.0f, juce::Colours::white.withAlpha (0.0f), 0.0f, windowArea.getBottom(), false });
    g.fillPath (streak);
    g.restoreState();

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.strokePath (window, juce::PathStrokeType (1.0f));
}
} // namespace

void drawPpmMeterWindow (juce::Graphics& g, const Fonts& fonts, int meter, juce::Point<int> origin)
{
    drawWindowDropShadow (g, bezelArea, origin);
    g.saveState();
    g.setOrigin (origin);
    drawMeterUnit (g, printDial (fonts, meter));
    g.restoreState();
}

juce::Image drawPpmMeterFace (const Fonts& fonts, bool midSide)
{
    auto face = newFacePanel (true, 540, 167); // RGBA, every pixel opaque
    juce::Graphics g (face);
    for (int meter = 0; meter < 2; ++meter)
        drawPpmMeterWindow (g, fonts, meter, { meterX (meter), meterY });
    drawStereoFacePrint (g, fonts, midSide, (float) meterX (0) + centreOf (0).x, (float) meterX (1) + centreOf (1).x,
                         "VELD CORRA");
    return face;
}
} // namespace veld::artgen

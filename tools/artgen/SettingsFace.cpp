// The settings face: legends and printed knob scales for every control at its place, the three
// value windows and the product plate above the version text.

#include "Artwork.h"
#include "PanelPrint.h"

#include <cmath>

namespace veld::artgen
{
namespace
{
constexpr int width = 540, height = 167;
} // namespace

juce::Image drawSettingsFace (const Fonts& fonts)
{
    auto face = newImage (false, width, height);
    fillBrushedPanel (face, 0, 0, height);
    juce::Graphics g (face);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawHorizontalLine (0, 0.0f, (float) width);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);

    const auto small = fontOf (fonts.sans, 6.4f);
    const juce::Point<int> reference { 24, 34 }, integration { 105, 33 }, backlight { 195, 33 };
    const juce::Point<int> holdTime { 64, 108 }, overReference { 434, 33 }, overCount { 475, 109 };

    // Reference level, 0..24 = -24..0 dBFS.
    drawLegend (g, fonts, "REFERENCE", knobCentre (reference).x, 9.0f);
    {
        juce::Array<ScaleMark> marks;
        for (int position = 0; position <= 24; ++position)
            marks.add ({ referenceFrame (position), position % 6 == 0 });
        drawKnobScale (g, reference, marks);
        drawKnobFigure (g, reference, referenceFrame (6), 27.0f, minus() + "18", small);
        drawKnobFigure (g, reference, referenceFrame (12), 25.5f, minus() + "12", small);
        drawKnobFigure (g, reference, referenceFrame (18), 27.0f, minus() + "6", small);
    }

    // Integration and hold time, 0..20 each.
    drawLegend (g, fonts, "INTEGRATION", knobCentre (integration).x, 9.0f);
    drawLegend (g, fonts, "HOLD TIME", knobCentre (holdTime).x, 93.0f);
    {
        juce::Array<ScaleMark> marks;
        for (int position = 0; position <= 20; ++position)
            marks.add ({ twentyStepFrame (position), position % 5 == 0 });
        drawKnobScale (g, integration, marks);
        drawKnobScale (g, holdTime, marks);
        drawKnobFigure (g, integration, twentyStepFrame (10), 25.5f, "300ms", small);
        drawKnobFigure (g, holdTime, twentyStepFrame (10), 25.5f, "1s", small);
    }

    // Backlight, five levels at frames 15..35.
    drawLegend (g, fonts, "BACKLIGHT", knobCentre (backlight).x, 9.0f);
    {
        juce::Array<ScaleMark> marks;
        for (int level = 0; level <= 4; ++level)
        {
            marks.add ({ 15 + 5 * level, true });
            drawKnobFigure (g, backlight, 15 + 5 * level, 26.0f, juce::String (level), small);
        }
        drawKnobScale (g, backlight, marks);
    }

    // Over level: +8 VU above the reference, -3, -1 or 0 dBFS.
    drawLegend (g, fonts, "OVER LEVEL", knobCentre (overReference).x, 9.0f);
    {
        const int frames[] = { 6, 19, 32, 44 };
        juce::Array<ScaleMark> marks;
        for (auto frame : frames)
            marks.add ({ frame, true });
        drawKnobScale (g, overReference, marks);
        drawKnobFigure (g, overReference, frames[0], 30.0f, "+8VU", small);
        drawKnobFigure (g, overReference, frames[1], 26.5f, minus() + "3", small);
        drawKnobFigure (g, overReference, frames[2], 26.5f, minus() + "1", small);
        drawKnobFigure (g, overReference, frames[3], 27.0f, "0", small);
        drawPanelText (g, "dBFS", small, { knobCentre (overReference).x - 20.0f, 75.0f, 40.0f, 9.0f },
                       juce::Justification::centred, palette::panelInkDim);
    }

    // Over count: 1..10 samples in a row.
    drawLegend (g, fonts, "OVER COUNT", knobCentre (overCount).x - 4.0f, 87.0f);
    {
        const int frames[] = { 2, 8, 12, 18, 23, 28, 33, 37, 42, 48 };
        juce::Array<ScaleMark> marks;
        for (int i = 0; i < 10; ++i)
        {
            marks.add ({ frames[i], i == 0 || i == 9 || i == 2 });
            drawKnobFigure (g, overCount, frames[i], 26.0f, juce::String (i + 1), small);
        }
        drawKnobScale (g, overCount, marks);
        drawPanelText (g, "SAMPLES", fontOf (fonts.sans, 5.6f, 0.15f), { knobCentre (overCount).x - 20.0f, 156.0f, 40.0f, 9.0f },
                       juce::Justification::centred, palette::panelInkDim);
    }

    // Switches: meter type and mid attenuation.
    drawLegend (g, fonts, "METER TYPE", 140.0f + 32.5f, 113.0f);
    drawLegend (g, fonts, "MID ATTEN", 215.0f + 35.0f, 113.0f);
    drawControlRecess (g, { 139.0f, 124.0f, 67.0f, 43.0f });
    drawControlRecess (g, { 214.0f, 124.0f, 72.0f, 43.0f });

    // Windows for the three values the editor prints.
    drawValueWindow (g, { 14.0f, 73.0f, 62.0f, 14.0f });
    drawValueWindow (g, { 100.0f, 72.0f, 52.0f, 14.0f });
    drawValueWindow (g, { 59.0f, 147.0f, 52.0f, 14.0f });

    // Product plate above the version text (which the face prints at 290, 84, 110, 14).
    drawPanelText (g, "VELD ARLO", fontOf (fonts.bold, 17.0f, 0.12f), { 265.0f, 30.0f, 160.0f, 20.0f },
                   juce::Justification::centred, palette::panelInk);
    drawPanelText (g, "STEREO VU METER", fontOf (fonts.sans, 6.8f, 0.3f), { 265.0f, 51.0f, 160.0f, 10.0f },
                   juce::Justification::centred, palette::panelInkDim);
    g.setColour (palette::amberGlow.withAlpha (0.6f));
    g.fillRect (318.0f, 64.0f, 54.0f, 1.0f);
    drawPanelText (g, "CLICK THE PANEL TO RETURN", fontOf (fonts.sans, 5.8f, 0.2f), { 295.0f, 150.0f, 160.0f, 9.0f },
                   juce::Justification::centred, palette::panelInkDim.withAlpha (0.8f));
    return face;
}
} // namespace veld::artgen

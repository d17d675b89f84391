// The settings face: legends and printed knob scales for every control at its place, the three
// value windows and the product plate above the version text.

#include "Artwork.h"
#include "FaceParts.h"
#include "PanelPrint.h"

namespace veld::artgen
{
juce::Image drawSettingsFace (const Fonts& fonts)
{
    auto face = newFacePanel (false, 540, 167);
    juce::Graphics g (face);

    const auto small = fontOf (fonts.sans, 6.4f);
    const juce::Point<int> reference { 24, 34 }, integration { 105, 33 }, backlight { 195, 33 };
    const juce::Point<int> holdTime { 64, 108 }, overReference { 434, 33 }, overCount { 475, 109 };

    // Reference level, 0..24 = -24..0 dBFS.
    drawReferenceKnob (g, fonts, reference, small);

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
    drawOverLevelKnob (g, fonts, overReference, small, "+8VU", 30.0f);

    // Over count: 1..10 samples in a row.
    drawOverCountKnob (g, fonts, overCount, small);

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
    drawProductPlate (g, fontOf (fonts.bold, 17.0f, 0.12f), "VELD ARLO", "STEREO VU METER", fonts, 345.0f, 30.0f, 160.0f);
    drawReturnHint (g, fonts, { 295.0f, 150.0f, 160.0f, 9.0f });
    return face;
}
} // namespace veld::artgen

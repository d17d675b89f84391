// The PPM settings face: legends and printed knob scales for every control at its place, the four
// value windows, the mid-attenuation switch's slot and the product plate above the version text.

#include "CorraArt.h"
#include "FaceParts.h"
#include "PanelPrint.h"

namespace veld::artgen
{
juce::Image drawPpmSettingsFace (const Fonts& fonts)
{
    constexpr int width = 540, height = 167;
    auto face = newFacePanel (true, 540, 167); // RGBA, every pixel opaque
    juce::Graphics g (face);

    const auto small = fontOf (fonts.sans, 6.4f);
    const juce::Point<int> reference { 24, 34 }, integration { 136, 33 }, holdTime { 80, 109 }, returnTime { 192, 109 };
    const juce::Point<int> overReference { 418, 33 }, overCount { 475, 109 };
    const juce::Rectangle<float> midSwitch { 200.0f, 34.0f, 70.0f, 67.0f };

    // Reference level, 0..24 = -24..0 dBFS: the level that reads mark 4.
    drawReferenceKnob (g, fonts, reference, small);

    // The three times, 0..20 each: integration 0..100 ms, hold and return 0.1..10 s.
    juce::Array<ScaleMark> twenty;
    for (int position = 0; position <= 20; ++position)
        twenty.add ({ twentyStepFrame (position), position % 5 == 0 });

    drawLegend (g, fonts, "INTEGRATION", knobCentre (integration).x, 9.0f);
    drawKnobScale (g, integration, twenty);
    drawKnobFigure (g, integration, twentyStepFrame (10), 25.5f, "10ms", small);

    // The mid-attenuation switch sits above the return knob, so the two lower knobs carry their
    // legends beside them.
    const float sideLegendY = (float) holdTime.y + 16.0f;
    drawPanelText (g, "HOLD TIME", fontOf (fonts.bold, 7.6f, 0.10f), { 8.0f, sideLegendY, (float) holdTime.x - 12.0f, 10.0f },
                   juce::Justification::centredRight, palette::panelInk);
    drawKnobScale (g, holdTime, twenty);
    drawKnobFigure (g, holdTime, twentyStepFrame (10), 25.5f, "1s", small);

    drawPanelText (g, "RETURN", fontOf (fonts.bold, 7.6f, 0.10f),
                   { (float) returnTime.x + knobFrameWidth + 4.0f, sideLegendY, 60.0f, 10.0f },
                   juce::Justification::centredLeft, palette::panelInk);
    drawPanelText (g, "24 dB FALL", fontOf (fonts.sans, 5.6f, 0.15f),
                   { (float) returnTime.x + knobFrameWidth + 4.0f, sideLegendY + 10.0f, 60.0f, 8.0f },
                   juce::Justification::centredLeft, palette::panelInkDim);
    drawKnobScale (g, returnTime, twenty);
    drawKnobFigure (g, returnTime, twentyStepFrame (10), 25.5f, "1s", small);

    // Mid attenuation: the switch's slot and its name.
    drawLegend (g, fonts, "MID ATTEN", midSwitch.getCentreX(), 9.0f);
    drawControlRecess (g, midSwitch.expanded (1.0f));

    // Over level: 8.15 dB above the reference (just past mark 6), -3, -1 or 0 dBFS.
    drawOverLevelKnob (g, fonts, overReference, small, "REF+8", 31.0f);

    // Over count: 1..10 samples in a row.
    drawOverCountKnob (g, fonts, overCount, small);

    // Windows for the four values the editor prints.
    drawValueWindow (g, { 14.0f, 73.0f, 62.0f, 14.0f });
    drawValueWindow (g, { 132.0f, 72.0f, 52.0f, 14.0f });
    drawValueWindow (g, { 75.0f, 147.0f, 52.0f, 14.0f });
    drawValueWindow (g, { 187.0f, 147.0f, 52.0f, 14.0f });

    // Product plate above the version text (which the face prints at 280, 84, 110, 14).
    drawProductPlate (g, fontOf (fonts.bold, 15.0f, 0.10f), "VELD CORRA", "STEREO PPM", fonts, 335.0f, 30.0f, 160.0f);
    drawReturnHint (g, fonts, { 285.0f, 150.0f, 160.0f, 9.0f });
    return face;
}
} // namespace veld::artgen

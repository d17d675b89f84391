// The PPM settings face: legends and printed knob scales for every control at its place, the four
// value windows, the mid-attenuation switch's slot and the product plate above the version text.

#include "CorraArt.h"
#include "PanelPrint.h"

namespace veld::artgen
{
juce::Image drawPpmSettingsFace (const Fonts& fonts)
{
    constexpr int width = 540, height = 167;
    auto face = newImage (true, width, height); // RGBA, every pixel opaque
    fillBrushedPanel (face, 0, 0, height);
    juce::Graphics g (face);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawHorizontalLine (0, 0.0f, (float) width);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);

    const auto small = fontOf (fonts.sans, 6.4f);
    const juce::Point<int> reference { 24, 34 }, integration { 136, 33 }, holdTime { 80, 109 }, returnTime { 192, 109 };
    const juce::Point<int> overReference { 418, 33 }, overCount { 475, 109 };
    const juce::Rectangle<float> midSwitch { 200.0f, 34.0f, 70.0f, 67.0f };

    // Reference level, 0..24 = -24..0 dBFS: the level that reads mark 4.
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
    drawLegend (g, fonts, "OVER LEVEL", knobCentre (overReference).x, 9.0f);
    {
        const int frames[] = { 6, 19, 32, 44 };
        juce::Array<ScaleMark> marks;
        for (auto frame : frames)
            marks.add ({ frame, true });
        drawKnobScale (g, overReference, marks);
        drawKnobFigure (g, overReference, frames[0], 31.0f, "REF+8", small);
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

    // Windows for the four values the editor prints.
    drawValueWindow (g, { 14.0f, 73.0f, 62.0f, 14.0f });
    drawValueWindow (g, { 132.0f, 72.0f, 52.0f, 14.0f });
    drawValueWindow (g, { 75.0f, 147.0f, 52.0f, 14.0f });
    drawValueWindow (g, { 187.0f, 147.0f, 52.0f, 14.0f });

    // Product plate above the version text (which the face prints at 280, 84, 110, 14).
    drawPanelText (g, "VELD CORRA", fontOf (fonts.bold, 15.0f, 0.10f), { 255.0f, 30.0f, 160.0f, 20.0f },
                   juce::Justification::centred, palette::panelInk);
    drawPanelText (g, "STEREO PPM", fontOf (fonts.sans, 6.8f, 0.3f), { 255.0f, 51.0f, 160.0f, 10.0f },
                   juce::Justification::centred, palette::panelInkDim);
    g.setColour (palette::amberGlow.withAlpha (0.6f));
    g.fillRect (308.0f, 64.0f, 54.0f, 1.0f);
    drawPanelText (g, "CLICK THE PANEL TO RETURN", fontOf (fonts.sans, 5.8f, 0.2f), { 285.0f, 150.0f, 160.0f, 9.0f },
                   juce::Justification::centred, palette::panelInkDim.withAlpha (0.8f));
    return face;
}
} // namespace veld::artgen

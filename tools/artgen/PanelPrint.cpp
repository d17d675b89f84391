/*
 * Prints the panel's lettering and knob scales, and the dark recesses for values. Every mark and
 * figure is placed by a knob-strip frame: it goes through knobFrameAngle, the same angle the strip
 * uses to draw that frame's pointer. So a mark for frame n lies on the line the pointer shows when
 * the knob displays frame n. Each knob function takes the top-left of its knob sprite and works
 * from the knob's centre.
 */
#include "PanelPrint.h"

#include <cmath>

namespace veld::artgen
{
// The centre of a knob sprite placed with its top-left corner at knobTopLeft, i.e. half a frame's
// width and height in from that corner.
juce::Point<float> knobCentre (juce::Point<int> knobTopLeft)
{
    return { (float) knobTopLeft.x + knobFrameWidth * 0.5f, (float) knobTopLeft.y + knobFrameHeight * 0.5f };
}

// Same convention as the knob's pointer: the angle is measured clockwise from straight up and y
// grows downwards. An angle of 0 gives a point radius pixels directly above centre.
juce::Point<float> around (juce::Point<float> centre, float radius, int frame)
{
    const float a = knobFrameAngle (frame);
    return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
}

void drawKnobScale (juce::Graphics& g, juce::Point<int> knob, const juce::Array<ScaleMark>& marks)
{
    const auto centre = knobCentre (knob);
    for (const auto& mark : marks)
    {
        // Major marks are radial ticks from 16.8 to 20.2 px out, over a half-black copy 0.8 px
        // lower as a cast shadow. Minor marks are 1.7 px dots on the 18.4 px circle between them.
        if (mark.major)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawLine ({ around (centre, 16.8f, mark.frame).translated (0.0f, 0.8f), around (centre, 20.2f, mark.frame).translated (0.0f, 0.8f) }, 1.4f);
            g.setColour (palette::panelInk);
            g.drawLine ({ around (centre, 16.8f, mark.frame), around (centre, 20.2f, mark.frame) }, 1.4f);
        }
        else
        {
            const auto p = around (centre, 18.4f, mark.frame);
            g.setColour (palette::panelInk.withAlpha (0.85f));
            g.fillEllipse (p.x - 0.85f, p.y - 0.85f, 1.7f, 1.7f);
        }
    }
}

void drawKnobFigure (juce::Graphics& g, juce::Point<int> knob, int frame, float radius, const juce::String& text,
                     const juce::Font& font)
{
    // The path is built once and filled twice: first shifted 0.8 px down in half-black as the
    // shadow, then in place in the dimmer ink.
    const auto p = textPath (text, font, around (knobCentre (knob), radius, frame));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillPath (p, juce::AffineTransform::translation (0.0f, 0.8f));
    g.setColour (palette::panelInkDim);
    g.fillPath (p);
}

void drawLegend (juce::Graphics& g, const Fonts& fonts, const juce::String& text, float centreX, float top)
{
    // A 90 px wide box centred on centreX, so legends up to that width stay centred over the knob.
    drawPanelText (g, text, fontOf (fonts.bold, 7.6f, 0.10f), { centreX - 45.0f, top, 90.0f, 10.0f },
                   juce::Justification::centred, palette::panelInk);
}

void drawReferenceKnob (juce::Graphics& g, const Fonts& fonts, juce::Point<int> knob, const juce::Font& small)
{
    drawLegend (g, fonts, "REFERENCE", knobCentre (knob).x, 9.0f);
    juce::Array<ScaleMark> marks;
    // The 25 positions 0 to 24 all get a mark; every sixth one (0, 6, 12, 18, 24) is major.
    for (int position = 0; position <= 24; ++position)
        marks.add ({ referenceFrame (position), position % 6 == 0 });
    drawKnobScale (g, knob, marks);
    drawKnobFigure (g, knob, referenceFrame (6), 27.0f, minus() + "18", small);
    drawKnobFigure (g, knob, referenceFrame (12), 25.5f, minus() + "12", small);
    drawKnobFigure (g, knob, referenceFrame (18), 27.0f, minus() + "6", small);
}

void drawOverLevelKnob (juce::Graphics& g, const Fonts& fonts, juce::Point<int> knob, const juce::Font& small,
                        const juce::String& firstText, float firstRadius)
{
    drawLegend (g, fonts, "OVER LEVEL", knobCentre (knob).x, 9.0f);
    const int frames[] = { 6, 19, 32, 44 };
    juce::Array<ScaleMark> marks;
    for (auto frame : frames)
        marks.add ({ frame, true });
    drawKnobScale (g, knob, marks);
    // The first figure's text and radius come from the caller; the other three are fixed.
    drawKnobFigure (g, knob, frames[0], firstRadius, firstText, small);
    drawKnobFigure (g, knob, frames[1], 26.5f, minus() + "3", small);
    drawKnobFigure (g, knob, frames[2], 26.5f, minus() + "1", small);
    drawKnobFigure (g, knob, frames[3], 27.0f, "0", small);
    drawPanelText (g, "dBFS", small, { knobCentre (knob).x - 20.0f, 75.0f, 40.0f, 9.0f },
                   juce::Justification::centred, palette::panelInkDim);
}

void drawOverCountKnob (juce::Graphics& g, const Fonts& fonts, juce::Point<int> knob, const juce::Font& small)
{
    drawLegend (g, fonts, "OVER COUNT", knobCentre (knob).x - 4.0f, 87.0f);
    const int frames[] = { 2, 8, 12, 18, 23, 28, 33, 37, 42, 48 };
    juce::Array<ScaleMark> marks;
    for (int i = 0; i < 10; ++i)
    {
        // Ten positions labelled 1 to 10. Those labelled 1, 3 and 10 (indices 0, 2 and 9) get
        // major ticks and the rest get dots.
        marks.add ({ frames[i], i == 0 || i == 9 || i == 2 });
        drawKnobFigure (g, knob, frames[i], 26.0f, juce::String (i + 1), small);
    }
    drawKnobScale (g, knob, marks);
    drawPanelText (g, "SAMPLES", fontOf (fonts.sans, 5.6f, 0.15f), { knobCentre (knob).x - 20.0f, 156.0f, 40.0f, 9.0f },
                   juce::Justification::centred, palette::panelInkDim);
}

void drawValueWindow (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (0xff09090a));
    g.fillRoundedRectangle (area, 2.5f);
    // A gradient from 70 % black to clear over the top 4 px darkens the upper edge like a recess.
    // The light line at the bottom catches the lower lip.
    g.setGradientFill ({ juce::Colours::black.withAlpha (0.7f), 0.0f, area.getY(), juce::Colours::black.withAlpha (0.0f), 0.0f, area.getY() + 4.0f, false });
    g.fillRoundedRectangle (area, 2.5f);
    g.setColour (juce::Colours::white.withAlpha (0.13f));
    g.drawHorizontalLine ((int) area.getBottom(), area.getX() + 2.0f, area.getRight() - 2.0f);
}
} // namespace veld::artgen

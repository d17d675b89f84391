#include "PanelPrint.h"

#include <cmath>

namespace veld::artgen
{
juce::String minus() { return juce::String::charToString ((juce::juce_wchar) 0x2212); }

juce::Point<float> knobCentre (juce::Point<int> knobTopLeft)
{
    return { (float) knobTopLeft.x + knobFrameWidth * 0.5f, (float) knobTopLeft.y + knobFrameHeight * 0.5f };
}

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
    const auto p = textPath (text, font, around (knobCentre (knob), radius, frame));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillPath (p, juce::AffineTransform::translation (0.0f, 0.8f));
    g.setColour (palette::panelInkDim);
    g.fillPath (p);
}

void drawLegend (juce::Graphics& g, const Fonts& fonts, const juce::String& text, float centreX, float top)
{
    drawPanelText (g, text, fontOf (fonts.bold, 7.6f, 0.10f), { centreX - 45.0f, top, 90.0f, 10.0f },
                   juce::Justification::centred, palette::panelInk);
}

void drawValueWindow (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (0xff09090a));
    g.fillRoundedRectangle (area, 2.5f);
    g.setGradientFill ({ juce::Colours::black.withAlpha (0.7f), 0.0f, area.getY(), juce::Colours::black.withAlpha (0.0f), 0.0f, area.getY() + 4.0f, false });
    g.fillRoundedRectangle (area, 2.5f);
    g.setColour (juce::Colours::white.withAlpha (0.13f));
    g.drawHorizontalLine ((int) area.getBottom(), area.getX() + 2.0f, area.getRight() - 2.0f);
}
} // namespace veld::artgen

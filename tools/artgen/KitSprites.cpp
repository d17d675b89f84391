// Sprites of the shared kit: help icon, LR/MS switch, hold selector and the knob strip.

#include "Artwork.h"

#include <cmath>

namespace veld::artgen
{
namespace
{
juce::Point<float> polar (juce::Point<float> centre, float radius, float clockwiseFromUp)
{
    return { centre.x + radius * std::sin (clockwiseFromUp), centre.y - radius * std::cos (clockwiseFromUp) };
}

juce::Path circle (juce::Point<float> centre, float radius)
{
    juce::Path path;
    path.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    return path;
}

// One knob, light from the upper left; only the grip and the pointer turn.
void drawKnob (juce::Graphics& g, float angle)
{
    const juce::Point<float> centre { knobFrameWidth * 0.5f, knobFrameHeight * 0.5f };
    const float skirt = 14.5f;
    const float cap = 11.2f;

    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 5, { 1, 2 }).drawForPath (g, circle (centre, skirt));

    // Skirt with a knurled grip.
    g.setGradientFill ({ juce::Colour (0xff5a5a5f), centre.x, centre.y - skirt,
                         juce::Colour (0xff141416), centre.x, centre.y + skirt, false });
    g.fillPath (circle (centre, skirt));
    constexpr int ridges = 36;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
        // Ridges facing the light shine, the others stay dark.
        const float facing = 0.5f + 0.5f * std::cos (a + juce::MathConstants<float>::pi * 0.25f);
        g.setColour (juce::Colours::white.withAlpha (0.06f + 0.30f * facing));
        g.drawLine ({ polar (centre, cap + 0.8f, a), polar (centre, skirt - 0.6f, a) }, 0.9f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (circle (centre, skirt - 0.5f), juce::PathStrokeType (1.0f));

    // Cap: satin metal with a soft highlight towards the light.
    g.setGradientFill ({ juce::Colour (0xff9a9aa0), centre.x - 5.0f, centre.y - 7.0f,
                         juce::Colour (0xff2a2a2e), centre.x + 6.0f, centre.y + 11.0f, true });
    g.fillPath (circle (centre, cap));
    for (float r = 2.5f; r < cap; r += 2.2f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        g.strokePath (circle (centre, r), juce::PathStrokeType (0.6f));
    }
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (circle (centre, cap), juce::PathStrokeType (0.9f));
    juce::Path rim;
    rim.addCentredArc (centre.x, centre.y, cap - 0.7f, cap - 0.7f, 0.0f, -2.0f, 0.4f, true);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.strokePath (rim, juce::PathStrokeType (0.8f));

    // Pointer: a cream line from near the centre out over the grip.
    const juce::Line<float> pointer { polar (centre, 3.0f, angle), polar (centre, skirt - 0.3f, angle) };
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawLine (pointer, 3.6f);
    g.setColour (juce::Colour (0xfff3ead2));
    g.drawLine (pointer, 2.0f);
}

} // namespace

juce::Image drawHelpIcon (const Fonts& fonts)
{
    auto image = newImage (true, 11, 22);
    juce::Graphics g (image);
    for (int frame = 0; frame < 2; ++frame)
    {
        const bool hover = frame == 1;
        const juce::Point<float> centre { 5.5f, 11.0f * (float) frame + 5.5f };
        g.setGradientFill ({ hover ? juce::Colour (0xffffc870) : juce::Colour (0xff6a6a70), centre.x, centre.y - 5.0f,
                             hover ? juce::Colour (0xffc07822) : juce::Colour (0xff2c2c30), centre.x, centre.y + 5.0f, false });
        g.fillPath (circle (centre, 5.2f));
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.strokePath (circle (centre, 5.0f), juce::PathStrokeType (0.6f));
        g.setColour (hover ? juce::Colour (0xff2a1a08) : juce::Colour (0xffe4dac0));
        g.fillPath (textPath ("?", fontOf (fonts.bold, 9.5f), centre.translated (0.0f, 0.2f)));
    }
    return image;
}

juce::Image drawLrmsSwitch (const Fonts& fonts)
{
    return drawSwitchStrip (true, 87, 24, { { "LR", {} }, { "MS", {} } }, fonts, 9.5f);
}

juce::Image drawHoldSelector (const Fonts& fonts)
{
    // The selector shows its frame 9 px into its 87 px bounds, so only the first 78 px of a
    // frame are seen; the keys fill those, the rest continues the slot.
    auto image = newImage (true, 86, 72);
    juce::Graphics g (image);
    const std::vector<SwitchLabel> labels { { "OFF", {} }, { infinity(), {}, 1.6f }, { "ON", {} } };
    const int litKey[] = { 0, 2, 1 }; // frame 0 Off, frame 1 On, frame 2 Infinity
    for (int frame = 0; frame < 3; ++frame)
    {
        const float top = 24.0f * (float) frame;
        g.setColour (juce::Colour (0xff141415));
        g.fillRect (78.0f, top, 8.0f, 24.0f);
        drawButtonRow (g, { 0.0f, top, 78.0f, 24.0f }, labels, litKey[frame], fonts, 8.5f);
    }
    return image;
}

juce::Image drawKnobStrip()
{
    auto image = newImage (true, knobFrameWidth, knobFrameHeight * knobFrames);
    juce::Graphics g (image);
    for (int frame = 0; frame < knobFrames; ++frame)
    {
        g.saveState();
        g.reduceClipRegion (0, knobFrameHeight * frame, knobFrameWidth, knobFrameHeight);
        g.setOrigin (0, knobFrameHeight * frame);
        drawKnob (g, knobFrameAngle (frame));
        g.restoreState();
    }
    return image;
}
} // namespace veld::artgen

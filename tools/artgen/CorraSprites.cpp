// Sprites of the stereo PPM meter: its over LED and the mid-attenuation switch.

#include "CorraArt.h"
#include "PanelPrint.h"

namespace veld::artgen
{
namespace
{
enum class Lamp
{
    off,
    latched,
    over
};

// A square jewel lamp in a black bezel, the PPM's own (the VU has a round one). Latched glows
// steadily; over burns near white with a halo beyond the bezel.
void drawLamp (juce::Graphics& g, juce::Point<float> centre, Lamp state)
{
    if (state != Lamp::off)
    {
        const float halo = state == Lamp::over ? 0.8f : 0.4f;
        g.setGradientFill ({ juce::Colour (0xffff4a1c).withAlpha (halo), centre.x, centre.y,
                             juce::Colour (0xffff4a1c).withAlpha (0.0f), centre.x + 9.8f, centre.y, true });
        g.fillEllipse (centre.x - 9.8f, centre.y - 9.8f, 19.6f, 19.6f);
    }

    const auto bezel = juce::Rectangle<float> (13.6f, 13.6f).withCentre (centre);
    g.setGradientFill ({ juce::Colour (0xff8a8a90), bezel.getX(), bezel.getY(),
                         juce::Colour (0xff18181a), bezel.getRight(), bezel.getBottom(), false });
    g.fillRoundedRectangle (bezel, 2.6f);
    g.setColour (juce::Colour (0xff0c0c0d));
    g.fillRoundedRectangle (bezel.reduced (1.2f), 2.0f);

    juce::Colour core, rim;
    switch (state)
    {
        case Lamp::off: core = juce::Colour (0xff5e1d10); rim = juce::Colour (0xff2a0b06); break;
        case Lamp::latched: core = juce::Colour (0xffff6a2a); rim = juce::Colour (0xffa8200c); break;
        case Lamp::over: core = juce::Colour (0xfffff4dc); rim = juce::Colour (0xffff4218); break;
    }
    const auto lens = bezel.reduced (2.2f);
    g.setGradientFill ({ core, centre.x, centre.y, rim, lens.getRight(), lens.getBottom(), true });
    g.fillRoundedRectangle (lens, 1.4f);

    // Facets of the jewel: a lighter upper half and a glint at the top left.
    g.setColour (juce::Colours::white.withAlpha (state == Lamp::off ? 0.10f : 0.18f));
    g.fillRoundedRectangle (lens.withHeight (lens.getHeight() * 0.45f), 1.4f);
    g.setColour (juce::Colours::white.withAlpha (state == Lamp::off ? 0.45f : 0.75f));
    g.fillEllipse (lens.getX() + 1.2f, lens.getY() + 1.0f, 2.6f, 1.8f);
}
} // namespace

juce::Image drawPpmOverLed()
{
    return drawLedStrip ([] (juce::Graphics& g, juce::Point<float> centre, int frame) {
        const Lamp states[] = { Lamp::off, Lamp::latched, Lamp::over };
        drawLamp (g, centre, states[frame]);
    });
}

juce::Image drawPpmMidAttenSwitch (const Fonts& fonts)
{
    return drawSwitchStrip (false, 70, 67, { { "0", "dB" }, { minus() + "3", "dB" }, { minus() + "6", "dB" } }, fonts, 12.0f);
}
} // namespace veld::artgen

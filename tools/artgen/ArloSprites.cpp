// Sprites of the stereo VU meter: the over LED and the two switches of the settings face.

#include "Artwork.h"

namespace veld::artgen
{
namespace
{
// This is a filled circle of the given radius around centre, built from its bounding square.
juce::Path disc (juce::Point<float> centre, float radius)
{
    juce::Path path;
    path.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    return path;
}

// The order matches the frame order in drawOverLed's states array: frame 0 off, 1 latched, 2 over.
enum class Led
{
    off,
    latched,
    over
};

// A red lens in a chrome ring. Latched glows steadily; over burns white-hot with a halo.
void drawLed (juce::Graphics& g, juce::Point<float> centre, Led state)
{
    // The halo fades to transparent at 10 px, half the 20 px frame, so it fills the frame's
    // square. It is twice as strong for over (0.75) as for latched (0.38), and the off LED gets
    // none.
    if (state != Led::off)
    {
        const float halo = state == Led::over ? 0.75f : 0.38f;
        g.setGradientFill ({ juce::Colour (0xffff3a1e).withAlpha (halo), centre.x, centre.y,
                             juce::Colour (0xffff3a1e).withAlpha (0.0f), centre.x + 10.0f, centre.y, true });
        g.fillPath (disc (centre, 10.0f));
    }

    // The chrome ring is lit from the upper left and darkens to the lower right. The dark 6.4 px
    // disc inside the 7.6 px one leaves a ring 1.2 px wide.
    g.setGradientFill ({ juce::Colour (0xffd8d8dc), centre.x - 4.0f, centre.y - 6.0f,
                         juce::Colour (0xff3a3a3e), centre.x + 4.0f, centre.y + 7.0f, false });
    g.fillPath (disc (centre, 7.6f));
    g.setColour (juce::Colour (0xff101011));
    g.fillPath (disc (centre, 6.4f));

    // A 5.6 px lens inside the 6.4 px dark disc keeps a 0.8 px black gap between lens and ring.
    const float lens = 5.6f;
    juce::Colour core, rim;
    switch (state)
    {
        case Led::off: core = juce::Colour (0xff6a1a14); rim = juce::Colour (0xff2e0806); break;
        case Led::latched: core = juce::Colour (0xffee3c24); rim = juce::Colour (0xff96140c); break;
        case Led::over: core = juce::Colour (0xfffff0da); rim = juce::Colour (0xffff3218); break;
    }
    g.setGradientFill ({ core, centre.x, centre.y, rim, centre.x + lens, centre.y, true });
    g.fillPath (disc (centre, lens));

    // The specular highlight is white fading downward from 4 px above the centre. It is dimmer on
    // the unlit lens.
    g.setGradientFill ({ juce::Colours::white.withAlpha (state == Led::off ? 0.45f : 0.7f), centre.x, centre.y - 4.0f,
                         juce::Colours::white.withAlpha (0.0f), centre.x, centre.y, false });
    g.fillEllipse (centre.x - 3.2f, centre.y - 4.6f, 6.4f, 4.0f);
}
} // namespace

juce::Image drawOverLed()
{
    return drawLedStrip ([] (juce::Graphics& g, juce::Point<float> centre, int frame) {
        // drawLedStrip passes frames 0 to 2, which index this array directly.
        const Led states[] = { Led::off, Led::latched, Led::over };
        drawLed (g, centre, states[frame]);
    });
}

juce::Image drawTypeSwitch (const Fonts& fonts)
{
    // The result is two 65 x 41 frames with alpha, one per type, and the frame index is the lit
    // button.
    return drawSwitchStrip (true, 65, 41, { { "A", "TYPE" }, { "B", "TYPE" } }, fonts, 14.0f);
}

juce::Image drawMidAttenSelector (const Fonts& fonts)
{
    // The result is three opaque 70 x 41 frames for 0, -3 and -6 dB, written with the true minus
    // sign.
    return drawSwitchStrip (false, 70, 41, { { "0", "dB" }, { minus() + "3", "dB" }, { minus() + "6", "dB" } }, fonts, 11.0f);
}
} // namespace veld::artgen

// The mono VU faces. The meter face carries the stereo VU's meter window at the stereo face's
// left-meter place (drawn by the same code, with the same backlight frame inside), so the stereo
// strip's frames fit it unchanged. The settings face has no controls: the settings are the stereo
// VU's, and the face says so.

#include "ArloMLayout.h"
#include "Artwork.h"
#include "arlo/VuNeedleLaw.h"

namespace veld::artgen
{
namespace
{
using namespace arlomlayout;

juce::String infinity() { return juce::String::charToString ((juce::juce_wchar) 0x221e); }

juce::Image newPanel()
{
    auto face = newImage (false, faceWidth, faceHeight);
    fillBrushedPanel (face, 0, 0, faceHeight);
    return face;
}

void drawPanelEdges (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawHorizontalLine (0, 0.0f, (float) faceWidth);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawHorizontalLine (faceHeight - 1, 0.0f, (float) faceWidth);
}

} // namespace

juce::Image drawArloMMeterFace (const Fonts& fonts, const juce::Image& backlightStrip)
{
    auto face = newPanel();
    juce::Graphics g (face);
    drawPanelEdges (g);

    drawVuMeterWindows (g, fonts, { { meterX, meterY } }, backlightStrip);

    // One channel: the legend above the window, on the needle's centre line.
    const float centre = (float) meterX + arlo::kVuPivotX + 0.5f;
    drawPanelText (g, "MONO", fontOf (fonts.bold, 10.5f, 0.05f), { centre - 30.0f, 0.0f, 60.0f, 12.0f },
                   juce::Justification::centred, palette::panelInk);
    drawPanelText (g, "HELP", fontOf (fonts.sans, 6.5f, 0.1f), { (float) helpIcon.getX() - 32.0f, 0.0f, 29.0f, 11.0f },
                   juce::Justification::centredRight, palette::panelInkDim);

    // The hold selector's slot, with its three keys printed unlit where the sprite shows its
    // frame, and the legend to its left.
    drawControlRecess (g, { (float) holdKeys.getX() - 1.0f, 141.0f, 80.0f, 26.0f });
    drawButtonRow (g, holdKeys.toFloat(), { { "OFF", {} }, { infinity(), {}, 1.6f }, { "ON", {} } }, -1, fonts, 8.5f);
    drawPanelText (g, "HOLD", fontOf (fonts.bold, 7.5f, 0.08f),
                   { (float) holdSelector.getX() - 43.0f, (float) holdSelector.getY(), 46.0f, 24.0f },
                   juce::Justification::centredRight, palette::panelInk);

    // The flip strip: the name plate that opens the settings face.
    drawSettingsPlate (g, fonts, { (float) flipStrip.getX() + 2.0f, 143.0f, (float) flipStrip.getWidth() - 4.0f, 22.0f },
                       "VELD ARLOM");
    return face;
}

juce::Image drawArloMSettingsFace (const Fonts& fonts)
{
    auto face = newPanel();
    juce::Graphics g (face);
    drawPanelEdges (g);

    // Every text is centred on the version text's column, two pixels right of the face's centre.
    const float centre = (float) versionBox.getCentreX();
    const auto line = [centre] (float top, float height, float width = 240.0f) {
        return juce::Rectangle<float> { centre - width * 0.5f, top, width, height };
    };

    // Product plate, as on the stereo settings face.
    drawPanelText (g, "VELD ARLOM", fontOf (fonts.bold, 17.0f, 0.12f), line (12.0f, 20.0f),
                   juce::Justification::centred, palette::panelInk);
    drawPanelText (g, "MONO VU METER", fontOf (fonts.sans, 6.8f, 0.3f), line (33.0f, 10.0f),
                   juce::Justification::centred, palette::panelInkDim);
    g.setColour (palette::amberGlow.withAlpha (0.6f));
    g.fillRect (line (46.0f, 1.0f, 54.0f));

    // What this face stands for: the settings live in the stereo meter.
    drawPanelText (g, "SETTINGS FOLLOW VELD ARLO", fontOf (fonts.bold, 8.2f, 0.10f), line (55.0f, 11.0f),
                   juce::Justification::centred, palette::amberLit.withAlpha (0.9f));
    drawPanelText (g, "SET THEM ON VELD ARLO'S SETTINGS FACE", fontOf (fonts.sans, 5.8f, 0.18f), line (67.0f, 9.0f),
                   juce::Justification::centred, palette::panelInkDim);

    // versionBox stays bare panel: the settings face prints the version text there.

    // The settings it follows, in a dark window below.
    const auto list = line (106.0f, 34.0f, 212.0f);
    g.setColour (juce::Colour (0xff09090a));
    g.fillRoundedRectangle (list, 3.0f);
    g.setGradientFill ({ juce::Colours::black.withAlpha (0.7f), 0.0f, list.getY(), juce::Colours::black.withAlpha (0.0f), 0.0f, list.getY() + 5.0f, false });
    g.fillRoundedRectangle (list, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.13f));
    g.drawHorizontalLine ((int) list.getBottom(), list.getX() + 3.0f, list.getRight() - 3.0f);
    const auto small = fontOf (fonts.sans, 6.2f, 0.15f);
    const auto dot = " " + juce::String::charToString ((juce::juce_wchar) 0x00b7) + " ";
    drawPanelText (g, "REFERENCE" + dot + "INTEGRATION" + dot + "METER TYPE", small, line (list.getY() + 6.0f, 9.0f),
                   juce::Justification::centred, palette::panelInk.withAlpha (0.85f));
    drawPanelText (g, "HOLD TIME" + dot + "OVER LEVEL" + dot + "OVER COUNT" + dot + "BACKLIGHT", small,
                   line (list.getY() + 19.0f, 9.0f), juce::Justification::centred, palette::panelInk.withAlpha (0.85f));

    drawPanelText (g, "CLICK THE PANEL TO RETURN", fontOf (fonts.sans, 5.8f, 0.2f), line (150.0f, 9.0f),
                   juce::Justification::centred, palette::panelInkDim.withAlpha (0.8f));
    return face;
}
} // namespace veld::artgen

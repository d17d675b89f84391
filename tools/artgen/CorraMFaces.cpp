// The mono PPM faces. The meter face carries the stereo PPM's left meter window, drawn by the same
// code at the same place, so its printed scale, LED place and pivot are the stereo face's. The
// settings face has no controls: the settings are the stereo PPM's, and the face says so.

#include "Artwork.h"
#include "CorraArt.h"
#include "CorraMLayout.h"

namespace veld::artgen
{
namespace
{
using namespace corramlayout;

// The PPM dial's card and print, for the settings face's list window.
const juce::Colour dialCard { 0xff131417 };
const juce::Colour dialInk { 0xfff0eadb };
const juce::Colour dialInkDim { 0xffb4ad9e };
const juce::Colour overInk { 0xffd83a26 };

juce::String infinity() { return juce::String::charToString ((juce::juce_wchar) 0x221e); }

// RGBA like the stereo PPM's faces, every pixel opaque.
juce::Image newPanel()
{
    auto face = newImage (true, faceWidth, faceHeight);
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

juce::Image drawCorraMMeterFace (const Fonts& fonts)
{
    auto face = newPanel();
    juce::Graphics g (face);
    drawPanelEdges (g);

    drawPpmMeterWindow (g, fonts, meter, { meterX, meterY });

    // One channel: the legend above the window, on the needle's centre line.
    const float centre = (float) meterX + corra::kPpmPivotX + 0.5f;
    drawPanelText (g, "MONO", fontOf (fonts.bold, 10.5f, 0.05f), { centre - 30.0f, 0.0f, 60.0f, 12.0f },
                   juce::Justification::centred, palette::panelInk);
    drawPanelText (g, "HELP", fontOf (fonts.sans, 6.5f, 0.1f), { (float) helpIcon.getX() - 32.0f, 0.0f, 29.0f, 11.0f },
                   juce::Justification::centredRight, palette::panelInkDim);

    // The hold selector's slot, its three keys printed unlit where the sprite shows its frame, and
    // the legend to its left.
    drawControlRecess (g, { (float) holdKeys.getX() - 1.0f, 141.0f, 80.0f, 26.0f });
    drawButtonRow (g, holdKeys.toFloat(), { { "OFF", {} }, { infinity(), {}, 1.6f }, { "ON", {} } }, -1, fonts, 8.5f);
    drawPanelText (g, "HOLD", fontOf (fonts.bold, 7.5f, 0.08f),
                   { (float) holdSelector.getX() - 43.0f, (float) holdSelector.getY(), 46.0f, 24.0f },
                   juce::Justification::centredRight, palette::panelInk);

    // The flip strip: the name plate that opens the settings face.
    drawSettingsPlate (g, fonts, { (float) flipStrip.getX() + 2.0f, 143.0f, (float) flipStrip.getWidth() - 4.0f, 22.0f },
                       "VELD CORRAM");
    return face;
}

juce::Image drawCorraMSettingsFace (const Fonts& fonts)
{
    auto face = newPanel();
    juce::Graphics g (face);
    drawPanelEdges (g);

    // Every text is centred on the version text's column, the face's centre.
    const float centre = (float) versionBox.getCentreX();
    const auto line = [centre] (float top, float height, float width = 240.0f) {
        return juce::Rectangle<float> { centre - width * 0.5f, top, width, height };
    };

    drawPanelText (g, "VELD CORRAM", fontOf (fonts.bold, 17.0f, 0.12f), line (12.0f, 20.0f),
                   juce::Justification::centred, palette::panelInk);
    drawPanelText (g, "MONO PPM", fontOf (fonts.sans, 6.8f, 0.3f), line (33.0f, 10.0f),
                   juce::Justification::centred, palette::panelInkDim);
    g.setColour (palette::amberGlow.withAlpha (0.6f));
    g.fillRect (line (46.0f, 1.0f, 54.0f));

    // What this face stands for: the settings live in the stereo meter.
    drawPanelText (g, "SETTINGS FOLLOW VELD CORRA", fontOf (fonts.bold, 8.2f, 0.10f), line (55.0f, 11.0f),
                   juce::Justification::centred, palette::amberLit.withAlpha (0.9f));
    drawPanelText (g, "SET THEM ON VELD CORRA'S SETTINGS FACE", fontOf (fonts.sans, 5.8f, 0.18f), line (67.0f, 9.0f),
                   juce::Justification::centred, palette::panelInkDim);

    // versionBox stays bare panel: the settings face prints the version text there.

    // The six settings it follows, printed as on the PPM's black dial, between them the dial's
    // scale laid out straight: the marks 1 to 7 on a base line, the over band from mark 6.
    const auto list = line (106.0f, 34.0f, 212.0f);
    g.setColour (dialCard);
    g.fillRoundedRectangle (list, 3.0f);
    g.setGradientFill ({ juce::Colours::black.withAlpha (0.7f), 0.0f, list.getY(), juce::Colours::black.withAlpha (0.0f), 0.0f, list.getY() + 5.0f, false });
    g.fillRoundedRectangle (list, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.13f));
    g.drawHorizontalLine ((int) list.getBottom(), list.getX() + 3.0f, list.getRight() - 3.0f);
    {
        const float left = list.getX() + 16.0f, step = (list.getWidth() - 32.0f) / 6.0f, base = list.getCentreY() + 1.5f;
        const auto markX = [left, step] (float mark) { return left + step * (mark - 1.0f); };
        g.setColour (overInk);
        g.fillRect (juce::Rectangle<float> { markX (6.0f), base - 2.0f, markX (7.0f) - markX (6.0f), 2.0f });
        g.setColour (dialInkDim);
        g.fillRect (juce::Rectangle<float> { markX (1.0f), base, markX (7.0f) - markX (1.0f), 0.8f });
        for (int mark = 1; mark <= 7; ++mark)
        {
            g.fillRect (juce::Rectangle<float> { markX ((float) mark) - 0.6f, base - 3.5f, 1.2f, 3.5f });
            if (mark < 7)
                g.fillRect (juce::Rectangle<float> { markX ((float) mark + 0.5f) - 0.4f, base - 1.8f, 0.8f, 1.8f });
        }
    }

    const auto small = fontOf (fonts.sans, 6.2f, 0.15f);
    const auto dot = " " + juce::String::charToString ((juce::juce_wchar) 0x00b7) + " ";
    drawPanelText (g, "REFERENCE" + dot + "INTEGRATION" + dot + "RETURN", small, line (list.getY() + 3.0f, 9.0f),
                   juce::Justification::centred, dialInk.withAlpha (0.9f));
    drawPanelText (g, "HOLD TIME" + dot + "OVER LEVEL" + dot + "OVER COUNT", small, line (list.getY() + 22.0f, 9.0f),
                   juce::Justification::centred, dialInk.withAlpha (0.9f));

    drawPanelText (g, "CLICK THE PANEL TO RETURN", fontOf (fonts.sans, 5.8f, 0.2f), line (150.0f, 9.0f),
                   juce::Justification::centred, palette::panelInkDim.withAlpha (0.8f));
    return face;
}
} // namespace veld::artgen

// The mono PPM faces. The meter face carries the stereo PPM's left meter window, drawn by the same
// code at the same place, so its printed scale, LED place and pivot are the stereo face's. The
// settings face has no controls: the settings are the stereo PPM's, and the face says so.

#include "Artwork.h"
#include "CorraArt.h"
#include "CorraMLayout.h"
#include "FaceParts.h"

namespace veld::artgen
{
namespace
{
using namespace corramlayout;
} // namespace

juce::Image drawCorraMMeterFace (const Fonts& fonts)
{
    auto face = newFacePanel (true, faceWidth, faceHeight); // RGBA like the stereo PPM's faces, every pixel opaque
    juce::Graphics g (face);
    drawPpmMeterWindow (g, fonts, meter, { meterX, meterY });
    drawMonoFacePrint (g, fonts, (float) meterX + corra::kPpmPivotX + 0.5f, { holdSelector, holdKeys, flipStrip, helpIcon },
                       "VELD CORRAM");
    return face;
}

juce::Image drawCorraMSettingsFace (const Fonts& fonts)
{
    auto face = newFacePanel (true, faceWidth, faceHeight);
    juce::Graphics g (face);

    // Every text is centred on the version text's column, the face's centre.
    const float centre = (float) versionBox.getCentreX();
    const auto list = drawMonoSettingsPrint (g, fonts, centre, "VELD CORRAM", "MONO PPM", "VELD CORRA", ppmdial::card);

    // The six settings it follows, printed as on the PPM's black dial, between them the dial's
    // scale laid out straight: the marks 1 to 7 on a base line, the over band from mark 6.
    {
        const float left = list.getX() + 16.0f, step = (list.getWidth() - 32.0f) / 6.0f, base = list.getCentreY() + 1.5f;
        const auto markX = [left, step] (float mark) { return left + step * (mark - 1.0f); };
        g.setColour (ppmdial::overInk);
        g.fillRect (juce::Rectangle<float> { markX (6.0f), base - 2.0f, markX (7.0f) - markX (6.0f), 2.0f });
        g.setColour (ppmdial::inkDim);
        g.fillRect (juce::Rectangle<float> { markX (1.0f), base, markX (7.0f) - markX (1.0f), 0.8f });
        for (int mark = 1; mark <= 7; ++mark)
        {
            g.fillRect (juce::Rectangle<float> { markX ((float) mark) - 0.6f, base - 3.5f, 1.2f, 3.5f });
            if (mark < 7)
                g.fillRect (juce::Rectangle<float> { markX ((float) mark + 0.5f) - 0.4f, base - 1.8f, 0.8f, 1.8f });
        }
    }

    drawSettingsList (g, fonts, centre, list,
                      { { { "REFERENCE", "INTEGRATION", "RETURN" }, 3.0f }, { { "HOLD TIME", "OVER LEVEL", "OVER COUNT" }, 22.0f } },
                      ppmdial::ink.withAlpha (0.9f));
    return face;
}
} // namespace veld::artgen

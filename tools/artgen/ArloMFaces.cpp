// The mono VU faces. The meter face carries the stereo VU's meter window at the stereo face's
// left-meter place (drawn by the same code, with the same backlight frame inside), so the stereo
// strip's frames fit it unchanged. The settings face has no controls: the settings are the stereo
// VU's, and the face says so.

#include "ArloMLayout.h"
#include "Artwork.h"
#include "FaceParts.h"
#include "arlo/VuNeedleLaw.h"

namespace veld::artgen
{
namespace
{
using namespace arlomlayout;
} // namespace

juce::Image drawArloMMeterFace (const Fonts& fonts, const juce::Image& backlightStrip)
{
    auto face = newFacePanel (false, faceWidth, faceHeight);
    juce::Graphics g (face);
    drawVuMeterWindows (g, fonts, { { meterX, meterY } }, backlightStrip);
    drawMonoFacePrint (g, fonts, (float) meterX + arlo::kVuPivotX + 0.5f, { holdSelector, holdKeys, flipStrip, helpIcon },
                       "VELD ARLOM");
    return face;
}

juce::Image drawArloMSettingsFace (const Fonts& fonts)
{
    auto face = newFacePanel (false, faceWidth, faceHeight);
    juce::Graphics g (face);

    // Every text is centred on the version text's column, two pixels right of the face's centre.
    const float centre = (float) versionBox.getCentreX();
    const auto list = drawMonoSettingsPrint (g, fonts, centre, "VELD ARLOM", "MONO VU METER", "VELD ARLO",
                                             juce::Colour (0xff09090a));

    // The settings it follows, in the dark window.
    drawSettingsList (g, fonts, centre, list,
                      { { { "REFERENCE", "INTEGRATION", "METER TYPE" }, 6.0f },
                        { { "HOLD TIME", "OVER LEVEL", "OVER COUNT", "BACKLIGHT" }, 19.0f } },
                      palette::panelInk.withAlpha (0.85f));
    return face;
}
} // namespace veld::artgen

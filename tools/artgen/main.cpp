// veld_artgen <outdir> [--preview <dir>]
//
// Draws every PNG of the kit and of the products into <outdir>/kit/art and <outdir>/<product>/art
// (arlo, arlom, corra, corram). The output depends on nothing but this code and the DejaVu font
// files: no clock, no randomness, no system font lookup, so the same build writes the same bytes.
// With --preview it also writes assembled views (faces with sprites and needles in place) for
// checking by eye; those are never committed.

#include "ArloMPreview.h"
#include "Artwork.h"
#include "CorraArt.h"
#include "CorraMPreview.h"
#include "Preview.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
const char* const fontFolder = "/usr/share/fonts/truetype/dejavu";

struct Output
{
    const char* folder;
    const char* name;
    juce::Image image;
};

int run (const juce::File& root, const juce::File& previewFolder)
{
    using namespace veld::artgen;
    Fonts fonts;
    juce::String error;
    if (! loadFonts (juce::File (fontFolder), fonts, error))
    {
        std::cerr << error << std::endl;
        return 2;
    }

    const auto backlight = drawBacklightStrip (fonts);
    const Output outputs[] = {
        { "kit/art", "help_icon.png", drawHelpIcon (fonts) },
        { "kit/art", "lrms_switch.png", drawLrmsSwitch (fonts) },
        { "kit/art", "hold_selector.png", drawHoldSelector (fonts) },
        { "kit/art", "knob_strip.png", drawKnobStrip() },
        { "arlo/art", "face_lr.png", drawMeterFace (fonts, false, backlight) },
        { "arlo/art", "face_ms.png", drawMeterFace (fonts, true, backlight) },
        { "arlo/art", "backlight_strip.png", backlight },
        { "arlo/art", "settings_face.png", drawSettingsFace (fonts) },
        { "arlo/art", "over_led.png", drawOverLed() },
        { "arlo/art", "type_switch.png", drawTypeSwitch (fonts) },
        { "arlo/art", "mid_atten_selector.png", drawMidAttenSelector (fonts) },
        { "arlom/art", "meter_face.png", drawArloMMeterFace (fonts, backlight) },
        { "arlom/art", "settings_face.png", drawArloMSettingsFace (fonts) },
        { "corra/art", "face_lr.png", drawPpmMeterFace (fonts, false) },
        { "corra/art", "face_ms.png", drawPpmMeterFace (fonts, true) },
        { "corra/art", "over_led.png", drawPpmOverLed() },
        { "corra/art", "settings_face.png", drawPpmSettingsFace (fonts) },
        { "corra/art", "mid_atten_switch.png", drawPpmMidAttenSwitch (fonts) },
        { "corram/art", "meter_face.png", drawCorraMMeterFace (fonts) },
        { "corram/art", "settings_face.png", drawCorraMSettingsFace (fonts) },
    };

    for (const auto& output : outputs)
    {
        const auto file = root.getChildFile (output.folder).getChildFile (output.name);
        if (! writePng (output.image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << std::endl;
            return 3;
        }
    }

    if (previewFolder != juce::File())
        if (! writePreviews (previewFolder, root) || ! writeArloMPreviews (previewFolder, root)
            || ! writePpmPreviews (previewFolder, root) || ! writeCorraMPreviews (previewFolder, root))
        {
            std::cerr << "cannot write the previews into " << previewFolder.getFullPathName() << std::endl;
            return 3;
        }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const bool plain = argc == 2;
    const bool withPreview = argc == 4 && juce::String (argv[2]) == "--preview";
    if (! plain && ! withPreview)
    {
        std::cerr << "usage: veld_artgen <outdir> [--preview <dir>]" << std::endl;
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    return run (cwd.getChildFile (argv[1]), withPreview ? cwd.getChildFile (argv[3]) : juce::File());
}

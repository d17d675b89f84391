#include "CorraMPreview.h"

#include "ArtKit.h"
#include "CorraMLayout.h"
#include "PreviewKit.h"

namespace veld::artgen
{
namespace
{
using namespace corramlayout;

// A needle or hold mark as the meter strokes it, cut off at the meter's bounds.
void drawNeedle (juce::Graphics& g, double value, juce::Colour colour, float inner, float outer, float thickness)
{
    strokeNeedle (g, ppmscale::markPoint (meter, value, inner), ppmscale::markPoint (meter, value, outer),
                  { meterX, meterY, corra::kPpmMeterWidth, corra::kPpmMeterHeight }, colour, thickness);
}

// holdPosition 0 Off, 1 Infinity, 2 On (the hold look's frames 0, 2, 1); led 0 off, 1 latched,
// 2 over.
juce::Image front (const juce::File& root, double needle, double hold, int holdPosition, int led)
{
    auto face = loadArt (root, "corram/art/meter_face.png").createCopy();
    juce::Graphics g (face);
    drawNeedle (g, needle, juce::Colour (229, 218, 202), corra::kPpmNeedleInnerRadius, corra::kPpmNeedleOuterRadius, 2.4f);
    if (holdPosition != 0)
        drawNeedle (g, hold, juce::Colour (255, 0, 0), corra::kPpmHoldInnerRadius, corra::kPpmHoldOuterRadius, 2.8f);
    frameAt (g, loadArt (root, "corra/art/over_led.png"), ledPlace.getX(), ledPlace.getY(), 20 * led, 20, 20);

    const int holdFrame[] = { 0, 2, 1 };
    drawHoldAndHelp (g, root, holdSelector, holdKeys.getPosition(), 24 * holdFrame[holdPosition], helpIcon.getPosition());
    return face;
}

juce::Image settings (const juce::File& root, const char* path, juce::Rectangle<int> box)
{
    auto face = loadArt (root, path).createCopy();
    juce::Graphics g (face);
    drawPrintedTexts (g, { { "v.2.0.2", box } });
    return face;
}

// Views laid out in a grid with a gap, to look at them side by side.
juce::Image grid (const juce::Array<juce::Image>& images, int columns)
{
    const int w = images[0].getWidth(), h = images[0].getHeight(), rows = (images.size() + columns - 1) / columns;
    auto out = newImage (false, columns * (w + 4) - 4, rows * (h + 4) - 4);
    juce::Graphics g (out);
    g.fillAll (juce::Colours::white);
    for (int i = 0; i < images.size(); ++i)
        g.drawImageAt (images[i], (i % columns) * (w + 4), (i / columns) * (h + 4));
    return out;
}

juce::Image zoom (const juce::Image& image, int factor)
{
    return artgen::zoom (image, image.getBounds(), factor);
}
} // namespace

bool writeCorraMPreviews (const juce::File& folder, const juce::File& root)
{
    bool ok = true;
    const auto write = [&] (const juce::Image& image, const juce::String& name) { ok = ok && writePng (image, folder.getChildFile (name)); };

    // At the reference (mark 4) with the hold on mark 6 (On) and the LED latched.
    const auto atReference = front (root, 1.0, corra::ppmMarkValue (6), 2, 1);
    write (zoom (atReference, 2), "corram_front.png");
    // The stops: the floor with the hold kept at the 30 degree stop (Infinity) and the LED lit; a
    // needle at mark 1 with the hold hidden (Off).
    write (zoom (grid ({ front (root, 0.16, 40.0, 1, 2), front (root, corra::ppmMarkValue (1), 1.0, 0, 0) }, 2), 2),
           "corram_front_ends.png");
    write (loadArt (root, "corram/art/meter_face.png"), "corram_face_bare.png");
    const auto settingsFace = settings (root, "corram/art/settings_face.png", versionBox);
    write (zoom (settingsFace, 2), "corram_settings.png");

    // The family: the mono VU and the mono PPM, meter and settings faces.
    write (grid ({ loadArt (root, "arlom/art/meter_face.png"), atReference,
                   settings (root, "arlom/art/settings_face.png", { 84, 84, 110, 14 }), settingsFace }, 2),
           "corram_family.png");
    return ok;
}
} // namespace veld::artgen

/*
 * Builds views of the mono VU faces from the generated PNGs under root, for checking by eye. front
 * copies the bare meter face and paints over it, in order: a backlight frame, an over-LED frame,
 * the needle, an optional hold needle, and the hold and help sprites. settings prints the version
 * text into the settings face, and stack piles views top to bottom with 4 px gaps.
 * writeArloMPreviews renders one front view per backlight level into a single stacked image, adds
 * three single views, and writes them all as PNGs.
 */
#include "ArloMPreview.h"

#include "ArloMLayout.h"
#include "ArtKit.h"
#include "PreviewKit.h"
#include "VuScaleLayout.h"

namespace veld::artgen
{
namespace
{
using namespace arlomlayout;

// A needle as the meter draws it, cut off at the meter's bounds.
void drawNeedle (juce::Graphics& g, double value, juce::Colour colour, float inner, float thickness)
{
    // Both ends of the needle use the same value: one at the inner radius and one at the outer
    // needle radius. The stroke is clipped to the meter's rectangle at (meterX, meterY).
    strokeNeedle (g, vuscale::markPoint (value, inner), vuscale::markPoint (value, arlo::kVuNeedleOuterRadius),
                  { meterX, meterY, arlo::kVuMeterWidth, arlo::kVuMeterHeight }, colour, thickness);
}

// holdPosition 0 Off, 1 Infinity, 2 On: the hold look's frames 0, 2, 1.
juce::Image front (const juce::File& root, int level, double needle, double hold, int holdPosition, int led)
{
    auto face = loadArt (root, "arlom/art/meter_face.png").createCopy();
    juce::Graphics g (face);
    // The strip holds one backlight frame per level, stacked downward, so level n starts
    // backlightHeight * n pixels down.
    frameAt (g, loadArt (root, "arlo/art/backlight_strip.png"), meterX, meterY, vuscale::backlightHeight * level,
             vuscale::backlightWidth, vuscale::backlightHeight);
    // The LED strip uses 20 px frames in the drawLedStrip order (0 off, 1 latched, 2 over), so led
    // picks the frame at 20 * led.
    frameAt (g, loadArt (root, "arlo/art/over_led.png"), meterX + 181, meterY + 90, 20 * led, 20, 20);
    drawNeedle (g, needle, juce::Colours::black, 3.0f, 2.4f);
    // Hold position 0 (Off) draws no hold needle. The hold needle starts at radius 121, so only
    // its outer part shows.
    if (holdPosition != 0)
        drawNeedle (g, hold, juce::Colour (220, 0, 0), 121.0f, 2.8f);

    // This maps the hold position to a sprite frame of 24 px height: Infinity (1) shows frame 2,
    // and On (2) shows frame 1.
    const int holdFrame[] = { 0, 2, 1 };
    drawHoldAndHelp (g, root, holdSelector, holdKeys.getPosition(), 24 * holdFrame[holdPosition], helpIcon.getPosition());
    return face;
}

juce::Image settings (const juce::File& root)
{
    auto face = loadArt (root, "arlom/art/settings_face.png").createCopy();
    juce::Graphics g (face);
    drawPrintedTexts (g, { { "v.2.0.2", versionBox } });
    return face;
}

// Several views stacked with a gap, to look at them side by side.
juce::Image stack (const juce::Array<juce::Image>& images)
{
    // Each image adds its height plus a 4 px gap. The final -4 drops the gap after the last one.
    int height = 0;
    for (const auto& image : images)
        height += image.getHeight() + 4;
    auto out = newImage (false, faceWidth, height - 4);
    juce::Graphics g (out);
    int y = 0;
    for (const auto& image : images)
    {
        g.drawImageAt (image, 0, y);
        y += image.getHeight() + 4;
    }
    return out;
}
} // namespace

bool writeArloMPreviews (const juce::File& folder, const juce::File& root)
{
    juce::Array<juce::Image> levels;
    for (int level = 0; level < vuscale::backlightLevels; ++level)
        levels.add (front (root, level, 1.0, arlo::vuValueForVu (3.0), level % 3, level % 2));

    bool ok = writePng (stack (levels), folder.getChildFile ("arlom_front_levels.png"));
    // Because && short-circuits, no later file is written once a write fails.
    ok = ok && writePng (front (root, 2, 0.2, 0.6, 2, 1), folder.getChildFile ("arlom_front.png"));
    ok = ok && writePng (loadArt (root, "arlom/art/meter_face.png"), folder.getChildFile ("arlom_face_bare.png"));
    ok = ok && writePng (settings (root), folder.getChildFile ("arlom_settings.png"));
    return ok;
}
} // namespace veld::artgen

#include "ArloMPreview.h"

#include "ArloMLayout.h"
#include "ArtKit.h"
#include "VuScaleLayout.h"

namespace veld::artgen
{
namespace
{
using namespace arlomlayout;

juce::Image load (const juce::File& root, const char* path)
{
    return juce::ImageFileFormat::loadFrom (root.getChildFile (path));
}

void frameAt (juce::Graphics& g, const juce::Image& sprite, int x, int y, int frameY, int w, int h)
{
    g.setOpacity (1.0f);
    g.drawImage (sprite, x, y, w, h, 0, frameY, w, h);
}

// A needle as the meter draws it, cut off at the meter's bounds.
void drawNeedle (juce::Graphics& g, double value, juce::Colour colour, float inner, float thickness)
{
    const auto a = vuscale::markPoint (value, inner);
    const auto b = vuscale::markPoint (value, arlo::kVuNeedleOuterRadius);
    juce::Path needle;
    needle.startNewSubPath ((float) a.x, (float) a.y);
    needle.lineTo ((float) b.x, (float) b.y);
    needle.closeSubPath();
    g.saveState();
    g.reduceClipRegion (meterX, meterY, arlo::kVuMeterWidth, arlo::kVuMeterHeight);
    g.setOrigin (meterX, meterY);
    g.setColour (colour);
    g.strokePath (needle, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.restoreState();
}

// holdPosition 0 Off, 1 Infinity, 2 On: the hold look's frames 0, 2, 1.
juce::Image front (const juce::File& root, int level, double needle, double hold, int holdPosition, int led)
{
    auto face = load (root, "arlom/art/meter_face.png").createCopy();
    juce::Graphics g (face);
    frameAt (g, load (root, "arlo/art/backlight_strip.png"), meterX, meterY, vuscale::backlightHeight * level,
             vuscale::backlightWidth, vuscale::backlightHeight);
    frameAt (g, load (root, "arlo/art/over_led.png"), meterX + 181, meterY + 90, 20 * led, 20, 20);
    drawNeedle (g, needle, juce::Colours::black, 3.0f, 2.4f);
    if (holdPosition != 0)
        drawNeedle (g, hold, juce::Colour (220, 0, 0), 121.0f, 2.8f);

    const int holdFrame[] = { 0, 2, 1 };
    g.saveState();
    g.reduceClipRegion (holdSelector);
    frameAt (g, load (root, "kit/art/hold_selector.png"), holdKeys.getX(), holdKeys.getY(), 24 * holdFrame[holdPosition], 86, 24);
    g.restoreState();
    frameAt (g, load (root, "kit/art/help_icon.png"), helpIcon.getX(), helpIcon.getY(), 0, 11, 11);
    return face;
}

juce::Image settings (const juce::File& root)
{
    auto face = load (root, "arlom/art/settings_face.png").createCopy();
    juce::Graphics g (face);
    g.setColour (juce::Colour (178, 177, 177).withAlpha ((juce::uint8) 204));
    g.setFont (10.0f);
    g.drawFittedText ("v.2.0.2", versionBox, juce::Justification::centredBottom, 1, 0.7f);
    return face;
}

// Several views stacked with a gap, to look at them side by side.
juce::Image stack (const juce::Array<juce::Image>& images)
{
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
    ok = ok && writePng (front (root, 2, 0.2, 0.6, 2, 1), folder.getChildFile ("arlom_front.png"));
    ok = ok && writePng (load (root, "arlom/art/meter_face.png"), folder.getChildFile ("arlom_face_bare.png"));
    ok = ok && writePng (settings (root), folder.getChildFile ("arlom_settings.png"));
    return ok;
}
} // namespace veld::artgen

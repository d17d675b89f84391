#include "Preview.h"

#include "ArtKit.h"
#include "VuScaleLayout.h"

namespace veld::artgen
{
namespace
{
using namespace vuscale;

juce::Image load (const juce::File& root, const char* path)
{
    return juce::ImageFileFormat::loadFrom (root.getChildFile (path));
}

// A needle as the meter draws it: 2.4 px from radius 3 to 134, cut off at the meter's bounds.
void drawNeedle (juce::Graphics& g, int meterX, double value, juce::Colour colour, float inner, float thickness)
{
    const auto a = markPoint (value, inner);
    const auto b = markPoint (value, arlo::kVuNeedleOuterRadius);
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

void frameAt (juce::Graphics& g, const juce::Image& sprite, int x, int y, int frameY, int w, int h)
{
    g.setOpacity (1.0f);
    g.drawImage (sprite, x, y, w, h, 0, frameY, w, h);
}

juce::Image front (const juce::File& root, bool ms, int level, double left, double right, double hold, int ledLeft, int ledRight)
{
    auto face = load (root, ms ? "arlo/art/face_ms.png" : "arlo/art/face_lr.png").createCopy();
    const auto strip = load (root, "arlo/art/backlight_strip.png");
    const auto led = load (root, "arlo/art/over_led.png");
    juce::Graphics g (face);
    for (int x : { leftMeterX, rightMeterX })
        frameAt (g, strip, x, meterY, backlightHeight * level, backlightWidth, backlightHeight);
    frameAt (g, led, leftMeterX + 181, meterY + 90, 20 * ledLeft, 20, 20);
    frameAt (g, led, rightMeterX + 181, meterY + 90, 20 * ledRight, 20, 20);
    drawNeedle (g, leftMeterX, left, juce::Colours::black, 3.0f, 2.4f);
    drawNeedle (g, rightMeterX, right, juce::Colours::black, 3.0f, 2.4f);
    drawNeedle (g, leftMeterX, hold, juce::Colour (220, 0, 0), 121.0f, 2.8f);

    frameAt (g, load (root, "kit/art/lrms_switch.png"), 8, 142, ms ? 24 : 0, 87, 24);
    g.saveState();
    g.reduceClipRegion (433, 142, 87, 24);
    frameAt (g, load (root, "kit/art/hold_selector.png"), 442, 142, 48, 86, 24);
    g.restoreState();
    frameAt (g, load (root, "kit/art/help_icon.png"), 528, 0, 0, 11, 11);
    return face;
}

juce::Image settings (const juce::File& root)
{
    auto face = load (root, "arlo/art/settings_face.png").createCopy();
    const auto knob = load (root, "kit/art/knob_strip.png");
    juce::Graphics g (face);
    const struct { int x, y, frame; } knobs[] = {
        { 24, 34, 25 }, { 105, 33, 25 }, { 195, 33, 25 }, { 64, 108, 25 }, { 434, 33, 44 }, { 475, 109, 12 },
    };
    for (auto k : knobs)
        frameAt (g, knob, k.x, k.y, 41 * k.frame, 43, 41);
    frameAt (g, load (root, "arlo/art/type_switch.png"), 140, 125, 41, 65, 41);
    frameAt (g, load (root, "arlo/art/mid_atten_selector.png"), 215, 125, 41, 70, 41);

    g.setColour (juce::Colour (178, 177, 177).withAlpha ((juce::uint8) 204));
    g.setFont (10.0f);
    const struct { const char* text; int x, y, w; } labels[] = {
        { "v.2.0.2", 290, 84, 110 }, { "-12.0dBFS", 14, 73, 62 }, { "300ms", 100, 72, 52 }, { "1.00s", 59, 147, 52 },
    };
    for (auto l : labels)
        g.drawFittedText (l.text, l.x, l.y, l.w, 14, juce::Justification::centredBottom, 1, 0.7f);
    return face;
}

juce::Image zoom (const juce::Image& image, juce::Rectangle<int> area, int factor)
{
    auto out = newImage (false, area.getWidth() * factor, area.getHeight() * factor);
    juce::Graphics g (out);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (image, 0, 0, out.getWidth(), out.getHeight(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
    return out;
}
} // namespace

bool writePreviews (const juce::File& folder, const juce::File& root)
{
    bool ok = true;
    for (int level = 0; level < backlightLevels; ++level)
        ok = ok && writePng (front (root, false, level, 1.0, 0.1, arlo::vuValueForVu (3.0), 1, 0),
                             folder.getChildFile ("front_lr_level" + juce::String (level) + ".png"));
    const auto ends = front (root, true, 2, 0.0, arlo::vuValueForVu (3.0), 1.5, 2, 1);
    ok = ok && writePng (ends, folder.getChildFile ("front_ms_ends.png"));
    ok = ok && writePng (zoom (front (root, false, 4, 1.0, 0.1, 0.5, 1, 0), { 12, 16, 250, 122 }, 4),
                         folder.getChildFile ("meter_zoom.png"));
    ok = ok && writePng (settings (root), folder.getChildFile ("settings.png"));
    ok = ok && writePng (zoom (load (root, "kit/art/knob_strip.png"), { 0, 0, 43, 41 * 6 }, 4),
                         folder.getChildFile ("knob_zoom.png"));
    return ok;
}
} // namespace veld::artgen

/*
 * Builds the preview images by reading the generated PNGs back from root, copying sprite frames
 * onto copies of the faces and stroking needles at points from the VU needle law. front assembles
 * a meter face at a backlight level with two needles, the hold mark and the LEDs. settings places
 * every control sprite on the settings face. writePreviews renders both in several states and
 * writes each one as a PNG.
 */
#include "Preview.h"

#include "ArtKit.h"
#include "PreviewKit.h"
#include "VuScaleLayout.h"

namespace veld::artgen
{
namespace
{
using namespace vuscale;

// A needle as the meter draws it: 2.4 px from radius 3 to 134, cut off at the meter's bounds.
void drawNeedle (juce::Graphics& g, int meterX, double value, juce::Colour colour, float inner, float thickness)
{
    // The outer end is always the law's needle radius and the inner end is the caller's, so one
    // routine draws the needles (from 3) and the hold mark (from 121), each clipped to its meter.
    strokeNeedle (g, markPoint (value, inner), markPoint (value, arlo::kVuNeedleOuterRadius),
                  { meterX, meterY, arlo::kVuMeterWidth, arlo::kVuMeterHeight }, colour, thickness);
}

juce::Image front (const juce::File& root, bool ms, int level, double left, double right, double hold, int ledLeft, int ledRight)
{
    // Drawing goes onto a copy, so the loaded face image itself stays as it was read.
    auto face = loadArt (root, ms ? "arlo/art/face_ms.png" : "arlo/art/face_lr.png").createCopy();
    const auto strip = loadArt (root, "arlo/art/backlight_strip.png");
    const auto led = loadArt (root, "arlo/art/over_led.png");
    juce::Graphics g (face);
    for (int x : { leftMeterX, rightMeterX })
        frameAt (g, strip, x, meterY, backlightHeight * level, backlightWidth, backlightHeight);
    // LED frames are 20 px tall, so state 1 starts at y 20.
    frameAt (g, led, leftMeterX + 181, meterY + 90, 20 * ledLeft, 20, 20);
    frameAt (g, led, rightMeterX + 181, meterY + 90, 20 * ledRight, 20, 20);
    drawNeedle (g, leftMeterX, left, juce::Colours::black, 3.0f, 2.4f);
    drawNeedle (g, rightMeterX, right, juce::Colours::black, 3.0f, 2.4f);
    // The hold mark is drawn after the black needles so it lies on top, and only on the left
    // meter.
    drawNeedle (g, leftMeterX, hold, juce::Colour (220, 0, 0), 121.0f, 2.8f);

    frameAt (g, loadArt (root, "kit/art/lrms_switch.png"), 8, 142, ms ? 24 : 0, 87, 24);
    drawHoldAndHelp (g, root, { 433, 142, 87, 24 }, { 442, 142 }, 48, { 528, 0 });
    return face;
}

juce::Image settings (const juce::File& root)
{
    auto face = loadArt (root, "arlo/art/settings_face.png").createCopy();
    const auto knob = loadArt (root, "kit/art/knob_strip.png");
    juce::Graphics g (face);
    const struct { int x, y, frame; } knobs[] = {
        { 24, 34, 25 }, { 105, 33, 25 }, { 195, 33, 25 }, { 64, 108, 25 }, { 434, 33, 44 }, { 475, 109, 12 },
    };
    // Knob frames are 41 px apart, so frame 25 starts at y 1025. The positions are those of the
    // knobs in drawSettingsFace.
    for (auto k : knobs)
        frameAt (g, knob, k.x, k.y, 41 * k.frame, 43, 41);
    frameAt (g, loadArt (root, "arlo/art/type_switch.png"), 140, 125, 41, 65, 41);
    frameAt (g, loadArt (root, "arlo/art/mid_atten_selector.png"), 215, 125, 41, 70, 41);

    // These boxes are the value windows that drawSettingsFace prints, so the texts land inside
    // them.
    drawPrintedTexts (g, { { "v.2.0.2", { 290, 84, 110, 14 } }, { "-12.0dBFS", { 14, 73, 62, 14 } },
                           { "300ms", { 100, 72, 52, 14 } }, { "1.00s", { 59, 147, 52, 14 } } });
    return face;
}

} // namespace

bool writePreviews (const juce::File& folder, const juce::File& root)
{
    bool ok = true;
    // After the first failed write, && skips both the rendering and the writing of every later
    // view.
    for (int level = 0; level < backlightLevels; ++level)
        ok = ok && writePng (front (root, false, level, 1.0, 0.1, arlo::vuValueForVu (3.0), 1, 0),
                             folder.getChildFile ("front_lr_level" + juce::String (level) + ".png"));
    const auto ends = front (root, true, 2, 0.0, arlo::vuValueForVu (3.0), 1.5, 2, 1);
    ok = ok && writePng (ends, folder.getChildFile ("front_ms_ends.png"));
    // The first meter's 250 x 122 area at four times its size gives 1000 x 488.
    ok = ok && writePng (zoom (front (root, false, 4, 1.0, 0.1, 0.5, 1, 0), { 12, 16, 250, 122 }, 4),
                         folder.getChildFile ("meter_zoom.png"));
    ok = ok && writePng (settings (root), folder.getChildFile ("settings.png"));
    // The first six 43 x 41 knob frames, enlarged four times to 172 x 984.
    ok = ok && writePng (zoom (loadArt (root, "kit/art/knob_strip.png"), { 0, 0, 43, 41 * 6 }, 4),
                         folder.getChildFile ("knob_zoom.png"));
    return ok;
}
} // namespace veld::artgen

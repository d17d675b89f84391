// Assembled views of the PPM faces for checking by eye: needles and hold marks drawn by the needle
// law as the meter draws them, the LED and every control sprite in place. Never committed.

#include "CorraArt.h"
#include "PpmScaleLayout.h"

namespace veld::artgen
{
namespace
{
using namespace ppmscale;

juce::Image load (const juce::File& root, const char* path)
{
    return juce::ImageFileFormat::loadFrom (root.getChildFile (path));
}

void frameAt (juce::Graphics& g, const juce::Image& sprite, int x, int y, int frameY, int w, int h)
{
    g.setOpacity (1.0f);
    g.drawImage (sprite, x, y, w, h, 0, frameY, w, h);
}

// A needle or hold mark as the meter strokes it, cut off at the meter's bounds.
void drawNeedle (juce::Graphics& g, int meter, double value, juce::Colour colour, float inner, float outer, float thickness)
{
    const auto a = markPoint (meter, value, inner);
    const auto b = markPoint (meter, value, outer);
    juce::Path needle;
    needle.startNewSubPath ((float) a.x, (float) a.y);
    needle.lineTo ((float) b.x, (float) b.y);
    needle.closeSubPath();
    g.saveState();
    g.reduceClipRegion (meterX (meter), meterY, corra::kPpmMeterWidth, corra::kPpmMeterHeight);
    g.setOrigin (meterX (meter), meterY);
    g.setColour (colour);
    g.strokePath (needle, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.restoreState();
}

struct MeterShown
{
    double needle, hold;
    int led; // 0 off, 1 latched, 2 over
};

juce::Image front (const juce::File& root, bool ms, MeterShown left, MeterShown right, int holdFrame)
{
    auto face = load (root, ms ? "corra/art/face_ms.png" : "corra/art/face_lr.png").createCopy();
    const auto led = load (root, "corra/art/over_led.png");
    juce::Graphics g (face);
    const MeterShown shown[] = { left, right };
    for (int meter = 0; meter < 2; ++meter)
    {
        drawNeedle (g, meter, shown[meter].needle, juce::Colour (229, 218, 202), corra::kPpmNeedleInnerRadius,
                    corra::kPpmNeedleOuterRadius, 2.4f);
        drawNeedle (g, meter, shown[meter].hold, juce::Colour (255, 0, 0), corra::kPpmHoldInnerRadius,
                    corra::kPpmHoldOuterRadius, 2.8f);
        frameAt (g, led, meterX (meter) + corra::kPpmLedX, meterY + corra::kPpmLedY, 20 * shown[meter].led, 20, 20);
    }

    frameAt (g, load (root, "kit/art/lrms_switch.png"), 8, 142, ms ? 24 : 0, 87, 24);
    g.saveState();
    g.reduceClipRegion (433, 142, 87, 24);
    frameAt (g, load (root, "kit/art/hold_selector.png"), 442, 142, 24 * holdFrame, 86, 24);
    g.restoreState();
    frameAt (g, load (root, "kit/art/help_icon.png"), 528, 0, 0, 11, 11);
    return face;
}

juce::Image settings (const juce::File& root, int midPosition)
{
    auto face = load (root, "corra/art/settings_face.png").createCopy();
    const auto knob = load (root, "kit/art/knob_strip.png");
    juce::Graphics g (face);
    const struct { int x, y, frame; } knobs[] = {
        { 24, 34, 25 }, { 136, 33, 25 }, { 80, 109, 25 }, { 192, 109, 25 }, { 418, 33, 6 }, { 475, 109, 12 },
    };
    for (auto k : knobs)
        frameAt (g, knob, k.x, k.y, 41 * k.frame, 43, 41);
    frameAt (g, load (root, "corra/art/mid_atten_switch.png"), 200, 34, 67 * midPosition, 70, 67);

    g.setColour (juce::Colour (178, 177, 177).withAlpha ((juce::uint8) 204));
    g.setFont (10.0f);
    const struct { const char* text; int x, y, w; } labels[] = {
        { "v.2.0.2", 280, 84, 110 }, { "-12.0dBFS", 14, 73, 62 }, { "10.1ms", 132, 72, 52 },
        { "1.00s", 75, 147, 52 }, { "1.00s", 187, 147, 52 },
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

bool writePpmPreviews (const juce::File& folder, const juce::File& root)
{
    bool ok = true;
    const auto write = [&] (const juce::Image& image, const juce::String& name) { ok = ok && writePng (image, folder.getChildFile (name)); };

    // At the reference (mark 4) with the hold on mark 6 and the LED latched; and at rest.
    const auto atReference = front (root, false, { 1.0, corra::ppmMarkValue (6), 1 }, { 1.0, 1.0, 0 }, 1);
    write (zoom (atReference, { 0, 0, 540, 167 }, 2), "ppm_front_lr.png");
    // The stops: floor on the left, the 30 degree stop on the right with the LED lit.
    write (zoom (front (root, true, { 0.16, 0.16, 0 }, { 40.0, 40.0, 2 }, 2), { 0, 0, 540, 167 }, 2), "ppm_front_ms_ends.png");
    write (zoom (atReference, { 4, 8, 266, 130 }, 4), "ppm_meter_zoom.png");
    for (int position = 0; position < 3; ++position)
        write (settings (root, position), "ppm_settings_mid" + juce::String (position) + ".png");
    write (zoom (settings (root, 1), { 0, 0, 540, 167 }, 2), "ppm_settings_zoom.png");
    write (zoom (load (root, "corra/art/over_led.png"), { 0, 0, 20, 60 }, 8), "ppm_led_zoom.png");
    return ok;
}
} // namespace veld::artgen

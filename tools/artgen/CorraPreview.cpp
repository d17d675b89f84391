// Assembled views of the PPM faces for checking by eye: needles and hold marks drawn by the needle
// law as the meter draws them, the LED and every control sprite in place. Never committed.

#include "CorraArt.h"
#include "PpmScaleLayout.h"
#include "PreviewKit.h"

namespace veld::artgen
{
namespace
{
using namespace ppmscale;

// A needle or hold mark as the meter strokes it, cut off at the meter's bounds.
void drawNeedle (juce::Graphics& g, int meter, double value, juce::Colour colour, float inner, float outer, float thickness)
{
    strokeNeedle (g, markPoint (meter, value, inner), markPoint (meter, value, outer),
                  { meterX (meter), meterY, corra::kPpmMeterWidth, corra::kPpmMeterHeight }, colour, thickness);
}

struct MeterShown
{
    double needle, hold;
    int led; // 0 off, 1 latched, 2 over
};

juce::Image front (const juce::File& root, bool ms, MeterShown left, MeterShown right, int holdFrame)
{
    auto face = loadArt (root, ms ? "corra/art/face_ms.png" : "corra/art/face_lr.png").createCopy();
    const auto led = loadArt (root, "corra/art/over_led.png");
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

    frameAt (g, loadArt (root, "kit/art/lrms_switch.png"), 8, 142, ms ? 24 : 0, 87, 24);
    drawHoldAndHelp (g, root, { 433, 142, 87, 24 }, { 442, 142 }, 24 * holdFrame, { 528, 0 });
    return face;
}

juce::Image settings (const juce::File& root, int midPosition)
{
    auto face = loadArt (root, "corra/art/settings_face.png").createCopy();
    const auto knob = loadArt (root, "kit/art/knob_strip.png");
    juce::Graphics g (face);
    const struct { int x, y, frame; } knobs[] = {
        { 24, 34, 25 }, { 136, 33, 25 }, { 80, 109, 25 }, { 192, 109, 25 }, { 418, 33, 6 }, { 475, 109, 12 },
    };
    for (auto k : knobs)
        frameAt (g, knob, k.x, k.y, 41 * k.frame, 43, 41);
    frameAt (g, loadArt (root, "corra/art/mid_atten_switch.png"), 200, 34, 67 * midPosition, 70, 67);

    drawPrintedTexts (g, { { "v.2.0.2", { 280, 84, 110, 14 } }, { "-12.0dBFS", { 14, 73, 62, 14 } },
                           { "10.1ms", { 132, 72, 52, 14 } }, { "1.00s", { 75, 147, 52, 14 } },
                           { "1.00s", { 187, 147, 52, 14 } } });
    return face;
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
    write (zoom (loadArt (root, "corra/art/over_led.png"), { 0, 0, 20, 60 }, 8), "ppm_led_zoom.png");
    return ok;
}
} // namespace veld::artgen

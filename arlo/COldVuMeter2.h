#pragma once

#include "kit/NeedleMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veld::arlo
{
// One emulated analogue VU movement: a black needle, an optional red hold needle and an over LED
// beneath them, on the VU needle law (arlo/VuNeedleLaw.h). Drawing, repainting and the click are
// the kit's needle meter; this form adds the VU limits and its value setting.
class COldVuMeter2 : public veld::kit::NeedleMeter
{
public:
    // Uses the embedded over-LED strip (20 x 60: off, latched, over from the top).
    COldVuMeter2 (juce::Point<float> pivot,
                  float needleInnerRadius, float needleOuterRadius,
                  float holdInnerRadius, float holdOuterRadius);

    // Same, with an LED strip of the same layout supplied by the caller.
    COldVuMeter2 (juce::Image ledStrip,
                  juce::Point<float> pivot,
                  float needleInnerRadius, float needleOuterRadius,
                  float holdInnerRadius, float holdOuterRadius);

    ~COldVuMeter2() override;

    // Values for the next paint. holdFlag is the hold mode (0 off, 1 infinite, 2 on); ledState is
    // 1 over, 0 latched, -1 off, and any other value shows no LED.
    void setValues (float needle, float hold, float holdFlag, float ledState);

    // The mono VU edition's value setting: the same values, but the third argument is the raw
    // hold parameter h (0..1) as the host sees it, and the hold needle shows from h >= 0.25.
    void setValuesFromHoldParameter (float needle, float hold, float holdParameter, float ledState);

    // Whether a raw hold parameter shows the hold needle: trunc (h x 2 + 0.5) >= 1, the product
    // in single precision, the sum in double; not a number shows none.
    static bool showsHoldNeedle (float holdParameter);

    // -0.05 .. 3; not a number parks the needle at -0.05.
    static float limitValue (float value);

    // The VU form of the kit's law: limits, colours, LED place and repaint strips.
    static const veld::kit::NeedleLaw& vuLaw();

    // The LED's place on the meter.
    static constexpr int ledX = 181, ledY = 90;

protected:
    // Shared by every form of value setting: limits both values and stores the rest as given.
    void takeValues (float needle, float hold, bool showHold, float ledState);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COldVuMeter2)
};
} // namespace veld::arlo

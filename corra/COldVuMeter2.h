#pragma once

#include "kit/NeedleMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veld::corra
{
// One emulated PPM movement: a light needle on the logarithmic PPM law (corra/PpmNeedleLaw.h), an
// optional red hold mark near its tip and an over LED on top of both. Drawing, repainting and the
// click are the kit's needle meter; this form adds the PPM limits and its value setting. The
// editor sets holdVisible itself before every setValues.
class COldVuMeter2 : public veld::kit::NeedleMeter
{
public:
    // Uses the embedded PPM over-LED strip (20 x 60: off, latched, over from the top).
    COldVuMeter2 (juce::Point<float> pivot,
                  float needleInnerRadius, float needleOuterRadius,
                  float holdInnerRadius, float holdOuterRadius);

    // Same, with an LED strip of the same layout supplied by the caller.
    COldVuMeter2 (juce::Image ledStrip,
                  juce::Point<float> pivot,
                  float needleInnerRadius, float needleOuterRadius,
                  float holdInnerRadius, float holdOuterRadius);

    ~COldVuMeter2() override;

    // Values for the next paint; note the order: the LED state comes second. Needle and hold are
    // limited to 0.16 .. 32 (not a number gives 0.16). The LED state is truncated toward zero:
    // 1 over, 0 latched, -1 off, anything else (not a number included) shows no LED.
    void setValues (float needle, float ledState, float hold);

    // The PPM form of the kit's law: limits, colours, LED place and repaint strips.
    static const veld::kit::NeedleLaw& ppmLaw();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COldVuMeter2)
};
} // namespace veld::corra

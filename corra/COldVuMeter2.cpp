#include "corra/COldVuMeter2.h"

#include "corra/CorraLooks.h"
#include "corra/PpmNeedleLaw.h"

#include <cmath>

namespace veld::corra
{
const veld::kit::NeedleLaw& COldVuMeter2::ppmLaw()
{
    // setValues already holds the values within 0.16 .. 32; paint holds them there again only for
    // a value written past it. The strips are laid out for the faces' geometry: the tip stays
    // within x 22..81 below 0.5, 81..134 from 0.5 to below 1.1 and 134..233 (the 30 degree stop
    // of the right meter, stroke included) from 1.1 on.
    static const veld::kit::NeedleLaw law {
        &ppmNeedleAngle,
        kPpmStartValue,
        kPpmFloorValue, kPpmMaxValue,
        kPpmFloorValue, kPpmMaxValue,
        juce::Colour ((juce::uint8) 229, (juce::uint8) 218, (juce::uint8) 202),
        juce::Colour ((juce::uint8) 255, (juce::uint8) 0, (juce::uint8) 0),
        2.4f, 2.8f,
        { kPpmLedX, kPpmLedY, ledSize, ledSize },
        true,
        0.5, 1.1,
        { 20, 28, 120, 87 }, { 70, 28, 110, 87 }, { 120, 28, 115, 87 }, { 18, 28, 217, 87 },
    };
    return law;
}

COldVuMeter2::COldVuMeter2 (juce::Point<float> pivotIn,
                            float needleInner, float needleOuter,
                            float holdInner, float holdOuter)
    : COldVuMeter2 (decodeCorraArt ("over_led_png"), pivotIn, needleInner, needleOuter, holdInner, holdOuter)
{
}

COldVuMeter2::COldVuMeter2 (juce::Image ledStrip,
                            juce::Point<float> pivotIn,
                            float needleInner, float needleOuter,
                            float holdInner, float holdOuter)
    : NeedleMeter (ppmLaw(), std::move (ledStrip), pivotIn, needleInner, needleOuter, holdInner, holdOuter)
{
}

COldVuMeter2::~COldVuMeter2() = default;

void COldVuMeter2::setValues (float needle, float ledState, float hold)
{
    // Truncated in float: a value beyond any integer or not a number stays what it is and shows
    // no LED, where a conversion to int would be undefined.
    overLedState = std::trunc (ledState);
    holdValue = limit (hold);
    needleValue = limit (needle);
}
} // namespace veld::corra

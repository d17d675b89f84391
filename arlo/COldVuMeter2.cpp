#include "arlo/COldVuMeter2.h"

#include "arlo/VuNeedleLaw.h"

#include "VeldArloArt.h"

#include <cmath>

namespace veld::arlo
{
namespace
{
juce::Image loadEmbeddedLedStrip()
{
    return juce::ImageFileFormat::loadFrom (VeldArloArt::over_led_png, (size_t) VeldArloArt::over_led_pngSize);
}
} // namespace

const veld::kit::NeedleLaw& COldVuMeter2::vuLaw()
{
    // Paint accepts less than setValues: everything above the end stop rests on it. The strips are
    // laid out for the faces' geometry: the tip stays within x 20..140 below 0.5, 70..180 from 0.5
    // to below 1.1 and 130..230 from 1.1 on; a move across bands takes the wide strip. The high
    // strip takes in column 230 too: at the end stop the needles' strokes shade it.
    static const veld::kit::NeedleLaw law {
        &vuNeedleAngle,
        0.05f,
        kVuParkValue, kVuMaxValue,
        kVuParkValue, kVuEndStopValue,
        juce::Colours::black, juce::Colour ((juce::uint8) 220, (juce::uint8) 0, (juce::uint8) 0),
        2.4f, 2.8f,
        { ledX, ledY, ledSize, ledSize },
        false,
        0.5, 1.1,
        { 20, 20, 120, 96 }, { 70, 20, 110, 96 }, { 130, 20, 101, 96 }, { 20, 20, 220, 96 },
    };
    return law;
}

COldVuMeter2::COldVuMeter2 (juce::Point<float> pivotIn,
                            float needleInner, float needleOuter,
                            float holdInner, float holdOuter)
    : COldVuMeter2 (loadEmbeddedLedStrip(), pivotIn, needleInner, needleOuter, holdInner, holdOuter)
{
}

COldVuMeter2::COldVuMeter2 (juce::Image ledStrip,
                            juce::Point<float> pivotIn,
                            float needleInner, float needleOuter,
                            float holdInner, float holdOuter)
    : NeedleMeter (vuLaw(), std::move (ledStrip), pivotIn, needleInner, needleOuter, holdInner, holdOuter)
{
}

COldVuMeter2::~COldVuMeter2() = default;

float COldVuMeter2::limitValue (float value)
{
    if (! (value >= kVuParkValue))
        return kVuParkValue;
    return value > kVuMaxValue ? kVuMaxValue : value;
}

void COldVuMeter2::takeValues (float needle, float hold, bool showHold, float ledState)
{
    needleValue = limit (needle);
    holdValue = limit (hold);
    overLedState = ledState;
    holdVisible = showHold;
}

void COldVuMeter2::setValues (float needle, float hold, float holdFlag, float ledState)
{
    takeValues (needle, hold, holdFlag >= 1.0f, ledState);
}

bool COldVuMeter2::showsHoldNeedle (float holdParameter)
{
    // Compared before any conversion: no value, however large, is narrowed out of range.
    return std::trunc ((double) (holdParameter * 2.0f) + 0.5) >= 1.0;
}

void COldVuMeter2::setValuesFromHoldParameter (float needle, float hold, float holdParameter, float ledState)
{
    takeValues (needle, hold, showsHoldNeedle (holdParameter), ledState);
}
} // namespace veld::arlo

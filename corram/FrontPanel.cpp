#include "corram/FrontPanel.h"

#include "corra/PpmNeedleLaw.h"
#include "corram/CorraMArt.h"

namespace veld::corram
{
FrontPanel::FrontPanel() : MeterFace (faceWidth, faceHeight, flipZone)
{
    background = decodeCorraMArt ("meter_face_png");

    // Veld Corra's left-meter geometry, so the dial printed for it fits unchanged. The pivot lies
    // below the meter's lower edge; the component cuts the needle off there.
    using namespace veld::corra;
    meter = std::make_unique<COldVuMeter2> (juce::Point<float> (kPpmPivotX, kPpmPivotY),
                                            kPpmNeedleInnerRadius, kPpmNeedleOuterRadius,
                                            kPpmHoldInnerRadius, kPpmHoldOuterRadius);
    addAndMakeVisible (*meter);
    meter->setBounds (meterX, meterY, kPpmMeterWidth, kPpmMeterHeight);

    addHoldSelector ({ 167, 142, 87, 24 }, true);

    // Reaches 4 px beyond the face's right edge; the 11 x 11 icon lies inside.
    addHelpButton ({ 262, 0, 16, 14 });
}

FrontPanel::~FrontPanel()
{
    // Controls go before the looks they point at.
    meter.reset();
}
} // namespace veld::corram

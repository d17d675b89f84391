#include "corra/FrontPanel.h"

#include "corra/CorraLooks.h"
#include "corra/PpmNeedleLaw.h"

namespace veld::corra
{
FrontPanel::FrontPanel() : MeterFace (faceWidth, faceHeight, flipZone)
{
    backgroundLR = decodeCorraArt ("face_lr_png");
    backgroundMS = decodeCorraArt ("face_ms_png");
    background = backgroundLR;

    // The pivots lie below the meters' lower edge; the component cuts the needles off there.
    meterLeft = std::make_unique<COldVuMeter2> (juce::Point<float> (kPpmPivotX, kPpmPivotY),
                                                kPpmNeedleInnerRadius, kPpmNeedleOuterRadius,
                                                kPpmHoldInnerRadius, kPpmHoldOuterRadius);
    addAndMakeVisible (*meterLeft);
    meterLeft->setBounds (12, 16, kPpmMeterWidth, kPpmMeterHeight);

    meterRight = std::make_unique<COldVuMeter2> (juce::Point<float> (kPpmRightPivotX, kPpmPivotY),
                                                 kPpmNeedleInnerRadius, kPpmNeedleOuterRadius,
                                                 kPpmHoldInnerRadius, kPpmHoldOuterRadius);
    addAndMakeVisible (*meterRight);
    meterRight->setBounds (277, 16, kPpmMeterWidth, kPpmMeterHeight);

    lrmsButton = addSwitch ({ 8, 142, 87, 24 }, lrmsLook);

    addHoldSelector ({ 433, 142, 87, 24 }, true);

    // Reaches 4 px beyond the face's right edge; the 11 x 11 icon lies inside.
    addHelpButton ({ 528, 0, 16, 14 });
}

FrontPanel::~FrontPanel()
{
    // Controls go before the looks they point at.
    meterLeft.reset();
    meterRight.reset();
    lrmsButton.reset();
}
} // namespace veld::corra

#include "arlo/FrontPanel.h"

#include "arlo/ArloLooks.h"

namespace veld::arlo
{
FrontPanel::FrontPanel() : MeterFace (faceWidth, faceHeight, flipZone)
{
    backgroundLR = decodeArloArt ("face_lr_png");
    backgroundMS = decodeArloArt ("face_ms_png");
    background = backgroundLR;
    backlightFaces = decodeArloArt ("backlight_strip_png");

    const juce::Point<float> pivot (128.0f, 155.0f);

    meterLeft = std::make_unique<COldVuMeter2> (pivot, 3.0f, 134.0f, 121.0f, 134.0f);
    addAndMakeVisible (*meterLeft);
    meterLeft->setBounds (12, 16, 250, 116);

    meterRight = std::make_unique<COldVuMeter2> (pivot, 3.0f, 134.0f, 121.0f, 134.0f);
    addAndMakeVisible (*meterRight);
    meterRight->setBounds (277, 16, 250, 116);

    lrmsButton = addSwitch ({ 8, 142, 87, 24 }, lrmsLook);

    addHoldSelector ({ 433, 142, 87, 24 }, false);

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
} // namespace veld::arlo

#include "arlom/FrontPanel.h"

#include "arlo/ArloLooks.h"
#include "arlo/VuNeedleLaw.h"
#include "arlom/ArloMArt.h"

namespace veld::arlom
{
FrontPanel::FrontPanel() : MeterFace (faceWidth, faceHeight, flipZone)
{
    background = decodeArloMArt ("meter_face_png");
    backlightFaces = veld::arlo::decodeArloArt ("backlight_strip_png");

    // Veld Arlo's left-meter geometry, so the stereo strip's frames and scale fit unchanged.
    using namespace veld::arlo;
    meter = std::make_unique<COldVuMeter2> (juce::Point<float> (kVuPivotX, kVuPivotY),
                                            kVuNeedleInnerRadius, kVuNeedleOuterRadius,
                                            kVuHoldInnerRadius, kVuHoldOuterRadius);
    addAndMakeVisible (*meter);
    meter->setBounds (12, 16, kVuMeterWidth, kVuMeterHeight);

    // Reaches 4 px beyond the face's right edge; the 11 x 11 icon lies inside.
    addHelpButton ({ 262, 0, 16, 14 });

    addHoldSelector ({ 167, 142, 87, 24 }, true);
}

FrontPanel::~FrontPanel()
{
    // Controls go before the looks they point at.
    meter.reset();
}
} // namespace veld::arlom

#pragma once

#include "arlo/COldVuMeter2.h"
#include "kit/MeterFace.h"
#include "kit/SpriteLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace veld::arlo
{
// The meter face: two needle meters over the face artwork, the LR/MS switch, the hold selector,
// the help button and a hot zone that asks for the settings face. The face never touches the
// processor: every user action raises a flag and sends a change message, which the editor reads.
class FrontPanel : public veld::kit::MeterFace
{
public:
    FrontPanel();
    ~FrontPanel() override;

    // The strip between the LR/MS switch and the hold selector, below the meters (inclusive bounds).
    static constexpr veld::kit::FlipZone flipZone { 216, 329, 142 };
    static bool isInFlipZone (juce::Point<int> position) { return flipZone.contains (position); }

    static constexpr int faceWidth = 540, faceHeight = 167;
    static constexpr int backlightFrameWidth = 250, backlightFrameHeight = 122, backlightFrames = 5;

    std::unique_ptr<COldVuMeter2> meterLeft;  // M in mid/side mode
    std::unique_ptr<COldVuMeter2> meterRight; // S in mid/side mode
    juce::Image backgroundLR; // background shares its pixels with this or backgroundMS
    juce::Image backgroundMS;
    juce::Image backlightFaces;               // five 250 x 122 frames, level i at y 122 i
    juce::String integrationText;             // kept for the settings face's label
    juce::String referenceText;
    veld::kit::ButtonLook1 lrmsLook;
    std::unique_ptr<juce::ToggleButton> lrmsButton;
    int backlightIndex = 2; // the backlight frame the editor drew into the face last

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace veld::arlo

#pragma once

#include "corra/COldVuMeter2.h"
#include "kit/MeterFace.h"
#include "kit/SpriteLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace veld::corra
{
// The PPM meter face: two PPM movements over the face artwork, the LR/MS switch, the hold
// selector, the help button and a hot zone that asks for the settings face. The face never touches
// the processor: every user action raises a flag and sends a change message, which the editor
// reads. Message thread only.
class FrontPanel : public veld::kit::MeterFace
{
public:
    FrontPanel();
    ~FrontPanel() override;

    // The strip between the LR/MS switch and the hold selector, below the meters (inclusive bounds).
    static constexpr veld::kit::FlipZone flipZone { 216, 329, 142 };
    static bool isInFlipZone (juce::Point<int> position) { return flipZone.contains (position); }

    static constexpr int faceWidth = 540, faceHeight = 167;

    std::unique_ptr<COldVuMeter2> meterLeft;  // M in mid/side mode
    std::unique_ptr<COldVuMeter2> meterRight; // S in mid/side mode
    juce::Image backgroundLR; // background shares its pixels with this or backgroundMS
    juce::Image backgroundMS;
    veld::kit::ButtonLook1 lrmsLook;
    std::unique_ptr<juce::ToggleButton> lrmsButton; // on: mid/side

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace veld::corra

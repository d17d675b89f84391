#pragma once

#include "corra/COldVuMeter2.h"
#include "kit/MeterFace.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace veld::corram
{
// The mono PPM meter face, 274 x 167: one PPM movement (Veld Corra's meter class with its
// left-meter geometry) over the face artwork, the hold selector, the help button and a hot strip
// that asks for the settings face. The face never touches the processor: every user action raises
// a flag and sends a change message, which the editor reads. Message thread only.
class FrontPanel : public veld::kit::MeterFace
{
public:
    FrontPanel();
    ~FrontPanel() override;

    // The strip under the meter left of the hold selector: x 5..123 inclusive, y 142 and below.
    static constexpr veld::kit::FlipZone flipZone { 5, 123, 142 };
    static bool isInFlipZone (juce::Point<int> position) { return flipZone.contains (position); }

    static constexpr int faceWidth = 274, faceHeight = 167;
    static constexpr int meterX = 12, meterY = 16;

    std::unique_ptr<veld::corra::COldVuMeter2> meter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace veld::corram

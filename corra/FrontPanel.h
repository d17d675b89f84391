#pragma once

#include "corra/COldVuMeter2.h"
#include "kit/SpriteLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace veld::corra
{
// The PPM meter face: two PPM movements over the face artwork, the LR/MS switch, the hold
// selector, the help button and a hot zone that asks for the settings face. The face never touches
// the processor: every user action raises a flag and sends a change message, which the editor
// reads. Message thread only.
class FrontPanel : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::Button::Listener,
                   public juce::Slider::Listener
{
public:
    FrontPanel();
    ~FrontPanel() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    // The strip between the LR/MS switch and the hold selector, below the meters (inclusive bounds).
    static bool isInFlipZone (juce::Point<int> position);

    static constexpr int faceWidth = 540, faceHeight = 167;

    std::unique_ptr<COldVuMeter2> meterLeft;  // M in mid/side mode
    std::unique_ptr<COldVuMeter2> meterRight; // S in mid/side mode
    juce::Image background;                   // shares its pixels with backgroundLR or backgroundMS
    juce::Image backgroundLR;
    juce::Image backgroundMS;
    bool flipRequest = false;
    veld::kit::SliderHoldLook holdLook;
    std::unique_ptr<juce::Slider> holdSelector; // 0 off, 1 infinity, 2 on
    veld::kit::ButtonLook1 lrmsLook;
    std::unique_ptr<juce::ToggleButton> lrmsButton; // on: mid/side
    std::unique_ptr<juce::String> manualPath;
    std::unique_ptr<juce::ToggleButton> helpButton;
    veld::kit::ButtonHelpLook helpLook;
    bool changed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace veld::corra

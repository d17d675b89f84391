#pragma once

#include "corra/COldVuMeter2.h"
#include "kit/SpriteLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace veld::corram
{
// The mono PPM meter face, 274 x 167: one PPM movement (Veld Corra's meter class with its
// left-meter geometry) over the face artwork, the hold selector, the help button and a hot strip
// that asks for the settings face. The face never touches the processor: every user action raises
// a flag and sends a change message, which the editor reads. Message thread only.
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

    // The strip under the meter left of the hold selector: x 5..123 inclusive, y 142 and below.
    static bool isInFlipZone (juce::Point<int> position);

    static constexpr int faceWidth = 274, faceHeight = 167;
    static constexpr int meterX = 12, meterY = 16;

    juce::Image background;
    std::unique_ptr<veld::corra::COldVuMeter2> meter;
    std::unique_ptr<juce::Slider> holdSelector; // 0 Off, 1 Infinity, 2 On
    std::unique_ptr<juce::ToggleButton> helpButton;
    veld::kit::SliderHoldLook holdLook;
    veld::kit::ButtonHelpLook helpLook;
    std::unique_ptr<juce::String> manualPath; // read once, when the face is made
    bool flipRequest = false;
    bool changed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace veld::corram

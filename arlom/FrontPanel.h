#pragma once

#include "arlo/COldVuMeter2.h"
#include "kit/SpriteLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace veld::arlom
{
// The mono meter face, 274 x 167: one needle meter (Veld Arlo's, with its left-meter geometry)
// over the face artwork, the hold selector, the help button and a hot strip that asks for the
// settings face. The face never touches the processor: every user action raises a flag and sends
// a change message, which the editor reads. Message thread only.
class FrontPanel : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::Slider::Listener,
                   public juce::Button::Listener
{
public:
    FrontPanel();
    ~FrontPanel() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    // The strip under the meter left of the hold selector: x 5..123 inclusive, y 142 and below.
    static bool isInFlipZone (juce::Point<int> position);

    static constexpr int faceWidth = 274, faceHeight = 167;
    static constexpr int backlightFrameWidth = 250, backlightFrameHeight = 122, backlightFrames = 5;
    // Where the editor draws the backlight frame into the face image: behind the meter.
    static constexpr int backlightX = 12, backlightY = 16;

    std::unique_ptr<veld::arlo::COldVuMeter2> meter;
    juce::Image background;     // the face image; the editor draws the backlight frame into it
    juce::Image backlightFaces; // Veld Arlo's strip: five 250 x 122 frames, level i at y 122 i
    std::unique_ptr<juce::String> manualPath;
    veld::kit::SliderHoldLook holdLook;
    std::unique_ptr<juce::ToggleButton> helpButton;
    std::unique_ptr<juce::Slider> holdSelector; // 0 Off, 1 Infinity, 2 On
    veld::kit::ButtonHelpLook helpLook;
    bool flipRequest = false;
    int backlightIndex = 2; // the backlight frame the editor drew into the face last
    bool changed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontPanel)
};
} // namespace veld::arlom

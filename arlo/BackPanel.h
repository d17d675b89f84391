#pragma once

#include "arlo/ArloLooks.h"
#include "kit/FineStepSliders.h"
#include "kit/SettingsFace.h"
#include "kit/SpriteLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace veld::arlo
{
// The settings face: six knobs, the mid-attenuation selector, the meter-type switch, three value
// labels and the version text. Like the meter face it only raises flags and sends change messages;
// the three knobs whose values it shows as text also post a command naming their setting to the
// parent (the editor).
class BackPanel : public veld::kit::SettingsFace,
                  public juce::Button::Listener
{
public:
    enum Command
    {
        referenceKnobCommand = 5,
        integrationKnobCommand = 6,
        holdTimeKnobCommand = 8
    };

    BackPanel();
    ~BackPanel() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    // Where the value texts are painted (fitted, centred at the bottom, one line).
    static inline const juce::Rectangle<int> referenceBox { 14, 73, 62, 14 };
    static inline const juce::Rectangle<int> integrationBox { 100, 72, 52, 14 };
    static inline const juce::Rectangle<int> holdTimeBox { 59, 147, 52, 14 };

    std::unique_ptr<juce::Slider> backlightKnob;         // 0..4
    std::unique_ptr<veld::kit::mySlider> integrationKnob; // 0..20
    std::unique_ptr<mySlider1> referenceKnob;             // 0..24
    std::unique_ptr<juce::ToggleButton> typeButton;       // on: type B
    std::unique_ptr<juce::Slider> overReferenceKnob;     // 0..3
    std::unique_ptr<juce::Slider> overCountKnob;         // 0..9
    Slider1Look slider1Look;
    ButtonLook buttonLook;
    SliderMidAttenLook midAttenLook;
    veld::kit::SliderRefLook refLook;
    std::unique_ptr<juce::Slider> midAttenSelector;           // 0..2
    std::unique_ptr<veld::kit::myholdSlider> holdTimeKnob;    // 0..20
    veld::kit::SliderUniLook uniLook;                         // integration and hold-time knobs
    bool changed = false;
    juce::String integrationText;
    juce::String referenceText;
    juce::String holdTimeText;
    veld::kit::SliderRefLedLook refLedLook;
    veld::kit::SliderOverLedLook overLedLook;

private:
    void paintTexts (juce::Graphics& g) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPanel)
};
} // namespace veld::arlo

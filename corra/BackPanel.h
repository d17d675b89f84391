#pragma once

#include "corra/CorraLooks.h"
#include "kit/FineStepSliders.h"
#include "kit/SettingsFace.h"
#include "kit/SpriteLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace veld::corra
{
// The PPM settings face: reference, integration, hold-time and return knobs (their values shown as
// labels), the over-reference and over-count selectors, the mid-attenuation switch and the version
// text. Like the meter face it only raises flags and sends change messages; the four knobs whose
// values it shows as text also post a command naming their setting to the parent (the editor),
// before the change message. Message thread only.
class BackPanel : public veld::kit::SettingsFace
{
public:
    enum Command
    {
        referenceKnobCommand = 3,
        integrationKnobCommand = 4,
        holdTimeKnobCommand = 5,
        returnKnobCommand = 6
    };

    BackPanel();
    ~BackPanel() override;

    void sliderValueChanged (juce::Slider* slider) override;

    // The mid-attenuation switch position that shows the factor the processor meters with:
    // 2 (-6 dB, factor 0.5) from 0.6 up, 1 (-3 dB, factor 0.708) from 0.3 up, otherwise 0 (factor
    // 1); not a number gives 0.
    static double midAttenPosition (double midAttenuation);

    // Where the texts are painted (fitted, centred at the bottom, one line).
    static inline const juce::Rectangle<int> versionBox { 280, 84, 110, 14 };
    static inline const juce::Rectangle<int> referenceBox { 14, 73, 62, 14 };
    static inline const juce::Rectangle<int> integrationBox { 132, 72, 52, 14 };
    static inline const juce::Rectangle<int> returnBox { 187, 147, 52, 14 };
    static inline const juce::Rectangle<int> holdTimeBox { 75, 147, 52, 14 };

    std::unique_ptr<mySlider1> referenceKnob;                // 0..24
    std::unique_ptr<veld::kit::mySlider> returnKnob;        // 0..20
    std::unique_ptr<veld::kit::mySlider> integrationKnob;   // 0..20
    std::unique_ptr<veld::kit::mySlider> holdTimeKnob;      // 0..20
    std::unique_ptr<juce::Slider> overReferenceKnob;        // 0..3
    std::unique_ptr<juce::Slider> overCountKnob;            // 0..9
    std::unique_ptr<juce::Slider> midAttenSelector;         // 0..2
    veld::kit::SliderUniLook uniLook;                       // integration, hold-time and return knobs
    veld::kit::SliderRefLedLook refLedLook;
    veld::kit::SliderOverLedLook overLedLook;
    veld::kit::SliderRefLook refLook;
    SliderMidAttenLook midAttenLook;
    juce::String integrationText;
    juce::String referenceText;
    juce::String returnText;
    juce::String holdTimeText;
    bool changed = false;

private:
    void paintTexts (juce::Graphics& g) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPanel)
};
} // namespace veld::corra

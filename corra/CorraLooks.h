#pragma once

#include "kit/SelectorLook.h"
#include "kit/SpriteLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The look and the fine-step knob that only the stereo PPM settings face uses. Same mechanism as
// the kit's sprite looks (kit/SpriteLooks.h): one sprite decoded in the constructor, opacity 1,
// one frame copied 1:1.
namespace veld::corra
{
// Decodes one of the product's embedded PNGs by its resource name (for example "over_led_png");
// a missing or undecodable resource gives a null image, which then draws nothing.
juce::Image decodeCorraArt (const char* resourceName);

// Mid-attenuation switch, 3 frames of 70 x 67 (0, -3 and -6 dB) drawn at the switch's top left
// whatever slider area is passed: value 0 frame 0, value 2 frame 2, anything else frame 1.
class SliderMidAttenLook : public veld::kit::ThreePositionLook
{
public:
    SliderMidAttenLook();
    explicit SliderMidAttenLook (juce::Image spriteToUse);

    static constexpr int frameWidth = 70, frameHeight = 67;
};

// Reference knob, 0..24: whole steps, and steps of 0.1 with four times the drag distance while
// Shift is held. Only the Shift flag counts. Shift: range 0..24 step 0.1, then the drag
// sensitivity 4 x normalDragExtent; otherwise the sensitivity normalDragExtent, then range 0..24
// step 1. The range change snaps the value to the new step without notifying the listeners.
class mySlider1 : public juce::Slider
{
public:
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;

    // Pixels of drag for the whole range in whole-step mode; stored by the face. Truncated to
    // whole pixels where it is used, and kept at 1 px or more.
    float normalDragExtent = 250.0f;
};
} // namespace veld::corra

#pragma once

#include "kit/SelectorLook.h"
#include "kit/SpriteLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Looks and the fine-step knob that only the stereo VU settings face uses. Same mechanism as the
// kit's sprite looks (kit/SpriteLooks.h): the kit's sprite look base, one sprite decoded in the
// constructor, opacity 1, one frame copied.
namespace veld::arlo
{
// Decodes one of the product's embedded PNGs by its resource name (for example "type_switch_png");
// a missing or undecodable resource gives a null image, which then draws nothing.
juce::Image decodeArloArt (const char* resourceName);

// Backlight knob (0..4) on the knob strip: values 0..4 show frames 15, 20, 25, 30, 35; any other
// value shows nothing.
class Slider1Look : public veld::kit::SpriteLook
{
public:
    Slider1Look();
    explicit Slider1Look (juce::Image spriteToUse);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

// Meter-type switch, 2 frames of 65 x 41 chosen by the button's toggle state.
class ButtonLook : public veld::kit::SpriteLook
{
public:
    ButtonLook();
    explicit ButtonLook (juce::Image spriteToUse);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isButtonDown) override;

    // Toggle state of the button drawn last (0 or 1).
    int toggleState = 0;
};

// Mid-attenuation selector, 3 frames of 70 x 41 drawn at the selector's top left whatever slider
// area is passed: value 0 frame 0, value 2 frame 2, anything else frame 1.
class SliderMidAttenLook : public veld::kit::ThreePositionLook
{
public:
    SliderMidAttenLook();
    explicit SliderMidAttenLook (juce::Image spriteToUse);
};

// Reference knob, 0..24: whole steps, quarter steps with four times the drag distance while
// Shift is held (see kit::applyFineStepMode).
class mySlider1 : public juce::Slider
{
public:
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;

    // Pixels of drag for the whole range in whole-step mode; stored by the face.
    int normalDragExtent = 250;
};
} // namespace veld::arlo

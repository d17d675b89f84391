#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Knobs that move in quarter steps and need four times the drag distance while Shift is held,
// so values between the detents can be set without a text entry.
namespace veld::kit
{
// Sets the knob's mode from the Shift flag alone. Shift: range 0..maximum in steps of 0.25, then
// drag sensitivity 4 x normalDragExtent. Otherwise: drag sensitivity normalDragExtent, then range
// 0..maximum in whole steps. The range change rounds the value to the new step without notifying
// the knob's listeners. The extent is kept within 1 px and a quarter of
// the int range, so the Shift sensitivity never overflows or reaches zero.
void applyFineStepMode (juce::Slider& knob, const juce::ModifierKeys& mods, double maximum, int normalDragExtent);

// Integration knob (and, in the PPM, hold-time and return knobs), 0..20.
class mySlider : public juce::Slider
{
public:
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;

    // Pixels of drag for the whole range in whole-step mode; the face stores the knob's own
    // sensitivity here after setting it up.
    int normalDragExtent = 250;
};

// Hold-time knob of the stereo VU settings face, 0..20.
class myholdSlider : public juce::Slider
{
public:
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;

    int normalDragExtent = 250;
};
} // namespace veld::kit

/*
 * Both knob types rebuild their step size and drag sensitivity from the Shift flag on every
 * modifier change, through one shared helper.
 */
#include "kit/FineStepSliders.h"

#include <limits>

namespace veld::kit
{
void applyFineStepMode (juce::Slider& knob, const juce::ModifierKeys& mods, double maximum, int normalDragExtent)
{
    // The upper clamp keeps 4 * extent within int. A zero or negative extent becomes 1, which
    // gives a Shift sensitivity of 4.
    const int extent = juce::jlimit (1, std::numeric_limits<int>::max() / 4, normalDragExtent);
    if (mods.isShiftDown())
    {
        knob.setRange (0.0, maximum, 0.25);
        knob.setMouseDragSensitivity (4 * extent);
    }
    else
    {
        knob.setMouseDragSensitivity (extent);
        knob.setRange (0.0, maximum, 1.0);
    }
}

void mySlider::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    // The base handler runs first, so the slider's own modifier handling is kept.
    juce::Slider::modifierKeysChanged (mods);
    // 20.0 is the knob's full-scale maximum.
    applyFineStepMode (*this, mods, 20.0, normalDragExtent);
}

void myholdSlider::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    juce::Slider::modifierKeysChanged (mods);
    applyFineStepMode (*this, mods, 20.0, normalDragExtent);
}
} // namespace veld::kit

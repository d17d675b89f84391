/*
 * Supplies the sprite looks for the settings face's backlight knob, meter-type switch and
 * mid-attenuation selector, plus the Shift fine-step handling of the reference knob. Each look's
 * default constructor decodes one embedded image, and drawing goes through the kit's frame
 * helpers.
 */
#include "arlo/ArloLooks.h"

#include "kit/FineStepSliders.h"
#include "kit/SpriteLooks.h"

#if __has_include("VeldArloArt.h")
#include "VeldArloArt.h"
#define VELD_HAS_ARLO_ART 1
#else
#define VELD_HAS_ARLO_ART 0
#endif

namespace veld::arlo
{
// When the art header is absent at build time, every lookup yields a null image, so the looks
// still build.
juce::Image decodeArloArt (const char* resourceName)
{
#if VELD_HAS_ARLO_ART
    return kit::decodeNamedImage (&VeldArloArt::getNamedResource, resourceName);
#else
    juce::ignoreUnused (resourceName);
    return {};
#endif
}

//==============================================================================
Slider1Look::Slider1Look() : Slider1Look (kit::decodeKitArt ("knob_strip_png")) {}
Slider1Look::Slider1Look (juce::Image spriteToUse) : SpriteLook (std::move (spriteToUse)) {}

void Slider1Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                    juce::Slider& slider)
{
    g.setOpacity (1.0f);
    const double value = slider.getValue();
    int frame = -1;
    // The comparison is exact: a value of 2.0 gives frame 15 + 5 x 2 = 25, while 2.5 matches no
    // level and leaves frame -1.
    for (int level = 0; level <= 4; ++level)
        if (value == static_cast<double> (level))
            frame = 15 + 5 * level;
    kit::drawKnobFrame (g, sprite, frame, x, y, width, height);
}

//==============================================================================
ButtonLook::ButtonLook() : ButtonLook (decodeArloArt ("type_switch_png")) {}
ButtonLook::ButtonLook (juce::Image spriteToUse) : SpriteLook (std::move (spriteToUse)) {}

void ButtonLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    g.setOpacity (1.0f);
    // Recorded before drawing, so the field mirrors the button painted last.
    toggleState = button.getToggleState() ? 1 : 0;
    kit::drawSpriteFrame (g, sprite, 41 * toggleState, 65, 41, button.getLocalBounds());
}

//==============================================================================
SliderMidAttenLook::SliderMidAttenLook() : SliderMidAttenLook (decodeArloArt ("mid_atten_selector_png")) {}
SliderMidAttenLook::SliderMidAttenLook (juce::Image spriteToUse)
    : ThreePositionLook (std::move (spriteToUse), 70, 41)
{
}

//==============================================================================
void mySlider1::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    // The base handler runs first so the slider keeps its own modifier handling. Fine-step mode is
    // then applied for the 24-step range, using the stored whole-step extent.
    juce::Slider::modifierKeysChanged (mods);
    kit::applyFineStepMode (*this, mods, 24.0, normalDragExtent);
}
} // namespace veld::arlo

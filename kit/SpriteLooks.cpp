/*
 * Draws the products' controls from sprite strips. Each look holds one image and picks a frame
 * from a button's state or a slider's value or position, and every draw goes through
 * drawSpriteFrame, which skips an invalid image. A default-constructed look decodes its strip from
 * the kit art resources when that header is present; otherwise its sprite is null and it draws
 * nothing. Knob looks turn a value or position into a frame of the knob strip, and a frame outside
 * the strip draws nothing.
 */
#include "kit/SpriteLooks.h"

#include <cmath>
#include <type_traits>

#if __has_include("VeldKitArt.h")
#include "VeldKitArt.h"
// Decides whether decodeKitArt can reach the embedded resources or always returns a null image.
#define VELD_HAS_KIT_ART 1
#else
#define VELD_HAS_KIT_ART 0
#endif

namespace veld::kit
{
// Faces own their looks by value; the framework's shutdown must not be able to delete one.
static_assert (! std::is_base_of_v<juce::DeletedAtShutdown, SpriteLook>);

juce::Image decodeKitArt (const char* resourceName)
{
#if VELD_HAS_KIT_ART
    int size = 0;
    // A null pointer or a size of zero or less gives a null image without trying to decode.
    if (const char* data = VeldKitArt::getNamedResource (resourceName, size); data != nullptr && size > 0)
        return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
#else
    juce::ignoreUnused (resourceName);
#endif
    return {};
}

void drawSpriteFrame (juce::Graphics& g, const juce::Image& sprite, int frameY, int frameWidth,
                      int frameHeight, juce::Rectangle<int> destination)
{
    // The frameWidth by frameHeight source rectangle starting at frameY is scaled into
    // destination.
    if (sprite.isValid())
        g.drawImage (sprite, destination.getX(), destination.getY(), destination.getWidth(),
                     destination.getHeight(), 0, frameY, frameWidth, frameHeight, false);
}

void drawKnobFrame (juce::Graphics& g, const juce::Image& sprite, int frame, int x, int y, int width,
                    int height)
{
    // Any frame outside the strip, including the -1 that the mappings below use for "no frame",
    // draws nothing.
    if (frame >= 0 && frame < knobFrameCount)
        drawSpriteFrame (g, sprite, frame * knobFrameHeight, knobFrameWidth, knobFrameHeight, { x, y, width, height });
}

namespace
{
// floor() of a frame position, or -1 (no frame) when it is not a finite number inside the strip.
int knobFrameAt (double position)
{
    // NaN and both infinities give no frame.
    if (! std::isfinite (position))
        return -1;
    // The value is floored, so 20.9 gives frame 20 and -0.5 gives -1, which is rejected.
    const double frame = std::floor (position);
    return (frame >= 0.0 && frame < knobFrameCount) ? static_cast<int> (frame) : -1;
}
} // namespace

//==============================================================================
ButtonHelpLook::ButtonHelpLook() : ButtonHelpLook (decodeKitArt ("help_icon_png")) {}
ButtonHelpLook::ButtonHelpLook (juce::Image spriteToUse) : SpriteLook (std::move (spriteToUse)) {}

void ButtonHelpLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton&, bool isMouseOver, bool)
{
    g.setOpacity (1.0f);
    // The second 11×11 frame, at y 11, is the hovered one.
    drawSpriteFrame (g, sprite, isMouseOver ? 11 : 0, 11, 11, { 0, 0, 11, 11 });
}

//==============================================================================
ButtonLook1::ButtonLook1() : ButtonLook1 (decodeKitArt ("lrms_switch_png")) {}
ButtonLook1::ButtonLook1 (juce::Image spriteToUse) : SpriteLook (std::move (spriteToUse)) {}

void ButtonLook1::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    g.setOpacity (1.0f);
    // Off draws the frame at y 0 and on the frame at y 24. The state is kept in toggleState before
    // use.
    toggleState = button.getToggleState() ? 1 : 0;
    drawSpriteFrame (g, sprite, 24 * toggleState, 87, 24, { 0, 0, 87, 24 });
}

//==============================================================================
SliderHoldLook::SliderHoldLook() : SliderHoldLook (decodeKitArt ("hold_selector_png")) {}
SliderHoldLook::SliderHoldLook (juce::Image spriteToUse) : SpriteLook (std::move (spriteToUse)) {}

void SliderHoldLook::drawLinearSlider (juce::Graphics& g, int x, int y, int, int, float, float, float,
                                       juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setOpacity (1.0f);
    const double value = slider.getValue();
    // The frames are in a different order from ThreePositionLook: value 2 uses y 24 and any other
    // nonzero value uses y 48. This look also draws at the slider's x and y rather than at the
    // origin.
    const int frameY = value == 0.0 ? 0 : (value == 2.0 ? 24 : 48);
    drawSpriteFrame (g, sprite, frameY, 86, 24, { x, y, 86, 24 });
}

//==============================================================================
SliderRefLook::SliderRefLook() : SliderRefLook (decodeKitArt ("knob_strip_png")) {}
SliderRefLook::SliderRefLook (juce::Image spriteToUse) : SpriteLook (std::move (spriteToUse)) {}

void SliderRefLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                      float, juce::Slider& slider)
{
    g.setOpacity (1.0f);
    // The single-precision factor (2.0899999141693115) is part of the frame law: 23 gives frame 48.
    constexpr float framesPerStep = 2.09f;
    // For example, value 10 gives 20.899999 and so frame 20. A product that reaches the strip's
    // length draws nothing.
    drawKnobFrame (g, sprite, knobFrameAt (slider.getValue() * static_cast<double> (framesPerStep)), x, y,
                   width, height);
}

//==============================================================================
SliderUniLook::SliderUniLook() : SliderUniLook (decodeKitArt ("knob_strip_png")) {}
SliderUniLook::SliderUniLook (juce::Image spriteToUse) : SpriteLook (std::move (spriteToUse)) {}

void SliderUniLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                      float, juce::Slider& slider)
{
    g.setOpacity (1.0f);
    // The value is scaled to 0..50 by the slider's maximum: 37 of 100 gives 18.5, so frame 18. A
    // maximum of 0 gives infinity or NaN, and so no frame.
    drawKnobFrame (g, sprite, knobFrameAt (slider.getValue() * 50.0 / slider.getMaximum()), x, y, width, height);
}

//==============================================================================
SliderRefLedLook::SliderRefLedLook() : SliderRefLedLook (decodeKitArt ("knob_strip_png")) {}
SliderRefLedLook::SliderRefLedLook (juce::Image spriteToUse) : SpriteLook (std::move (spriteToUse)) {}

void SliderRefLedLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float, float, juce::Slider&)
{
    g.setOpacity (1.0f);
    // Double thresholds, compared with the position widened to double.
    const double p = sliderPos;
    int frame = -1;
    // The position is a 0..1 proportion. 0.3f widens to just above 0.3, so it reaches frame 19.
    // Any position strictly between 0 and 0.3 matches no branch and draws nothing.
    if (p == 1.0)
        frame = 44;
    else if (p >= 0.6)
        frame = 32;
    else if (p >= 0.3)
        frame = 19;
    else if (p == 0.0)
        frame = 6;
    drawKnobFrame (g, sprite, frame, x, y, width, height);
}

//==============================================================================
SliderOverLedLook::SliderOverLedLook() : SliderOverLedLook (decodeKitArt ("knob_strip_png")) {}
SliderOverLedLook::SliderOverLedLook (juce::Image spriteToUse) : SpriteLook (std::move (spriteToUse)) {}

void SliderOverLedLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float, float, juce::Slider&)
{
    g.setOpacity (1.0f);
    // Single-precision thresholds compared in float: 0.7f lies below 0.7, so p = 0.7f reaches frame 37.
    const float p = sliderPos;
    int frame = -1;
    // 0 and 1 are tested first, before any threshold can claim them. A position strictly between 0
    // and 0.1f draws nothing, and 0.65 reaches frame 33.
    if (p == 0.0f)
        frame = 2;
    else if (p == 1.0f)
        frame = 48;
    else if (p >= 0.8f)
        frame = 42;
    else if (p >= 0.7f)
        frame = 37;
    else if (p >= 0.6f)
        frame = 33;
    else if (p >= 0.5f)
        frame = 28;
    else if (p >= 0.4f)
        frame = 23;
    else if (p >= 0.3f)
        frame = 18;
    else if (p >= 0.2f)
        frame = 12;
    else if (p >= 0.1f)
        frame = 8;
    drawKnobFrame (g, sprite, frame, x, y, width, height);
}
} // namespace veld::kit

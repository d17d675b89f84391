/*
 * Loads embedded images through a resource lookup that the caller passes in, and draws a
 * three-position selector as one frame of a vertical sprite strip chosen by the slider's value.
 * The selector ignores the slider area it is given: it always draws one frame-sized image at the
 * graphics origin.
 */
#include "kit/SelectorLook.h"

namespace veld::kit
{
juce::Image decodeNamedImage (const char* (*getNamedResource) (const char*, int&), const char* resourceName)
{
    int size = 0;
    // A null pointer or a size of zero or less returns a null image without trying to decode
    // anything.
    if (const char* data = getNamedResource (resourceName, size); data != nullptr && size > 0)
        return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
    return {};
}

ThreePositionLook::ThreePositionLook (juce::Image spriteToUse, int frameWidth, int frameHeight)
    : SpriteLook (std::move (spriteToUse)), spriteFrameWidth (frameWidth), spriteFrameHeight (frameHeight)
{
}

void ThreePositionLook::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                          juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setOpacity (1.0f);
    const double value = slider.getValue();
    // Exact comparisons, so with a frame height of 24, value 0 gives y 0 and value 2 gives y 48,
    // while 1, or a stray 1.5, gives y 24.
    const int frameY = value == 0.0 ? 0 : (value == 2.0 ? 2 * spriteFrameHeight : spriteFrameHeight);
    drawSpriteFrame (g, sprite, frameY, spriteFrameWidth, spriteFrameHeight, { 0, 0, spriteFrameWidth, spriteFrameHeight });
}
} // namespace veld::kit

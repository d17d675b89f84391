#pragma once

#include "kit/SpriteLooks.h"

namespace veld::kit
{
// Decodes one embedded PNG of a product's binary-data target by its resource name, through that
// target's getNamedResource. A missing or undecodable resource gives a null image, which then
// draws nothing.
juce::Image decodeNamedImage (const char* (*getNamedResource) (const char*, int&), const char* resourceName);

// A three-position selector, 3 frames stacked in the strip, drawn at the selector's top left
// whatever slider area is passed: value 0 frame 0, value 2 frame 2, anything else frame 1.
class ThreePositionLook : public SpriteLook
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;

protected:
    ThreePositionLook (juce::Image spriteToUse, int frameWidth, int frameHeight);

private:
    const int spriteFrameWidth, spriteFrameHeight;
};
} // namespace veld::kit

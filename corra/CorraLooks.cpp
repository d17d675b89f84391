#include "corra/CorraLooks.h"

#include <limits>

#if __has_include("VeldCorraArt.h")
#include "VeldCorraArt.h"
#define VELD_HAS_CORRA_ART 1
#else
#define VELD_HAS_CORRA_ART 0
#endif

namespace veld::corra
{
juce::Image decodeCorraArt (const char* resourceName)
{
#if VELD_HAS_CORRA_ART
    int size = 0;
    if (const char* data = VeldCorraArt::getNamedResource (resourceName, size); data != nullptr && size > 0)
        return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
#else
    juce::ignoreUnused (resourceName);
#endif
    return {};
}

//==============================================================================
SliderMidAttenLook::SliderMidAttenLook() : SliderMidAttenLook (decodeCorraArt ("mid_atten_switch_png")) {}
SliderMidAttenLook::SliderMidAttenLook (juce::Image spriteToUse) : SpriteLook (std::move (spriteToUse)) {}

void SliderMidAttenLook::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                           juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setOpacity (1.0f);
    const double value = slider.getValue();
    const int frameY = value == 0.0 ? 0 : (value == 2.0 ? 2 * frameHeight : frameHeight);
    kit::drawSpriteFrame (g, sprite, frameY, frameWidth, frameHeight, { 0, 0, frameWidth, frameHeight });
}

//==============================================================================
namespace
{
// Truncated to whole pixels, at least 1 and never past the int range (the extent is a float the
// face stores; anything it holds gives a defined sensitivity).
int dragPixels (float extent)
{
    if (! (extent >= 1.0f))
        return 1;
    if (extent >= (float) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return (int) extent;
}
} // namespace

void mySlider1::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    juce::Slider::modifierKeysChanged (mods);
    if (mods.isShiftDown())
    {
        setRange (0.0, 24.0, 0.1);
        setMouseDragSensitivity (dragPixels (normalDragExtent * 4.0f));
    }
    else
    {
        setMouseDragSensitivity (dragPixels (normalDragExtent));
        setRange (0.0, 24.0, 1.0);
    }
}
} // namespace veld::corra

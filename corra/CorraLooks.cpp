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
    return kit::decodeNamedImage (&VeldCorraArt::getNamedResource, resourceName);
#else
    juce::ignoreUnused (resourceName);
    return {};
#endif
}

//==============================================================================
SliderMidAttenLook::SliderMidAttenLook() : SliderMidAttenLook (decodeCorraArt ("mid_atten_switch_png")) {}
SliderMidAttenLook::SliderMidAttenLook (juce::Image spriteToUse)
    : ThreePositionLook (std::move (spriteToUse), frameWidth, frameHeight)
{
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

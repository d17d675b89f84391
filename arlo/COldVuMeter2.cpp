#include "arlo/COldVuMeter2.h"

#include "arlo/VuNeedleLaw.h"

#include "VeldArloArt.h"

#include <cmath>

namespace veld::arlo
{
namespace
{
juce::Image loadEmbeddedLedStrip()
{
    return juce::ImageFileFormat::loadFrom (VeldArloArt::over_led_png, (size_t) VeldArloArt::over_led_pngSize);
}

// Paint accepts less than setValues: everything above the end stop rests on it, and a value
// written past setValues that is not a number parks rather than reaching the renderer.
float limitForPaint (float value)
{
    if (! (value >= kVuParkValue))
        return kVuParkValue;
    return value > kVuEndStopValue ? kVuEndStopValue : value;
}

juce::Point<float> needlePoint (juce::Point<float> pivot, float radius, float value)
{
    const auto p = vuNeedlePoint (pivot.x, pivot.y, radius, (double) value);
    return { (float) p.x, (float) p.y };
}

bool isDrawable (juce::Point<float> p)
{
    return std::isfinite (p.x) && std::isfinite (p.y);
}

// The strips are laid out for the faces' geometry: the tip stays within x 20..140 below 0.5,
// 70..180 from 0.5 to below 1.1 and 130..230 from 1.1 on; a move across bands takes the wide strip.
juce::Rectangle<int> sweptStrip (double value, double previous)
{
    if (value < 0.5 && previous < 0.5)
        return { 20, 20, 120, 96 };
    if (value >= 1.1 && previous >= 1.1)
        return { 130, 20, 100, 96 };
    if (value >= 0.5 && value < 1.1 && previous >= 0.5 && previous < 1.1)
        return { 70, 20, 110, 96 };
    return { 20, 20, 220, 96 };
}
} // namespace

COldVuMeter2::COldVuMeter2 (juce::Point<float> pivotIn,
                            float needleInner, float needleOuter,
                            float holdInner, float holdOuter)
    : COldVuMeter2 (loadEmbeddedLedStrip(), pivotIn, needleInner, needleOuter, holdInner, holdOuter)
{
}

COldVuMeter2::COldVuMeter2 (juce::Image ledStrip,
                            juce::Point<float> pivotIn,
                            float needleInner, float needleOuter,
                            float holdInner, float holdOuter)
    : pivot (pivotIn),
      needleInnerRadius (needleInner), needleOuterRadius (needleOuter),
      holdInnerRadius (holdInner), holdOuterRadius (holdOuter),
      ledSprite (std::move (ledStrip))
{
}

COldVuMeter2::~COldVuMeter2() = default;

float COldVuMeter2::limitValue (float value)
{
    if (! (value >= kVuParkValue))
        return kVuParkValue;
    return value > kVuMaxValue ? kVuMaxValue : value;
}

void COldVuMeter2::takeValues (float needle, float hold, bool showHold, float ledState)
{
    needleValue = limitValue (needle);
    holdValue = limitValue (hold);
    overLedState = ledState;
    holdVisible = showHold;
}

void COldVuMeter2::setValues (float needle, float hold, float holdFlag, float ledState)
{
    takeValues (needle, hold, holdFlag >= 1.0f, ledState);
}

void COldVuMeter2::mouseDown (const juce::MouseEvent&)
{
    holdResetRequest = true;
    overResetRequest = true;
}

void COldVuMeter2::buildNeedle (juce::Path& path, juce::Point<float> inner, juce::Point<float> outer)
{
    path.clear();
    if (! (isDrawable (inner) && isDrawable (outer)))
        return; // a broken geometry draws nothing rather than handing the renderer NaN
    path.startNewSubPath (inner);
    path.lineTo (outer);
    path.closeSubPath();
}

void COldVuMeter2::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);

    needleValue = limitForPaint (needleValue);
    holdValue = limitForPaint (holdValue);

    const auto needleInner = needlePoint (pivot, needleInnerRadius, needleValue);
    const auto needleOuter = needlePoint (pivot, needleOuterRadius, needleValue);
    const auto holdInner = needlePoint (pivot, holdInnerRadius, holdValue);
    const auto holdOuter = needlePoint (pivot, holdOuterRadius, holdValue);

    g.setColour (juce::Colours::black);

    // The LED lies beneath both needles.
    int frameY = -1;
    if (overLedState == 1.0f)
        frameY = ledOverFrameY;
    else if (overLedState == 0.0f)
        frameY = ledLatchedFrameY;
    else if (overLedState == -1.0f)
        frameY = ledOffFrameY;

    if (frameY >= 0 && ledSprite.isValid())
        g.drawImage (ledSprite, ledX, ledY, ledSize, ledSize, 0, frameY, ledSize, ledSize);

    buildNeedle (needlePath, needleInner, needleOuter);
    g.strokePath (needlePath, juce::PathStrokeType (2.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    buildNeedle (holdPath, holdInner, holdOuter);
    if (holdVisible)
    {
        g.setColour (juce::Colour ((juce::uint8) 220, (juce::uint8) 0, (juce::uint8) 0));
        g.strokePath (holdPath, juce::PathStrokeType (2.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void COldVuMeter2::repaintSweptStrip (float value, float previous)
{
    repaintArea (sweptStrip ((double) value, (double) previous));
}

void COldVuMeter2::repaintNeedleAreas()
{
    repaintSweptStrip (needleValue, prevNeedleValue);
    if (holdVisible)
        repaintSweptStrip (holdValue, prevHoldValue);
    repaintArea ({ ledX, ledY, ledSize, ledSize });

    prevNeedleValue = needleValue;
    prevHoldValue = holdValue;
}

void COldVuMeter2::repaintArea (juce::Rectangle<int> area)
{
    repaint (area);
}
} // namespace veld::arlo

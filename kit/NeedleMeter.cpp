#include "kit/NeedleMeter.h"

#include <cmath>

namespace veld::kit
{
namespace
{
bool isDrawable (juce::Point<float> p)
{
    return std::isfinite (p.x) && std::isfinite (p.y);
}

float limitTo (float value, float lowest, float highest)
{
    if (! (value >= lowest))
        return lowest;
    return value > highest ? highest : value;
}
} // namespace

NeedleMeter::NeedleMeter (const NeedleLaw& lawToUse, juce::Image ledStrip, juce::Point<float> pivotIn,
                          float needleInner, float needleOuter, float holdInner, float holdOuter)
    : law (lawToUse),
      pivot (pivotIn),
      needleInnerRadius (needleInner), needleOuterRadius (needleOuter),
      holdInnerRadius (holdInner), holdOuterRadius (holdOuter),
      needleValue (law.startValue), holdValue (law.startValue),
      prevNeedleValue (law.startValue), prevHoldValue (law.startValue),
      ledSprite (std::move (ledStrip))
{
}

NeedleMeter::~NeedleMeter() = default;

float NeedleMeter::limit (float value) const noexcept
{
    return limitTo (value, law.lowestValue, law.highestValue);
}

void NeedleMeter::mouseDown (const juce::MouseEvent&)
{
    holdResetRequest = true;
    overResetRequest = true;
}

juce::Point<float> NeedleMeter::pointAt (float radius, float value) const
{
    // In double, then to float for the path; the half pixel centres the needle on the pivot pixel.
    const double angle = law.angle ((double) value);
    return { (float) ((double) pivot.x + 0.5 + (double) radius * std::cos (angle)),
             (float) ((double) pivot.y + 0.5 - (double) radius * std::sin (angle)) };
}

void NeedleMeter::buildNeedle (juce::Path& path, juce::Point<float> inner, juce::Point<float> outer)
{
    path.clear();
    if (! (isDrawable (inner) && isDrawable (outer)))
        return; // a broken geometry draws nothing rather than handing the renderer NaN
    path.startNewSubPath (inner);
    path.lineTo (outer);
    path.closeSubPath();
}

void NeedleMeter::drawLed (juce::Graphics& g) const
{
    int frameY = -1;
    if (overLedState == 1.0f)
        frameY = ledOverFrameY;
    else if (overLedState == 0.0f)
        frameY = ledLatchedFrameY;
    else if (overLedState == -1.0f)
        frameY = ledOffFrameY;

    if (frameY >= 0 && ledSprite.isValid())
        g.drawImage (ledSprite, law.led.getX(), law.led.getY(), ledSize, ledSize, 0, frameY, ledSize, ledSize);
}

void NeedleMeter::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);

    // A value written past the value setting still lands somewhere on the scale.
    needleValue = limitTo (needleValue, law.paintLowest, law.paintHighest);
    holdValue = limitTo (holdValue, law.paintLowest, law.paintHighest);

    const auto needleInner = pointAt (needleInnerRadius, needleValue);
    const auto needleOuter = pointAt (needleOuterRadius, needleValue);
    const auto holdInner = pointAt (holdInnerRadius, holdValue);
    const auto holdOuter = pointAt (holdOuterRadius, holdValue);

    // The colours are opaque, so the LED is copied at full strength whichever is current.
    g.setColour (law.needleColour);
    if (! law.ledOnTop)
        drawLed (g);

    buildNeedle (needlePath, needleInner, needleOuter);
    g.strokePath (needlePath, juce::PathStrokeType (law.needleThickness, juce::PathStrokeType::mitered,
                                                    juce::PathStrokeType::butt));

    buildNeedle (holdPath, holdInner, holdOuter);
    if (holdVisible)
    {
        g.setColour (law.holdColour);
        g.strokePath (holdPath, juce::PathStrokeType (law.holdThickness, juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
    }

    if (law.ledOnTop)
        drawLed (g);
}

juce::Rectangle<int> NeedleMeter::sweptStrip (double value, double previous) const
{
    // Not a number lies in no band and takes the wide strip.
    const auto low = [this] (double v) { return v < law.lowBandEnd; };
    const auto high = [this] (double v) { return v >= law.highBandStart; };
    const auto mid = [this] (double v) { return v >= law.lowBandEnd && v < law.highBandStart; };

    if (low (value) && low (previous))
        return law.lowStrip;
    if (high (value) && high (previous))
        return law.highStrip;
    if (mid (value) && mid (previous))
        return law.midStrip;
    return law.wideStrip;
}

void NeedleMeter::repaintNeedleAreas()
{
    repaintArea (sweptStrip ((double) needleValue, (double) prevNeedleValue));

    // A hold needle hidden since the last call was drawn at the previous value: its strip is
    // repainted once, so the face shows through where it was.
    if (holdVisible || holdShownAtLastRepaint)
        repaintArea (sweptStrip ((double) holdValue, (double) prevHoldValue));

    repaintArea (law.led);

    holdShownAtLastRepaint = holdVisible;
    prevNeedleValue = needleValue;
    prevHoldValue = holdValue;
}

void NeedleMeter::repaintArea (juce::Rectangle<int> area)
{
    repaint (area);
}
} // namespace veld::kit

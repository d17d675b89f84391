#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veld::kit
{
// What one kind of needle meter brings to the shared drawing code: where its needle points for a
// value, which values it accepts, its colours, its LED's place and the fixed strips it repaints.
// Pivot and radii are given per meter by the face that places it.
struct NeedleLaw
{
    // Radians, anticlockwise from the direction of increasing x as seen on screen. Pure; a value
    // that is not a number may give one, which then draws nothing.
    double (*angle) (double value);

    float startValue;                 // needle and hold values after construction
    float lowestValue, highestValue;  // the values' limits; not a number gives lowestValue
    float paintLowest, paintHighest;  // paint limits the values again to these and stores them back

    juce::Colour needleColour, holdColour;
    float needleThickness, holdThickness; // pixels, mitered joints, butt ends
    juce::Rectangle<int> led;              // where the 20 x 20 LED frame lands in the meter
    bool ledOnTop;                         // false: beneath both needles; true: over them

    // A move repaints one strip per needle: lowStrip when old and new value lie below lowBandEnd,
    // highStrip when both lie at highBandStart or above, midStrip when both lie between, and
    // wideStrip when they lie in different bands. The bounds are compared in double precision.
    double lowBandEnd, highBandStart;
    juce::Rectangle<int> lowStrip, midStrip, highStrip, wideStrip;
};

// One emulated analogue movement: a needle, a hold needle or mark and an over LED, drawn over the
// face artwork of its parent (it has no background). On every timer tick the editor sets the
// values and then asks for the strips the needles swept; a click raises two requests that the
// editor consumes. Everything runs on the message thread.
class NeedleMeter : public juce::Component
{
public:
    // ledStrip: 20 x 60, three frames stacked: off at y 0, latched at 20, over at 40. A null image
    // draws no LED. The meter sets no bounds; its owner does.
    NeedleMeter (const NeedleLaw& law, juce::Image ledStrip, juce::Point<float> pivot,
                 float needleInnerRadius, float needleOuterRadius,
                 float holdInnerRadius, float holdOuterRadius);
    ~NeedleMeter() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Repaints the strips swept since the last call, plus the LED, and remembers the values. A
    // hold needle that was shown at the last call and is hidden now has its strip repainted once
    // more, so nothing of it stays on the face.
    void repaintNeedleAreas();

    // The law's value limits; not a number gives the lowest value.
    float limit (float value) const noexcept;

    static constexpr int ledOffFrameY = 0, ledLatchedFrameY = 20, ledOverFrameY = 40, ledSize = 20;

    const NeedleLaw law;
    juce::Point<float> pivot;
    float needleInnerRadius, needleOuterRadius;
    float holdInnerRadius, holdOuterRadius;

    float needleValue, holdValue;
    float prevNeedleValue, prevHoldValue;
    bool holdVisible = false;
    float overLedState = -1.0f; // 1 over, 0 latched, -1 off; any other value shows no LED

    bool holdResetRequest = false; // raised by a click, cleared by the editor
    bool overResetRequest = false; // raised by a click, cleared by the editor

    juce::Image ledSprite;
    juce::Path needlePath, holdPath; // members, so their storage is reused from paint to paint

protected:
    // Every repaint the meter asks for goes through here.
    virtual void repaintArea (juce::Rectangle<int> area);

private:
    juce::Point<float> pointAt (float radius, float value) const;
    juce::Rectangle<int> sweptStrip (double value, double previous) const;
    void drawLed (juce::Graphics& g) const;
    static void buildNeedle (juce::Path& path, juce::Point<float> inner, juce::Point<float> outer);

    bool holdShownAtLastRepaint = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeedleMeter)
};
} // namespace veld::kit

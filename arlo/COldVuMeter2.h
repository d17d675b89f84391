#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veld::arlo
{
// One emulated analogue VU movement: a black needle, an optional red hold needle and an over LED.
// It has no background: the face artwork of its parent shows through everywhere else. The editor
// pushes values on every timer tick and then repaints only the strips the needles swept; a click
// raises two requests the editor consumes.
class COldVuMeter2 : public juce::Component
{
public:
    // Uses the embedded over-LED strip (20 x 60: off, latched, over from the top).
    COldVuMeter2 (juce::Point<float> pivot,
                  float needleInnerRadius, float needleOuterRadius,
                  float holdInnerRadius, float holdOuterRadius);

    // Same, with an LED strip of the same layout supplied by the caller.
    COldVuMeter2 (juce::Image ledStrip,
                  juce::Point<float> pivot,
                  float needleInnerRadius, float needleOuterRadius,
                  float holdInnerRadius, float holdOuterRadius);

    ~COldVuMeter2() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Values for the next paint. holdFlag is the hold mode (0 off, 1 infinite, 2 on); ledState is
    // 1 over, 0 latched, -1 off, and any other value shows no LED.
    void setValues (float needle, float hold, float holdFlag, float ledState);

    // Repaints the strips swept since the last call, plus the LED, and remembers the values.
    void repaintNeedleAreas();

    // -0.05 .. 3; not a number parks the needle at -0.05.
    static float limitValue (float value);

    // The LED's place on the meter and the three frames' tops in the strip.
    static constexpr int ledX = 181, ledY = 90, ledSize = 20;
    static constexpr int ledOffFrameY = 0, ledLatchedFrameY = 20, ledOverFrameY = 40;

    juce::Point<float> pivot;
    float needleInnerRadius, needleOuterRadius;
    float holdInnerRadius, holdOuterRadius;

    float needleValue = 0.05f;
    float holdValue = 0.05f;
    float prevNeedleValue = 0.05f;
    float prevHoldValue = 0.05f;
    bool holdVisible = false;
    float overLedState = -1.0f; // the editors set it before the first paint; until then: off

    bool holdResetRequest = false; // raised by a click, cleared by the editor
    bool overResetRequest = false; // raised by a click, cleared by the editor

    juce::Image ledSprite;
    juce::Path needlePath, holdPath; // members, so their storage is reused from paint to paint

protected:
    // Shared by every form of value setting: limits both values and stores the rest as given.
    void takeValues (float needle, float hold, bool showHold, float ledState);

    // Every repaint the meter asks for goes through here.
    virtual void repaintArea (juce::Rectangle<int> area);

private:
    void repaintSweptStrip (float value, float previous);
    static void buildNeedle (juce::Path& path, juce::Point<float> inner, juce::Point<float> outer);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COldVuMeter2)
};
} // namespace veld::arlo

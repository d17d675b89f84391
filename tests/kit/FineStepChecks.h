/*
 * Typed test suite for knob sliders that switch between whole steps and quarter steps. With Shift
 * the interval is 0.25 and the drag sensitivity 1000; without it, 1 and 250. Releasing Shift
 * rounds the value to the nearest whole step without a value-change notification. FineStepKnob
 * packs a slider class and its range maximum into one type parameter; the tests reach them as
 * Knob::Slider and Knob::maximum. The fixture builds the slider as a settings face would, counts
 * notifications, and drives modifier changes and real mouse drags.
 */
#pragma once

// Checks shared by every fine-step knob class (kit and products): instantiate with
// FineStepKnob<Class, maximum>.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace veld::test
{
// The maximum comes in as an int template argument and is exposed as a double, so it compares
// directly with getMaximum().
template <typename SliderClass, int rangeMaximum>
struct FineStepKnob
{
    using Slider = SliderClass;
    static constexpr double maximum = rangeMaximum;
};

// Counts every sliderValueChanged call. The tests expect 0 where a mode switch must round
// silently.
struct ValueChangeCounter : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++count; }
    int count = 0;
};

template <typename Knob>
class FineStepSliderTest : public ::testing::Test
{
protected:
    static constexpr double maximum = Knob::maximum;

    FineStepSliderTest()
    {
        // Set up as the settings face does: whole steps, default sensitivity stored afterwards.
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (0.0, maximum, 1.0);
        knob.setBounds (0, 0, 43, 41);
        // Stored after range and bounds are set, from the sensitivity the slider reports at that
        // point. The tests expect 250 here and four times that in fine mode.
        knob.normalDragExtent = knob.getMouseDragSensitivity();
        knob.addListener (&counter);
    }

    ~FineStepSliderTest() override { knob.removeListener (&counter); }

    // Calls modifierKeysChanged directly, so only the given flags decide the mode and no real
    // keyboard is involved.
    void press (juce::ModifierKeys mods) { knob.modifierKeysChanged (mods); }

    void expectMode (double step, int sensitivity)
    {
        EXPECT_EQ (knob.getInterval(), step);
        EXPECT_EQ (knob.getMinimum(), 0.0);
        EXPECT_EQ (knob.getMaximum(), maximum);
        EXPECT_EQ (knob.getMouseDragSensitivity(), sensitivity);
    }

    // A real mouse drag on the knob: press in its middle, move straight up, release.
    void dragUp (float pixels, juce::ModifierKeys mods)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        // Adds the left button to the given modifiers so that every event looks like a held
        // left-button drag.
        const auto held = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        const auto now = juce::Time::getCurrentTime();
        // (21, 20) is about the middle of the 43 × 41 bounds. Moving up lowers y, so pixels are
        // subtracted.
        const juce::Point<float> from (21.0f, 20.0f), to (21.0f, 20.0f - pixels);
        // Every event shares one timestamp, the press position as mouse-down position and click
        // count 1; only the dragged flag differs.
        auto event = [&] (juce::Point<float> at, bool dragged) {
            return juce::MouseEvent (source, at, held, juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                     juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                     &knob, &knob, now, from, now, 1, dragged);
        };
        knob.mouseDown (event (from, false));
        knob.mouseDrag (event (to, true));
        knob.mouseUp (event (to, true));
    }

    typename Knob::Slider knob;
    ValueChangeCounter counter;
    const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
    const juce::ModifierKeys none {};
};

TYPED_TEST_SUITE_P (FineStepSliderTest);

TYPED_TEST_P (FineStepSliderTest, ShiftAloneDecidesBetweenQuarterAndWholeSteps)
{
    this->expectMode (1.0, 250);
    this->press (this->shift);
    this->expectMode (0.25, 1000);
    this->press (this->none);
    this->expectMode (1.0, 250);

    using M = juce::ModifierKeys;
    // Shift with anything else counts as fine; without Shift the knob uses whole steps whatever
    // else is held.
    const struct { int flags; bool fine; } cases[] = {
        { M::shiftModifier | M::ctrlModifier, true },
        { M::shiftModifier | M::leftButtonModifier, true },
        { M::ctrlModifier, false },
        { M::altModifier, false },
        { M::leftButtonModifier, false },
        { M::ctrlModifier | M::altModifier | M::commandModifier, false },
    };
    for (const auto& c : cases)
    {
        // Puts the knob in the opposite mode first: fine cases return to whole via none, and whole
        // cases stay fine from this press. Each case then shows a real switch and not a leftover
        // mode.
        this->press (this->shift); // start from the other mode where it matters
        if (c.fine)
            this->press (this->none);
        this->press (M (c.flags));
        this->expectMode (c.fine ? 0.25 : 1.0, c.fine ? 1000 : 250);
    }
}

TYPED_TEST_P (FineStepSliderTest, ReleasingShiftRoundsToTheNearestWholeStepSilently)
{
    // .25 rounds down, while .5 and .75 round up (10.5 to 11). Near the top, maximum - 0.25 rounds
    // to maximum, never past it.
    const struct { double fine, whole; } cases[] = { { 10.25, 10.0 }, { 10.5, 11.0 }, { 10.75, 11.0 }, { 10.0, 10.0 },
                                                     { 0.25, 0.0 }, { this->maximum - 0.25, this->maximum } };
    for (const auto& c : cases)
    {
        this->press (this->shift);
        // Set without notification, so only the release of Shift could raise the counter.
        this->knob.setValue (c.fine, juce::dontSendNotification);
        ASSERT_EQ (this->knob.getValue(), c.fine);
        this->press (this->none);
        EXPECT_EQ (this->knob.getValue(), c.whole) << "from " << c.fine;
    }
    EXPECT_EQ (this->counter.count, 0);
}

TYPED_TEST_P (FineStepSliderTest, ShiftPressedAndReleasedAtAWholeStepKeepsTheValue)
{
    this->knob.setValue (7.0, juce::dontSendNotification);
    for (int i = 0; i < 3; ++i)
    {
        this->press (this->shift);
        EXPECT_EQ (this->knob.getValue(), 7.0);
        this->press (this->none);
        EXPECT_EQ (this->knob.getValue(), 7.0);
    }
    EXPECT_EQ (this->counter.count, 0);
}

TYPED_TEST_P (FineStepSliderTest, ShiftMakesTheFullRangeTakeFourTimesTheDrag)
{
    const double max = this->maximum;
    // Worked example with a maximum of 100: whole steps, 50 px up from 50 gives 50 + 20 = 70. Fine
    // steps, 50 px up from 50 gives 50 + 5 = 55, rounded to a quarter.
    const double middle = max / 2;
    const struct { bool fine; double start; float pixels; double expected; } cases[] = {
        // Whole steps: 250 px for the whole range.
        { false, 0.0, 250.0f, max },
        { false, middle, 50.0f, std::round (middle + max * 50 / 250) },
        // Quarter steps: 1000 px for the whole range.
        { true, 0.0, 1000.0f, max },
        { true, 0.0, 500.0f, middle },
        { true, middle, 50.0f, std::round ((middle + max * 50 / 1000) * 4) / 4 },
    };
    for (const auto& c : cases)
    {
        // The mode is set before the start value, so a switch cannot round the start value, and
        // the drag's events carry the same modifiers.
        this->press (c.fine ? this->shift : this->none);
        this->knob.setValue (c.start, juce::dontSendNotification);
        this->dragUp (c.pixels, c.fine ? this->shift : this->none);
        EXPECT_EQ (this->knob.getValue(), c.expected) << (c.fine ? "Shift, " : "") << c.pixels << " px from " << c.start;
    }
}

TYPED_TEST_P (FineStepSliderTest, AnUnusableDragExtentStillGivesAUsableSensitivity)
{
    // With a drag extent of 0, sensitivity must still be 4 with Shift and 1 without, never 0.
    this->knob.normalDragExtent = 0;
    this->press (this->shift);
    EXPECT_EQ (this->knob.getMouseDragSensitivity(), 4);
    this->press (this->none);
    EXPECT_EQ (this->knob.getMouseDragSensitivity(), 1);
}

REGISTER_TYPED_TEST_SUITE_P (FineStepSliderTest, ShiftAloneDecidesBetweenQuarterAndWholeSteps,
                             ReleasingShiftRoundsToTheNearestWholeStepSilently,
                             ShiftPressedAndReleasedAtAWholeStepKeepsTheValue, ShiftMakesTheFullRangeTakeFourTimesTheDrag,
                             AnUnusableDragExtentStillGivesAUsableSensitivity);
} // namespace veld::test

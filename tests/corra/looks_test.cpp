// The PPM settings face's own look and fine-step knob.
#include "corra/CorraLooks.h"
#include "kit/SpriteFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace veld::corra;
using veld::test::Canvas;
using veld::test::copiedFrame;
using veld::test::makeFrameSprite;
using veld::test::noFrame;

namespace
{
// Renders the whole control into a transparent ARGB image of the control's own size, so a test can
// read back the pixels its look and feel produced.
juce::Image paintControl (juce::Component& control)
{
    juce::Image image (juce::Image::ARGB, control.getWidth(), control.getHeight(), true);
    juce::Graphics g (image);
    control.paintEntireComponent (g, true);
    return image;
}

// A 70x67 sprite with three frames is drawn against a slider ranging from 0 to 2 with no step, to
// check which frame each value selects and where it lands.
TEST (PpmMidAttenLook, DrawsItsFrameAtTheSwitchsTopLeftWhateverAreaIsPassed)
{
    SliderMidAttenLook look (makeFrameSprite (70, 67, 3));
    juce::Slider selector (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    selector.setRange (0.0, 2.0, 0.0);

    // Only the exact ends select the outer frames. Any value strictly between them, even 1.0e-9 or
    // 1.999, shows frame 1, so the middle frame covers the whole open interval.
    const struct { double value; int frame; } cases[] = {
        { 0.0, 0 }, { 2.0, 2 }, { 1.0, 1 }, { 0.5, 1 }, { 1.999, 1 }, { 1.0e-9, 1 },
    };
    for (const auto& c : cases)
    {
        selector.setValue (c.value, juce::dontSendNotification);
        Canvas canvas (100, 80);
        // The area 9, 7, 52 by 30 and the position 0.3 are passed but ignored: the frame is
        // expected at the canvas origin.
        look.drawLinearSlider (canvas.g, 9, 7, 52, 30, 0.3f, 0.0f, 1.0f, juce::Slider::LinearHorizontal, selector);
        EXPECT_EQ (copiedFrame (canvas.image, { 0, 0, 70, 67 }), c.frame) << "value " << c.value;
    }

    Canvas canvas (70, 67);
    // A default juce::Image is invalid. The look must then draw nothing rather than fail.
    SliderMidAttenLook (juce::Image()).drawLinearSlider (canvas.g, 0, 0, 70, 67, 0, 0, 0, juce::Slider::LinearHorizontal, selector);
    EXPECT_EQ (copiedFrame (canvas.image, { 0, 0, 70, 67 }), noFrame) << "a sprite that failed to decode draws nothing";
}

// Goes through the component's own paint path, not a direct call to the look, with whole steps 0,
// 1 and 2.
TEST (PpmMidAttenLook, OnTheFaceEachPositionShowsItsWholeFrame)
{
    SliderMidAttenLook look (makeFrameSprite (70, 67, 3));
    juce::Slider selector (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // With no text box, the slider's whole 70x67 bounds match one frame exactly.
    selector.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    selector.setRange (0.0, 2.0, 1.0);
    // The offset 200, 34 within a parent does not matter: paintControl paints in the slider's
    // local coordinates, so the frame is still read at 0, 0.
    selector.setBounds (200, 34, 70, 67);
    selector.setLookAndFeel (&look);
    for (int value = 0; value <= 2; ++value)
    {
        selector.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (copiedFrame (paintControl (selector), { 0, 0, 70, 67 }), value);
    }
    // Detaches the look, so the slider no longer refers to it when the locals are destroyed.
    selector.setLookAndFeel (nullptr);
}

// The default constructor decodes built-in artwork. Without the generated header the test is
// skipped at compile time.
TEST (PpmMidAttenLook, DecodesItsEmbeddedOpaqueSprite)
{
#if ! __has_include("VeldCorraArt.h")
    GTEST_SKIP() << "the artwork is not in the tree yet";
#endif
    const SliderMidAttenLook look;
    const auto& sprite = look.getSprite();
    ASSERT_TRUE (sprite.isValid());
    // 201 rows are three stacked 67-pixel frames, matching the 70x67 frame size used above.
    EXPECT_EQ (sprite.getBounds(), juce::Rectangle<int> (0, 0, 70, 201));
    // No alpha in the file (the artwork test checks its colour type): every pixel covers the face.
    for (int y = 0; y < sprite.getHeight(); ++y)
        for (int x = 0; x < sprite.getWidth(); ++x)
            ASSERT_EQ (sprite.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
}

//==============================================================================
// The reference knob as the settings face sets it up: 0..24 in whole steps, 250 px.
struct ReferenceKnob : ::testing::Test
{
    // The settings face's knob setup: vertical-drag rotary with no text box. Its listener counts
    // every value change the knob announces.
    ReferenceKnob()
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setRange (0.0, 24.0, 1.0);
        knob.setBounds (0, 0, 43, 41);
        // Seeds the stored extent from the knob's current sensitivity (250 px). The Shift mode
        // derives both sensitivities from this field.
        knob.normalDragExtent = (float) knob.getMouseDragSensitivity();
        knob.addListener (&counter);
    }
    ~ReferenceKnob() override { knob.removeListener (&counter); }

    // Synthesises one straight upward press, drag and release from the knob's centre (21, 20),
    // with the left button added to the given modifiers. All three events share one timestamp and
    // the press position.
    void dragUp (float pixels, juce::ModifierKeys mods)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto held = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> from (21.0f, 20.0f), to (21.0f, 20.0f - pixels);
        // The last two arguments are the click count, 1, and whether the mouse has moved since the
        // press.
        auto event = [&] (juce::Point<float> at, bool dragged) {
            return juce::MouseEvent (source, at, held, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob, now, from, now, 1, dragged);
        };
        knob.mouseDown (event (from, false));
        knob.mouseDrag (event (to, true));
        knob.mouseUp (event (to, true));
    }

    // Lets tests prove that a change was made silently: the count only grows when listeners are
    // notified.
    struct Counter : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { ++count; }
        int count = 0;
    };

    mySlider1 knob;
    Counter counter;
    const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
};

// Fine mode depends on Shift being present, whatever else is held. The range stays 0..24 either
// way.
TEST_F (ReferenceKnob, ShiftAloneGivesTenthStepsOverFourTimesTheDrag)
{
    using M = juce::ModifierKeys;
    const struct { int flags; bool fine; } cases[] = {
        { M::shiftModifier, true }, { 0, false }, { M::shiftModifier | M::ctrlModifier, true },
        { M::altModifier, false }, { M::ctrlModifier | M::leftButtonModifier, false },
        { M::shiftModifier | M::leftButtonModifier, true }, { M::commandModifier, false },
    };
    for (const auto& c : cases)
    {
        // Called directly, the way the knob hears of a modifier change.
        knob.modifierKeysChanged (M (c.flags));
        EXPECT_EQ (knob.getInterval(), c.fine ? 0.1 : 1.0) << c.flags;
        EXPECT_EQ (knob.getMaximum(), 24.0);
        EXPECT_EQ (knob.getMouseDragSensitivity(), c.fine ? 1000 : 250) << c.flags;
    }
}

TEST_F (ReferenceKnob, DragsSweepTheRangeOver250OrWithShift1000Pixels)
{
    // 10 px with Shift moves 24 * 10 / 1000 = 0.24, which the 0.1 interval turns into 0.2. 500 px
    // with Shift is half the 1000 px sweep, 12.
    const struct { bool fine; double start; float pixels; double expected; } cases[] = {
        { false, 0.0, 250.0f, 24.0 }, { false, 12.0, 50.0f, 17.0 },   // 24 * 50 / 250 = 4.8 -> 5 steps
        { true, 0.0, 1000.0f, 24.0 }, { true, 12.0, 50.0f, 13.2 },    // 24 * 50 / 1000 = 1.2
        { true, 12.0, 10.0f, 12.2 }, { true, 0.0, 500.0f, 12.0 },
    };
    for (const auto& c : cases)
    {
        // The mode is switched before the drag starts, and the same modifiers are held during the
        // drag, as a real Shift-drag delivers both.
        knob.modifierKeysChanged (c.fine ? shift : juce::ModifierKeys());
        knob.setValue (c.start, juce::dontSendNotification);
        dragUp (c.pixels, c.fine ? shift : juce::ModifierKeys());
        EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-9) << (c.fine ? "Shift, " : "") << c.pixels << " px from " << c.start;
    }
}

TEST_F (ReferenceKnob, ReleasingShiftSnapsToTheNearestWholeStepSilently)
{
    // Rounds to the nearest whole step with halves going up: 13.5 gives 14, 13.4 gives 13. 0.1 and
    // 23.9 snap to the range's ends.
    const struct { double fine, whole; } cases[] = {
        { 13.2, 13.0 }, { 13.5, 14.0 }, { 13.6, 14.0 }, { 13.4, 13.0 }, { 0.1, 0.0 }, { 23.9, 24.0 }, { 12.0, 12.0 },
    };
    for (const auto& c : cases)
    {
        knob.modifierKeysChanged (shift);
        knob.setValue (c.fine, juce::dontSendNotification);
        knob.modifierKeysChanged ({});
        EXPECT_EQ (knob.getValue(), c.whole) << "from " << c.fine;
    }
    // Neither the setValue calls nor the snaps on release notified the listener.
    EXPECT_EQ (counter.count, 0);
}

TEST_F (ReferenceKnob, AnyStoredExtentGivesAUsableSensitivity)
{
    // Normal sensitivity truncates the extent and fine truncates four times it: 100.7 gives 100
    // and 402 (402.8). Zero, negative and NaN give 1. Values past int's range saturate at its
    // maximum.
    const struct { float extent; int normal, fine; } cases[] = {
        { 0.0f, 1, 1 }, { -5.0f, 1, 1 }, { std::numeric_limits<float>::quiet_NaN(), 1, 1 }, { 100.7f, 100, 402 },
        { 1.0e12f, std::numeric_limits<int>::max(), std::numeric_limits<int>::max() },
    };
    for (const auto& c : cases)
    {
        knob.normalDragExtent = c.extent;
        knob.modifierKeysChanged ({});
        EXPECT_EQ (knob.getMouseDragSensitivity(), c.normal) << c.extent;
        knob.modifierKeysChanged (shift);
        EXPECT_EQ (knob.getMouseDragSensitivity(), c.fine) << c.extent;
    }
}
} // namespace

/*
 * Checks the three sprite looks by painting a control at a given value and asking copiedFrame
 * which frame of a test sprite landed in an area, with noFrame meaning nothing was drawn there.
 * makeFrameSprite builds a sprite of distinct frames from a frame width, frame height and frame
 * count. Looks are exercised both through their draw calls with an explicit area and through a
 * component painted with the look attached. The file also covers images that fail to decode,
 * checks the embedded sprite sizes, and runs the shared fine-step knob suite.
 */
#include "arlo/ArloLooks.h"
#include "kit/FineStepChecks.h"
#include "kit/SpriteFrames.h"

#include <gtest/gtest.h>

using namespace veld::arlo;
using veld::test::Canvas;
using veld::test::copiedFrame;
using veld::test::makeFrameSprite;
using veld::test::noFrame;

namespace
{
// Paints at the control's own size, so a look that draws at the control's origin puts its frame at
// (0, 0) of the image.
juce::Image paintControl (juce::Component& control)
{
    juce::Image image (juce::Image::ARGB, control.getWidth(), control.getHeight(), true);
    juce::Graphics g (image);
    control.paintEntireComponent (g, true);
    return image;
}

TEST (Slider1Look, EachBacklightLevelHasItsFrameAndAnythingBetweenShowsNothing)
{
    Slider1Look look (makeFrameSprite (43, 41, 51));
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange (0.0, 4.0, 0.0);

    // The backlight frame is 15 + 5 × value for the whole levels 0 to 4, so 2.0 shows frame 25;
    // values between levels, such as 0.5 or 2.25, draw no frame at all.
    const struct { double value; int frame; } cases[] = {
        { 0.0, 15 }, { 1.0, 20 }, { 2.0, 25 }, { 3.0, 30 }, { 4.0, 35 }, { 0.5, noFrame }, { 3.999, noFrame }, { 2.25, noFrame },
    };
    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        Canvas canvas (60, 50);
        // The area starts at (3, 4), and the frame is looked for there, so this look honours the
        // area it is given.
        look.drawRotarySlider (canvas.g, 3, 4, 43, 41, 0.5f, 0.0f, 1.0f, knob);
        EXPECT_EQ (copiedFrame (canvas.image, { 3, 4, 43, 41 }), c.frame) << "value " << c.value;
    }
}

TEST (Slider1Look, OnTheBacklightKnobTheFrameCoversTheWholeKnob)
{
    Slider1Look look (makeFrameSprite (43, 41, 51));
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Interval 1 keeps the knob on whole levels, each of which has a frame.
    knob.setRange (0.0, 4.0, 1.0);
    knob.setBounds (195, 33, 43, 41);
    knob.setLookAndFeel (&look);
    for (int level = 0; level <= 4; ++level)
    {
        knob.setValue (level, juce::dontSendNotification);
        EXPECT_EQ (copiedFrame (paintControl (knob), { 0, 0, 43, 41 }), 15 + 5 * level);
    }
    knob.setLookAndFeel (nullptr);
}

TEST (ButtonLook, FollowsTheToggleStateOnEveryPaint)
{
    ButtonLook look (makeFrameSprite (65, 41, 2));
    juce::ToggleButton button;
    button.setBounds (140, 125, 65, 41);
    button.setLookAndFeel (&look);
    // Alternating the state shows that the frame and toggleState are taken afresh on each paint
    // and are not kept from an earlier one.
    for (bool on : { true, false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        EXPECT_EQ (copiedFrame (paintControl (button), { 0, 0, 65, 41 }), on ? 1 : 0);
        EXPECT_EQ (look.toggleState, on ? 1 : 0);
    }
    button.setLookAndFeel (nullptr);
}

TEST (SliderMidAttenLook, DrawsAtTheSelectorsTopLeftWhateverAreaIsPassed)
{
    SliderMidAttenLook look (makeFrameSprite (70, 41, 3));
    juce::Slider selector (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    selector.setRange (0.0, 2.0, 0.0);

    // In these cases only the exact ends show frames 0 and 2, while 0.5, 1.0 and 1.999 all show
    // frame 1.
    const struct { double value; int frame; } cases[] = { { 0.0, 0 }, { 2.0, 2 }, { 1.0, 1 }, { 0.5, 1 }, { 1.999, 1 } };
    for (const auto& c : cases)
    {
        selector.setValue (c.value, juce::dontSendNotification);
        Canvas canvas (100, 60);
        // The area passed is (9, 7, 52, 30), yet the 70 × 41 frame is found at (0, 0).
        look.drawLinearSlider (canvas.g, 9, 7, 52, 30, 0.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, selector);
        EXPECT_EQ (copiedFrame (canvas.image, { 0, 0, 70, 41 }), c.frame) << "value " << c.value;
    }
}

TEST (SliderMidAttenLook, OnTheFaceEachPositionShowsItsFrameAtTheOrigin)
{
    SliderMidAttenLook look (makeFrameSprite (70, 41, 3));
    juce::Slider selector (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    selector.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    selector.setRange (0.0, 2.0, 1.0);
    selector.setBounds (215, 125, 70, 41);
    selector.setLookAndFeel (&look);
    for (int value = 0; value <= 2; ++value)
    {
        selector.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (copiedFrame (paintControl (selector), { 0, 0, 70, 41 }), value);
    }
    selector.setLookAndFeel (nullptr);
}

TEST (ArloLooks, ASpriteThatFailedToDecodeDrawsNothing)
{
    juce::Slider slider;
    slider.setRange (0.0, 4.0, 1.0);
    juce::ToggleButton button;
    button.setBounds (0, 0, 65, 41);
    button.setToggleState (true, juce::dontSendNotification);

    Canvas canvas (70, 41);
    // A default juce::Image is null, so each look holds no sprite; pixel (0, 0) staying blank
    // shows that none of the three drew.
    Slider1Look (juce::Image()).drawRotarySlider (canvas.g, 0, 0, 43, 41, 0.0f, 0.0f, 1.0f, slider);
    ButtonLook (juce::Image()).drawToggleButton (canvas.g, button, false, false);
    SliderMidAttenLook (juce::Image()).drawLinearSlider (canvas.g, 0, 0, 70, 41, 0, 0, 0, juce::Slider::LinearHorizontal, slider);
    EXPECT_EQ (copiedFrame (canvas.image, { 0, 0, 1, 1 }), noFrame);
}

TEST (ArloLooks, EachLookDecodesItsEmbeddedSpriteWithTheTabledSize)
{
#if ! __has_include("VeldArloArt.h") || ! __has_include("VeldKitArt.h")
    GTEST_SKIP() << "the artwork is not in the tree yet";
#endif
    const struct
    {
        const char* name;
        juce::Image sprite;
        int width, height;
    } looks[] = {
        { "Slider1Look", Slider1Look().getSprite(), 43, 2091 },
        { "ButtonLook", ButtonLook().getSprite(), 65, 82 },
        { "SliderMidAttenLook", SliderMidAttenLook().getSprite(), 70, 123 },
    };
    for (const auto& look : looks)
    {
        ASSERT_TRUE (look.sprite.isValid()) << look.name << ": embedded sprite missing or undecodable";
        EXPECT_EQ (look.sprite.getWidth(), look.width) << look.name;
        EXPECT_EQ (look.sprite.getHeight(), look.height) << look.name;
    }
}
} // namespace

// The reference knob: 0..24, with the shared fine-step checks (Shift and 50 px up from 12 gives
// 13.25, without Shift 17).
namespace veld::test
{
using ReferenceKnob = ::testing::Types<FineStepKnob<arlo::mySlider1, 24>>;
// Registers the typed suite for this one knob type under the Arlo prefix.
INSTANTIATE_TYPED_TEST_SUITE_P (Arlo, FineStepSliderTest, ReferenceKnob);
} // namespace veld::test

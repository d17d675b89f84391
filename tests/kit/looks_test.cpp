/*
 * Tests looks that draw a control by copying one frame of a sprite strip onto it. The sprites come
 * from makeFrameSprite, so copiedFrame can read back exactly which frame landed where, unscaled.
 * Rotary looks are first called directly with chosen values and positions, then painted by the
 * framework through whole knobs, where the slider's own area and proportional position decide.
 * Further tests cover the hold selector, two button looks, empty sprites that draw nothing, and
 * the sizes of the embedded sprites. Each Canvas starts with a colour and low opacity, so a look
 * must draw the sprite's own pixels at full opacity to pass.
 */
#include "kit/SpriteLooks.h"
#include "kit/SpriteFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace veld::kit;
using veld::test::Canvas;
using veld::test::copiedFrame;
using veld::test::makeFrameSprite;
using veld::test::noFrame;

namespace
{
using LookFactory = std::function<std::unique_ptr<juce::LookAndFeel_V2> (juce::Image)>;

// Hides each look's sprite-taking constructor behind one signature so test cases can list looks
// side by side.
template <typename Look>
LookFactory factory()
{
    return [] (juce::Image sprite) { return std::make_unique<Look> (std::move (sprite)); };
}

juce::Image knobStrip()
{
    // Built once; copies of a juce::Image share pixel data, so each call hands out the same strip.
    static const juce::Image strip = makeFrameSprite (knobFrameWidth, knobFrameHeight, knobFrameCount);
    return strip;
}

// A knob set up as the settings face sets its knobs up: 43 x 41, no text box.
std::unique_ptr<juce::Slider> makeKnob (double maximum, double step)
{
    auto knob = std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    // Zero text-box size leaves the whole 43 × 41 bounds as the slider area.
    knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob->setRange (0.0, maximum, step);
    knob->setBounds (0, 0, 43, 41);
    return knob;
}

// Paints the whole control as the framework does and returns what landed where.
juce::Image paintControl (juce::Component& control)
{
    juce::Image image (juce::Image::ARGB, control.getWidth(), control.getHeight(), true);
    juce::Graphics g (image);
    // Passing true ignores the component's alpha level, so the image shows exactly what the look
    // drew.
    control.paintEntireComponent (g, true);
    return image;
}

//==============================================================================
// Frame rules, called directly: the knob's value for the value rules, p for the position rules.
// The slider area is passed at an offset to show the frame lands on the area as passed.
struct RotaryCase
{
    const char* name;
    LookFactory make;
    double maximum;
    double value;
    float p;
    int frame;
};

// Gives gtest a readable name for each parameter in failure messages.
void PrintTo (const RotaryCase& c, std::ostream* os)
{
    *os << c.name << " value " << c.value << " p " << c.p;
}

class RotaryFrameRule : public ::testing::TestWithParam<RotaryCase>
{
};

TEST_P (RotaryFrameRule, CopiesTheChosenFrameOntoTheSliderArea)
{
    const auto& c = GetParam();
    auto look = c.make (knobStrip());
    auto knob = makeKnob (c.maximum, 0.25);
    knob->setValue (c.value, juce::dontSendNotification);
    // The step is 0.25, so this checks that the value was not snapped before the look reads it.
    ASSERT_EQ (knob->getValue(), c.value);

    Canvas canvas (60, 50);
    // The area starts at (3, 4) inside a larger canvas, so a copy to (0, 0) or outside the area
    // would fail.
    look->drawRotarySlider (canvas.g, 3, 4, 43, 41, c.p, 0.0f, 1.0f, *knob);
    EXPECT_EQ (copiedFrame (canvas.image, { 3, 4, 43, 41 }), c.frame);
}

const float nan = std::numeric_limits<float>::quiet_NaN();

// The frame is the value times 2.09, truncated. For example, 23.75 × 2.09 = 49.64 gives 49, and
// 0.25 gives 0.52, so frame 0.
INSTANTIATE_TEST_SUITE_P (
    SliderRefLook, RotaryFrameRule,
    ::testing::Values (
        // The factor is 2.09f, not 50 / 24: 23 gives 48, where 50 / 24 would give 47.
        RotaryCase { "ref", factory<SliderRefLook>(), 24, 24.0, 1.0f, 50 },
        RotaryCase { "ref", factory<SliderRefLook>(), 24, 23.0, 0.0f, 48 },
        RotaryCase { "ref", factory<SliderRefLook>(), 24, 23.75, 0.0f, 49 },
        RotaryCase { "ref", factory<SliderRefLook>(), 24, 12.0, 0.0f, 25 },
        RotaryCase { "ref", factory<SliderRefLook>(), 24, 1.0, 0.0f, 2 },
        RotaryCase { "ref", factory<SliderRefLook>(), 24, 0.25, 0.0f, 0 },
        RotaryCase { "ref", factory<SliderRefLook>(), 24, 0.0, 0.0f, 0 }));

// The frame is value / maximum × 50, truncated. For example, 10.25 / 20 × 50 = 25.6 gives 25, and
// 1 / 4 × 50 = 12.5 gives 12.
INSTANTIATE_TEST_SUITE_P (
    SliderUniLook, RotaryFrameRule,
    ::testing::Values (RotaryCase { "uni", factory<SliderUniLook>(), 20, 20.0, 0.0f, 50 },
                       RotaryCase { "uni", factory<SliderUniLook>(), 20, 19.75, 0.0f, 49 },
                       RotaryCase { "uni", factory<SliderUniLook>(), 20, 0.25, 0.0f, 0 },
                       RotaryCase { "uni", factory<SliderUniLook>(), 20, 10.25, 0.0f, 25 },
                       // The maximum comes from the knob's range, whatever it is.
                       RotaryCase { "uni", factory<SliderUniLook>(), 4, 1.0, 0.0f, 12 },
                       RotaryCase { "uni", factory<SliderUniLook>(), 4, 4.0, 0.0f, 50 }));

// p selects the frame by thresholds: exactly 1 gives 44, at least 0.6 gives 32, at least 0.3 gives
// 19, and exactly 0 gives 6. Between 0 and 0.3, negative values and NaN draw nothing.
INSTANTIATE_TEST_SUITE_P (
    SliderRefLedLook, RotaryFrameRule,
    ::testing::Values (RotaryCase { "refLed", factory<SliderRefLedLook>(), 3, 0, 1.0f, 44 },
                       RotaryCase { "refLed", factory<SliderRefLedLook>(), 3, 0, 0.9999f, 32 },
                       RotaryCase { "refLed", factory<SliderRefLedLook>(), 3, 0, 0.6f, 32 },
                       RotaryCase { "refLed", factory<SliderRefLedLook>(), 3, 0, 0.5999f, 19 },
                       RotaryCase { "refLed", factory<SliderRefLedLook>(), 3, 0, 0.3f, 19 },
                       RotaryCase { "refLed", factory<SliderRefLedLook>(), 3, 0, 0.2999f, noFrame },
                       RotaryCase { "refLed", factory<SliderRefLedLook>(), 3, 0, 0.2f, noFrame },
                       RotaryCase { "refLed", factory<SliderRefLedLook>(), 3, 0, 0.0f, 6 },
                       RotaryCase { "refLed", factory<SliderRefLedLook>(), 3, 0, -0.1f, noFrame },
                       RotaryCase { "refLed", factory<SliderRefLedLook>(), 3, 0, nan, noFrame }));

// Exactly 0 gives its own frame 2, while values from 0.1 upward use thresholds. Below 0.1,
// negative values and NaN draw nothing.
INSTANTIATE_TEST_SUITE_P (
    SliderOverLedLook, RotaryFrameRule,
    ::testing::Values (RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, 0.0f, 2 },
                       // Exactly 1 is tested before the thresholds.
                       RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, 1.0f, 48 },
                       RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, 0.9999f, 42 },
                       RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, 0.8f, 42 },
                       // 0.7f lies below 0.7: only a single-precision comparison reaches frame 37.
                       RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, 0.7f, 37 },
                       RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, 0.6999f, 33 },
                       RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, 1.0f / 9.0f, 8 },
                       RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, 0.1f, 8 },
                       RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, 0.0999f, noFrame },
                       RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, 0.05f, noFrame },
                       RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, -0.1f, noFrame },
                       RotaryCase { "overLed", factory<SliderOverLedLook>(), 9, 0, nan, noFrame }));

//==============================================================================
// The faces' knobs painted by the framework: its proportional position and slider area decide.
struct FaceKnob
{
    const char* name;
    LookFactory make;
    double maximum;
    std::vector<int> framePerValue; // index = knob value in whole steps
};

void PrintTo (const FaceKnob& k, std::ostream* os) { *os << k.name; }

class FaceKnobFrames : public ::testing::TestWithParam<FaceKnob>
{
};

TEST_P (FaceKnobFrames, EveryWholeStepShowsItsFrameOverTheWholeKnob)
{
    const auto& k = GetParam();
    auto look = k.make (knobStrip());
    auto knob = makeKnob (k.maximum, 1.0);
    knob->setLookAndFeel (look.get());

    for (size_t value = 0; value < k.framePerValue.size(); ++value)
    {
        // Whole-step values make the framework pass p = value / maximum, so a face's frames can be
        // checked against the rules above.
        knob->setValue ((double) value, juce::dontSendNotification);
        EXPECT_EQ (copiedFrame (paintControl (*knob), { 0, 0, 43, 41 }), k.framePerValue[value])
            << k.name << " at " << value;
    }
    // Clears the knob's pointer to the look, which this test owns.
    knob->setLookAndFeel (nullptr);
}

std::vector<int> integrationFrames()
{
    std::vector<int> frames;
    for (int v = 0; v <= 20; ++v)
        frames.push_back ((int) std::floor (2.5 * v));
    return frames;
}

// Each list follows its look's rule at the face's maximum. For example, the reference knob at 12
// gives 12 × 2.09 = 25.08, so frame 25.
INSTANTIATE_TEST_SUITE_P (
    Faces, FaceKnobFrames,
    ::testing::Values (FaceKnob { "overReference", factory<SliderRefLedLook>(), 3, { 6, 19, 32, 44 } },
                       FaceKnob { "overCount", factory<SliderOverLedLook>(), 9, { 2, 8, 12, 18, 23, 28, 33, 37, 42, 48 } },
                       FaceKnob { "integration", factory<SliderUniLook>(), 20, integrationFrames() },
                       FaceKnob { "reference", factory<SliderRefLook>(), 24,
                                  { 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 48, 50 } }));

//==============================================================================
TEST (SliderHoldLook, ValueZeroAndTwoHaveTheirFramesAndEverythingElseTheThird)
{
    SliderHoldLook look (makeFrameSprite (86, 24, 3));
    juce::Slider selector (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // A step of 0 keeps values such as 0.5 and 1.999 unsnapped.
    selector.setRange (0.0, 2.0, 0.0);

    // Only exactly 0 and exactly 2 have frames of their own; every other value shows frame 2.
    const struct { double value; int frame; } cases[] = { { 0.0, 0 }, { 2.0, 1 }, { 1.0, 2 }, { 0.5, 2 }, { 1.999, 2 } };
    for (const auto& c : cases)
    {
        selector.setValue (c.value, juce::dontSendNotification);
        Canvas canvas (120, 40);
        // The area is 69 wide, yet the whole 86-pixel frame is expected at (9, 5), copied 1:1
        // rather than scaled to the area.
        look.drawLinearSlider (canvas.g, 9, 5, 69, 24, 0.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, selector);
        EXPECT_EQ (copiedFrame (canvas.image, { 9, 5, 86, 24 }), c.frame) << "value " << c.value;
    }
}

TEST (SliderHoldLook, OnTheFaceTheFrameStartsAtTheThumbInsetAndIsClippedOnTheRight)
{
    SliderHoldLook look (makeFrameSprite (86, 24, 3));
    juce::Slider selector (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    selector.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    selector.setRange (0.0, 2.0, 1.0);
    // The control is 87 wide, so a frame starting at x 9 shows only 78 of its 86 columns;
    // copiedFrame checks just the visible part.
    selector.setBounds (433, 142, 87, 24);
    selector.setLookAndFeel (&look);

    // Selector values 0, 1, 2 show sprite frames 0, 2, 1, at x 9 (LookAndFeel_V2's inset).
    const int frameForValue[] = { 0, 2, 1 };
    for (int value = 0; value <= 2; ++value)
    {
        selector.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (copiedFrame (paintControl (selector), { 9, 0, 86, 24 }), frameForValue[value]) << value;
    }
    selector.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (ButtonLook1, FollowsTheToggleStateOnEveryPaint)
{
    ButtonLook1 look (makeFrameSprite (87, 24, 2));
    juce::ToggleButton button;
    // This call enables clicks toggling the state, but the loop below changes the state without
    // any click.
    button.setClickingTogglesState (true);
    button.setBounds (8, 142, 87, 24);
    button.setLookAndFeel (&look);

    for (bool on : { true, false, true })
    {
        // Changed without a click and without notification: the next paint still follows.
        button.setToggleState (on, juce::dontSendNotification);
        EXPECT_EQ (copiedFrame (paintControl (button), { 0, 0, 87, 24 }), on ? 1 : 0);
        // The look records the last toggle state it painted as 0 or 1.
        EXPECT_EQ (look.toggleState, on ? 1 : 0);
    }
    button.setLookAndFeel (nullptr);
}

TEST (ButtonHelpLook, OnlyTheMouseOverChoosesTheFrame)
{
    ButtonHelpLook look (makeFrameSprite (11, 11, 2));
    juce::ToggleButton button;
    // The button is larger than an 11 × 11 frame, so the frame must land at the top left and leave
    // the rest transparent.
    button.setBounds (528, 0, 16, 14);

    for (bool over : { false, true })
        for (bool down : { false, true })
            for (bool toggled : { false, true })
            {
                button.setToggleState (toggled, juce::dontSendNotification);
                Canvas canvas (16, 14);
                // The over and down flags are passed directly, so each combination is tried
                // without the button's own state.
                look.drawToggleButton (canvas.g, button, over, down);
                EXPECT_EQ (copiedFrame (canvas.image, { 0, 0, 11, 11 }), over ? 1 : 0)
                    << "over " << over << " down " << down << " toggled " << toggled;
            }
}

TEST (ButtonHelpLook, PaintedByTheButtonShowsTheHoverFrameWhileTheMouseIsOver)
{
    ButtonHelpLook look (makeFrameSprite (11, 11, 2));
    juce::ToggleButton button;
    button.setBounds (528, 0, 16, 14);
    button.setLookAndFeel (&look);
    button.setToggleState (true, juce::dontSendNotification);

    EXPECT_EQ (copiedFrame (paintControl (button), { 0, 0, 11, 11 }), 0);
    // With the button in the over state, the framework passes the hover flag on the next paint.
    button.setState (juce::Button::buttonOver);
    EXPECT_EQ (copiedFrame (paintControl (button), { 0, 0, 11, 11 }), 1);
    button.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (SpriteLooks, ASpriteThatFailedToDecodeDrawsNothing)
{
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange (0.0, 20.0, 1.0);
    juce::ToggleButton button;
    button.setToggleState (true, juce::dontSendNotification);

    const LookFactory rotaryLooks[] = { factory<SliderRefLook>(), factory<SliderUniLook>(),
                                        factory<SliderRefLedLook>(), factory<SliderOverLedLook>() };
    for (const auto& make : rotaryLooks)
    {
        Canvas canvas (43, 41);
        // An empty juce::Image stands for a sprite that did not decode; the temporary look is
        // drawn once and then destroyed.
        make (juce::Image())->drawRotarySlider (canvas.g, 0, 0, 43, 41, 1.0f, 0.0f, 1.0f, knob);
        EXPECT_EQ (copiedFrame (canvas.image, { 0, 0, 43, 41 }), noFrame);
    }

    Canvas canvas (100, 41);
    SliderHoldLook (juce::Image()).drawLinearSlider (canvas.g, 9, 0, 69, 24, 0, 0, 0, juce::Slider::LinearHorizontal, knob);
    ButtonLook1 (juce::Image()).drawToggleButton (canvas.g, button, true, false);
    ButtonHelpLook (juce::Image()).drawToggleButton (canvas.g, button, true, false);
    // copiedFrame returns noFrame only when the whole canvas is still transparent, so this one
    // check covers all three draws.
    EXPECT_EQ (copiedFrame (canvas.image, { 0, 0, 1, 1 }), noFrame);
}

TEST (SpriteLooks, EachLookDecodesItsEmbeddedSpriteWithTheTabledSize)
{
#if ! __has_include("VeldKitArt.h")
    // Skips the test when the artwork header is absent at build time.
    GTEST_SKIP() << "the kit's artwork is not in the tree yet";
#endif
    // Each height is frames times frame height: 22 = 2 × 11, 48 = 2 × 24, 72 = 3 × 24, and 2091 =
    // 51 × 41, matching knob frames 0 to 50.
    const struct
    {
        const char* name;
        juce::Image sprite;
        int width, height;
    } looks[] = {
        { "ButtonHelpLook", ButtonHelpLook().getSprite(), 11, 22 },
        { "ButtonLook1", ButtonLook1().getSprite(), 87, 48 },
        { "SliderHoldLook", SliderHoldLook().getSprite(), 86, 72 },
        { "SliderRefLook", SliderRefLook().getSprite(), 43, 2091 },
        { "SliderUniLook", SliderUniLook().getSprite(), 43, 2091 },
        { "SliderRefLedLook", SliderRefLedLook().getSprite(), 43, 2091 },
        { "SliderOverLedLook", SliderOverLedLook().getSprite(), 43, 2091 },
    };
    for (const auto& look : looks)
    {
        ASSERT_TRUE (look.sprite.isValid()) << look.name << ": embedded sprite missing or undecodable";
        EXPECT_EQ (look.sprite.getWidth(), look.width) << look.name;
        EXPECT_EQ (look.sprite.getHeight(), look.height) << look.name;
    }

    // Each look holds its own decoded copy of the knob strip.
    SliderRefLook a;
    SliderUniLook b;
    // Equal buffer addresses would mean the two looks share one image.
    EXPECT_NE (a.getSprite().getPixelData(), b.getSprite().getPixelData());
}
} // namespace

// The PPM meter face and settings face on their own: controls, flip zones, flags, change and
// command messages, painting.
#include "corra/BackPanel.h"
#include "corra/FrontPanel.h"
#include "support/FaceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace veld::corra;
using veld::test::clickAt;
using veld::test::deliverMessages;
using veld::test::mouseEvent;

namespace
{
using FrontPanelTest = veld::test::FaceFixture<FrontPanel, 540>;
using BackPanelTest = veld::test::FaceFixture<BackPanel, 540>;

// The log that delivered() should report when a control or a flip-zone click posts only its change
// message and no command.
const std::vector<std::string> justChange { "change" };

// Command 0 means "no command". The knobs without a text label post only the change, so the
// expected log is justChange. Any other id gets its entry first: 3 gives {"command 3", "change"}.
std::vector<std::string> commandThenChange (int command)
{
    if (command == 0)
        return justChange;
    return { "command " + std::to_string (command), "change" };
}

// Checks a slider's whole setup in one call. That covers style, bounds, a range from 0 to maximum
// in whole steps, and no text box. The look-and-feel is compared by address, so the face's own
// look object must be the one attached. It also checks the double-click return value and the drag
// sensitivity.
void expectSlider (const juce::Slider& s, juce::Slider::SliderStyle style, juce::Rectangle<int> bounds,
                   double maximum, const juce::LookAndFeel& look, double doubleClickValue, int sensitivity)
{
    EXPECT_EQ (s.getSliderStyle(), style);
    EXPECT_EQ (s.getBounds(), bounds);
    EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (s.getMinimum(), 0.0);
    EXPECT_EQ (s.getMaximum(), maximum);
    EXPECT_EQ (s.getInterval(), 1.0);
    EXPECT_EQ (&s.getLookAndFeel(), &look);
    EXPECT_TRUE (s.isDoubleClickReturnEnabled());
    EXPECT_EQ (s.getDoubleClickReturnValue(), doubleClickValue);
    EXPECT_EQ (s.getMouseDragSensitivity(), sensitivity);
    EXPECT_TRUE (s.isVisible());
}

// A double-click resets; an Alt-click (the framework's default reset modifier) is a plain press.
void expectOnlyDoubleClickResets (juce::Slider& knob, double from, double resetValue)
{
    // The start value is set silently so it posts nothing. A later delivered() check then sees
    // only what the reset produced.
    knob.setValue (from, juce::dontSendNotification);
    const juce::ModifierKeys altClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    // The selectors start from their centre value, 1 of 0..2, so a press at the centre gives no
    // change of its own. A changed value here could only come from a reset.
    const juce::Point<int> middle (knob.getWidth() / 2, knob.getHeight() / 2);
    knob.mouseDown (mouseEvent (knob, middle, altClick));
    knob.mouseUp (mouseEvent (knob, middle, altClick));
    EXPECT_EQ (knob.getValue(), from) << "Alt-click";
    // Two clicks with no modifier keys. With double-click return enabled, the knob jumps to its
    // return value.
    knob.mouseDoubleClick (mouseEvent (knob, middle, {}, 2));
    EXPECT_EQ (knob.getValue(), resetValue) << "double-click";
}
} // namespace

//==============================================================================
TEST_F (FrontPanelTest, ControlsAndMetersAreLaidOutWithTheirLooks)
{
    // The face covers the whole 540 x 167 editor area from the origin, matching the editor size
    // the editor test expects.
    EXPECT_EQ (face.getBounds(), juce::Rectangle<int> (0, 0, 540, 167));

    // The two meters are 250 wide and sit 15 pixels apart, with pivots one pixel apart in x. The
    // pivot y of 149.8 is below the 115-pixel meter height. The hold mark uses only the outer band
    // of the needle's 3 to 121 radius, from 108 to 121.
    const struct { COldVuMeter2* meter; juce::Rectangle<int> bounds; float pivotX; } meters[] = {
        { face.meterLeft.get(), { 12, 16, 250, 115 }, 126.0f },
        { face.meterRight.get(), { 277, 16, 250, 115 }, 127.0f },
    };
    for (const auto& m : meters)
    {
        EXPECT_EQ (m.meter->getBounds(), m.bounds);
        EXPECT_EQ (m.meter->pivot, juce::Point<float> (m.pivotX, 149.8f));
        EXPECT_EQ (m.meter->needleInnerRadius, 3.0f);
        EXPECT_EQ (m.meter->needleOuterRadius, 121.0f);
        EXPECT_EQ (m.meter->holdInnerRadius, 108.0f);
        EXPECT_EQ (m.meter->holdOuterRadius, 121.0f);
        EXPECT_TRUE (m.meter->isVisible());
    }

    EXPECT_EQ (face.lrmsButton->getBounds(), juce::Rectangle<int> (8, 142, 87, 24));
    EXPECT_EQ (&face.lrmsButton->getLookAndFeel(), &face.lrmsLook);
    EXPECT_TRUE (face.lrmsButton->getClickingTogglesState());
    EXPECT_EQ (face.helpButton->getBounds(), juce::Rectangle<int> (528, 0, 16, 14));
    EXPECT_EQ (&face.helpButton->getLookAndFeel(), &face.helpLook);
    // Three positions, 0 to 2. The editor test maps hold parameter 0.0, 0.5 and 1.0 to them;
    // double-click returns to 0.
    expectSlider (*face.holdSelector, juce::Slider::LinearHorizontal, { 433, 142, 87, 24 }, 2.0, face.holdLook, 0.0, 250);

    EXPECT_FALSE (face.flipRequest);
    EXPECT_FALSE (face.changed);
    ASSERT_TRUE (face.backgroundLR.isValid() && face.backgroundMS.isValid());
    EXPECT_EQ (face.backgroundLR.getBounds(), juce::Rectangle<int> (0, 0, 540, 167));
    EXPECT_EQ (face.backgroundMS.getBounds(), juce::Rectangle<int> (0, 0, 540, 167));
    // Equal pixel data means background refers to the L/R image itself. Switching faces swaps the
    // reference and draws nothing new.
    EXPECT_EQ (face.background.getPixelData(), face.backgroundLR.getPixelData()); // shared, not copied
}

TEST_F (FrontPanelTest, OnlyTheStripBetweenTheControlsFlips)
{
    // The strip is x 216 to 329 and y 142 to 166, both inclusive. The false probes sit one pixel
    // outside each edge (215, 330, 141), plus one far corner.
    const struct { juce::Point<int> at; bool flips; } cases[] = {
        { { 216, 142 }, true },  { { 329, 166 }, true },  { { 270, 150 }, true },
        { { 215, 150 }, false }, { { 330, 150 }, false }, { { 250, 141 }, false }, { { 5, 5 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString().toStdString());
        EXPECT_EQ (FrontPanel::isInFlipZone (c.at), c.flips);

        auto& target = clickAt (face, c.at);
        EXPECT_EQ (&target, &face); // nothing lies over the strip or the probes around it
        // Only a flip posts a message here, and it is a plain change with no changed flag.
        EXPECT_EQ (delivered(), c.flips ? justChange : std::vector<std::string>());
        EXPECT_EQ (face.flipRequest, c.flips);
        EXPECT_FALSE (face.changed);
        // Cleared by hand so each probe starts with no pending flip.
        face.flipRequest = false;
    }
}

TEST_F (FrontPanelTest, ClicksOnAMeterGoToThatMeterOnly)
{
    // The point (150, 60) lies inside the left meter's 12..261 x 16..130 box. The meter takes the
    // click itself, raising both of its reset requests and posting nothing to the face.
    auto& target = clickAt (face, { 150, 60 });
    EXPECT_EQ (&target, face.meterLeft.get());
    EXPECT_TRUE (face.meterLeft->holdResetRequest && face.meterLeft->overResetRequest);
    EXPECT_FALSE (face.meterRight->holdResetRequest || face.meterRight->overResetRequest);
    EXPECT_TRUE (delivered().empty());
    EXPECT_FALSE (face.flipRequest || face.changed);
}

TEST_F (FrontPanelTest, EveryControlRaisesChangedAndOneChangeMessage)
{
    // The manual path is empty in a fresh store: the help click opens nothing but still counts.
    ASSERT_TRUE (face.manualPath->isEmpty());
    face.helpButton->triggerClick();
    EXPECT_EQ (delivered(), justChange);
    EXPECT_TRUE (face.changed);

    face.changed = false;
    // Clicking toggles the state, so one click turns the L/R-M/S button on.
    face.lrmsButton->triggerClick();
    EXPECT_EQ (delivered(), justChange);
    EXPECT_TRUE (face.lrmsButton->getToggleState());
    EXPECT_TRUE (face.changed);

    face.changed = false;
    face.holdSelector->setValue (2.0, juce::sendNotificationSync);
    EXPECT_TRUE (face.changed);
    // The double-click takes the selector from 1 back to 0. With the earlier send, that is two
    // changes before delivery.
    expectOnlyDoubleClickResets (*face.holdSelector, 1.0, 0.0);
    EXPECT_EQ (delivered(), justChange); // several sends before one delivery: one callback
    EXPECT_FALSE (face.flipRequest);
}

TEST_F (FrontPanelTest, PaintsTheCurrentFaceImageOneToOne)
{
    // Hidden meters leave only the background image in the snapshot.
    face.meterLeft->setVisible (false);
    face.meterRight->setVisible (false);

    for (auto* image : { &face.backgroundMS, &face.backgroundLR })
    {
        // Assigning a juce::Image shares its pixels, as the editor does when it flips between L/R
        // and M/S.
        face.background = *image;
        const auto shown = veld::test::snapshot (face);
        int differing = 0, matching = 0;
        // Only pixels where the two backgrounds differ are checked, above the control row (y <
        // 142) and left of the help button (x < 528). Each must equal the current image, so a
        // scaled, blended or stale draw fails.
        for (int y = 0; y < 142; ++y)
            for (int x = 0; x < 528; ++x)
                if (face.backgroundLR.getPixelAt (x, y) != face.backgroundMS.getPixelAt (x, y))
                {
                    ++differing;
                    matching += shown.getPixelAt (x, y) == image->getPixelAt (x, y);
                }
        EXPECT_GT (differing, 0);
        EXPECT_EQ (matching, differing);
    }
}

//==============================================================================
TEST_F (BackPanelTest, ControlsHaveTheirBoundsRangesDefaultsAndSensitivities)
{
    using S = juce::Slider;
    const auto rotary = S::RotaryVerticalDrag;

    // Each knob's double-click value is its default: reference 12 of 24, the time knobs 10 of 20.
    // Over reference has 3 of 3 and a finer drag sensitivity of 120; over count has 2 of 9.
    expectSlider (*face.referenceKnob, rotary, { 24, 34, 43, 41 }, 24.0, face.refLook, 12.0, 250);
    expectSlider (*face.integrationKnob, rotary, { 136, 33, 43, 41 }, 20.0, face.uniLook, 10.0, 250);
    expectSlider (*face.holdTimeKnob, rotary, { 80, 109, 43, 41 }, 20.0, face.uniLook, 10.0, 250);
    expectSlider (*face.returnKnob, rotary, { 192, 109, 43, 41 }, 20.0, face.uniLook, 10.0, 250);
    expectSlider (*face.overReferenceKnob, rotary, { 418, 33, 43, 41 }, 3.0, face.refLedLook, 3.0, 120);
    expectSlider (*face.overCountKnob, rotary, { 475, 109, 43, 41 }, 9.0, face.overLedLook, 2.0, 250);
    expectSlider (*face.midAttenSelector, S::LinearHorizontal, { 200, 34, 70, 67 }, 2.0, face.midAttenLook, 0.0, 250);

    EXPECT_EQ (face.referenceKnob->normalDragExtent, 250.0f);
    EXPECT_EQ (face.integrationKnob->normalDragExtent, 250);
    EXPECT_EQ (face.holdTimeKnob->normalDragExtent, 250);
    EXPECT_EQ (face.returnKnob->normalDragExtent, 250);

    // The settings face takes keyboard focus; the meter face is not checked for it.
    EXPECT_TRUE (face.getWantsKeyboardFocus());
    EXPECT_FALSE (face.flipRequest);
    EXPECT_FALSE (face.changed);
    // The labels start empty and the face does not fill them itself; the editor's tick writes
    // them.
    EXPECT_TRUE (face.referenceText.isEmpty() && face.integrationText.isEmpty() && face.returnText.isEmpty()
                 && face.holdTimeText.isEmpty());
    ASSERT_TRUE (face.background.isValid());
    EXPECT_EQ (face.background.getBounds(), juce::Rectangle<int> (0, 0, 540, 167));
}

// Each of the four text-valued knobs posts its own command before the change message; the other
// controls post none. Double-clicks reset (with the same messages when the value changes); an
// Alt-click does not.
TEST_F (BackPanelTest, KnobsPostTheirCommandBeforeTheChangeAndResetOnlyOnADoubleClick)
{
    // Each turnedTo value differs from the reset value, so the double-click is a real change and
    // posts its messages again.
    const struct { const char* name; juce::Slider* knob; double turnedTo, resetTo; int command; } cases[] = {
        { "reference", face.referenceKnob.get(), 20, 12, BackPanel::referenceKnobCommand },
        { "integration", face.integrationKnob.get(), 7, 10, BackPanel::integrationKnobCommand },
        { "hold time", face.holdTimeKnob.get(), 3, 10, BackPanel::holdTimeKnobCommand },
        { "return", face.returnKnob.get(), 15, 10, BackPanel::returnKnobCommand },
        { "over reference", face.overReferenceKnob.get(), 1, 3, 0 },
        { "over count", face.overCountKnob.get(), 8, 2, 0 },
        { "mid attenuation", face.midAttenSelector.get(), 1, 0, 0 },
    };
    // The ids are fixed at 3 to 6. The editor test shows that other ids, such as 2 and 7, write no
    // setting.
    EXPECT_EQ (BackPanel::referenceKnobCommand, 3);
    EXPECT_EQ (BackPanel::integrationKnobCommand, 4);
    EXPECT_EQ (BackPanel::holdTimeKnobCommand, 5);
    EXPECT_EQ (BackPanel::returnKnobCommand, 6);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.knob->setValue (c.turnedTo, juce::sendNotificationSync);
        EXPECT_TRUE (face.changed);
        EXPECT_EQ (delivered(), commandThenChange (c.command));
        face.changed = false;

        expectOnlyDoubleClickResets (*c.knob, c.turnedTo, c.resetTo);
        EXPECT_TRUE (face.changed);
        EXPECT_EQ (delivered(), commandThenChange (c.command));
        face.changed = false;
        EXPECT_FALSE (face.flipRequest);
    }
}

TEST_F (BackPanelTest, AClickOnTheFaceFlipsButAClickOnAControlDoesNot)
{
    const struct { const char* what; juce::Point<int> at; bool flips; } cases[] = {
        { "version text", { 335, 92 }, true },    { "reference label", { 30, 82 }, true },
        { "return label", { 210, 155 }, true },   { "bare face", { 360, 140 }, true },
        { "reference knob", { 45, 55 }, false },  { "return knob", { 213, 130 }, false },
        { "mid switch", { 235, 60 }, false },     { "over-count knob", { 490, 125 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& target = clickAt (face, c.at);
        // A slider hit also gets its release here, so the press does not carry into the next case.
        if (auto* slider = dynamic_cast<juce::Slider*> (&target))
            slider->mouseUp (mouseEvent (*slider, slider->getLocalPoint (&face, c.at)));
        // The log is read in every case, but only a flip has its messages checked. A press on a
        // knob may or may not move it.
        const auto events = delivered();
        EXPECT_EQ (face.flipRequest, c.flips);
        if (c.flips)
            EXPECT_EQ (events, justChange);
        face.flipRequest = false;
        face.changed = false;
    }
}

TEST_F (BackPanelTest, VersionAndLabelsArePaintedInsideTheirBoxes)
{
    // The baseline has empty labels. The version text must still differ from the bare background
    // image in its 110 x 14 box.
    const auto blank = veld::test::snapshot (face);

    int versionPixels = 0;
    for (int y = 84; y < 98; ++y)
        for (int x = 280; x < 390; ++x)
            versionPixels += blank.getPixelAt (x, y) != face.background.getPixelAt (x, y);
    EXPECT_GT (versionPixels, 10);

    const struct { juce::String BackPanel::*text; juce::Rectangle<int> box; } cases[] = {
        { &BackPanel::referenceText, { 14, 73, 62, 14 } },
        { &BackPanel::integrationText, { 132, 72, 52, 14 } },
        { &BackPanel::returnText, { 187, 147, 52, 14 } },
        { &BackPanel::holdTimeText, { 75, 147, 52, 14 } },
    };
    for (const auto& c : cases)
    {
        // A text too long for the box is squeezed and cut, never spilled.
        for (const juce::String text : { "-12.0dBFS", "10000.00s and more" })
        {
            // The label is set through the member pointer and cleared right after the snapshot, so
            // each pass starts from the blank baseline.
            face.*c.text = text;
            const auto labelled = veld::test::snapshot (face);
            face.*c.text = {};

            // Every pixel that changed from the baseline counts as inside or outside the label's
            // box. One pixel outside fails the case.
            int inside = 0, outside = 0;
            for (int y = 0; y < 167; ++y)
                for (int x = 0; x < 540; ++x)
                    if (labelled.getPixelAt (x, y) != blank.getPixelAt (x, y))
                        ++(c.box.contains (x, y) ? inside : outside);
            EXPECT_GT (inside, 10) << c.box.toString() << " " << text;
            EXPECT_EQ (outside, 0) << c.box.toString() << " " << text;
        }
    }
}

// The switch shows the factor the processor meters with: -6 dB from 0.6, -3 dB from 0.3.
TEST (MidAttenPosition, FollowsTheFactorsThresholds)
{
    // Below 0.3 gives position 0, 0.3 up to 0.6 gives 1, and 0.6 and above gives 2. Out-of-range
    // values fall to the nearest end (-1 gives 0, 5 gives 2), and NaN lands on position 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct { double setting, position; } cases[] = {
        { 0.0, 0 }, { 0.29, 0 }, { 0.3, 1 }, { 0.5, 1 }, { 0.59, 1 }, { 0.6, 2 }, { 0.7, 2 }, { 1.0, 2 },
        { -1.0, 0 }, { 5.0, 2 }, { nan, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BackPanel::midAttenPosition (c.setting), c.position) << c.setting;
}

// The meter face and the settings face on their own: controls, flip zones, flags, change and
// command messages, painting.
#include "arlo/BackPanel.h"
#include "arlo/FrontPanel.h"
#include "support/FaceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veld::arlo;
using veld::test::clickAt;
using veld::test::deliverMessages;
using veld::test::mouseEvent;

namespace
{
using FrontPanelTest = veld::test::FaceFixture<FrontPanel, 540>;
using BackPanelTest = veld::test::FaceFixture<BackPanel, 540>;

const std::vector<std::string> justChange { "change" };

// Checks at once everything a face slider must have: style, bounds, no text box, a range from 0 in
// steps of 1, its look, a double-click return to the given value, drag sensitivity and visibility.
// For example, the hold selector runs 0..2 in steps of 1, so it has three positions and a
// double-click takes it back to 0.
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
} // namespace

// Pins the front face's layout. The face is 540 by 167 and holds two 250 by 116 meters side by
// side, 15 pixels apart (12 + 250 = 262, and the right meter starts at 277). Below them sit a
// toggle, a three-position hold selector and the help button in the top-right corner. A fresh face
// has no flip or change pending, backlight index 2 and empty label texts.
TEST_F (FrontPanelTest, ControlsAreLaidOutWithTheirLooks)
{
    EXPECT_EQ (face.getBounds(), juce::Rectangle<int> (0, 0, 540, 167));
    EXPECT_EQ (face.meterLeft->getBounds(), juce::Rectangle<int> (12, 16, 250, 116));
    EXPECT_EQ (face.meterRight->getBounds(), juce::Rectangle<int> (277, 16, 250, 116));
    // Pivot and radii are in the meter's own coordinates. The pivot's y of 155 lies below the
    // meter's 116-pixel height, so the needles swing up from outside the visible area.
    EXPECT_EQ (face.meterLeft->pivot, juce::Point<float> (128.0f, 155.0f));
    EXPECT_EQ (face.meterRight->needleOuterRadius, 134.0f);
    EXPECT_EQ (face.meterRight->holdInnerRadius, 121.0f);

    EXPECT_EQ (face.lrmsButton->getBounds(), juce::Rectangle<int> (8, 142, 87, 24));
    EXPECT_EQ (&face.lrmsButton->getLookAndFeel(), &face.lrmsLook);
    EXPECT_TRUE (face.lrmsButton->getClickingTogglesState());
    EXPECT_EQ (face.helpButton->getBounds(), juce::Rectangle<int> (528, 0, 16, 14));
    EXPECT_EQ (&face.helpButton->getLookAndFeel(), &face.helpLook);

    expectSlider (*face.holdSelector, juce::Slider::LinearHorizontal, { 433, 142, 87, 24 }, 2.0, face.holdLook, 0.0, 250);

    EXPECT_FALSE (face.flipRequest);
    EXPECT_FALSE (face.changed);
    EXPECT_EQ (face.backlightIndex, 2);
    EXPECT_TRUE (face.integrationText.isEmpty() && face.referenceText.isEmpty());

    // Both face images must be loaded before their sizes are compared. The backlight image is as
    // wide as one meter.
    ASSERT_TRUE (face.backgroundLR.isValid() && face.backgroundMS.isValid());
    EXPECT_EQ (face.backgroundLR.getBounds(), juce::Rectangle<int> (0, 0, 540, 167));
    EXPECT_EQ (face.backlightFaces.getBounds(), juce::Rectangle<int> (0, 0, 250, 610));
    EXPECT_EQ (face.background.getPixelData(), face.backgroundLR.getPixelData()); // shared, not copied
}

// The true probes sit on the flip strip's corners, (216,142) and (329,166), and inside it. The
// false probes sit one pixel past its left edge (215), right edge (330) and top edge (141), plus
// two points well away from it.
TEST_F (FrontPanelTest, OnlyTheStripBetweenTheControlsFlips)
{
    struct Case { juce::Point<int> at; bool flips; };
    const Case cases[] = {
        { { 216, 142 }, true },  { { 329, 166 }, true },  { { 270, 150 }, true },
        { { 215, 150 }, false }, { { 330, 150 }, false }, { { 250, 141 }, false },
        { { 100, 150 }, false }, { { 5, 5 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString().toStdString());
        // The static zone test and a real click must agree, so the hit rule lives in one place.
        EXPECT_EQ (FrontPanel::isInFlipZone (c.at), c.flips);

        auto& target = clickAt (face, c.at);
        EXPECT_EQ (&target, &face); // nothing lies over the strip or the probes around it
        // The change message is delivered asynchronously. It only shows in parent.events after
        // pending messages are dispatched.
        deliverMessages();

        EXPECT_EQ (face.flipRequest, c.flips);
        EXPECT_FALSE (face.changed);
        EXPECT_EQ (parent.events, c.flips ? justChange : std::vector<std::string>());
        // Clears the flag and the event log so each case is judged on its own.
        face.flipRequest = false;
        parent.events.clear();
    }
}

// The point (300,60) lies inside the right meter, which spans x 277..526, so the meter takes the
// click. It raises both of its own reset requests, leaves the left meter alone, and the face
// neither flips nor posts a change.
TEST_F (FrontPanelTest, ClicksOnMetersGoToTheMeters)
{
    auto& target = clickAt (face, { 300, 60 });
    EXPECT_EQ (&target, face.meterRight.get());
    EXPECT_TRUE (face.meterRight->holdResetRequest);
    EXPECT_TRUE (face.meterRight->overResetRequest);
    EXPECT_FALSE (face.meterLeft->holdResetRequest);
    deliverMessages();
    EXPECT_FALSE (face.flipRequest);
    EXPECT_TRUE (parent.events.empty());
}

// Each front control must set changed and post exactly one change message. Each step resets the
// flag and the log first, so a leftover from the step before cannot pass the check.
TEST_F (FrontPanelTest, EveryControlRaisesChangedAndOneChangeMessage)
{
    // The manual path is empty in a fresh store: the help click opens nothing but still counts.
    ASSERT_TRUE (face.manualPath->isEmpty());
    face.helpButton->triggerClick();
    deliverMessages();
    EXPECT_TRUE (face.changed);
    EXPECT_EQ (parent.events, justChange);

    face.changed = false;
    parent.events.clear();
    face.lrmsButton->triggerClick();
    deliverMessages();
    EXPECT_TRUE (face.lrmsButton->getToggleState());
    EXPECT_TRUE (face.changed);
    EXPECT_EQ (parent.events, justChange);

    face.changed = false;
    parent.events.clear();
    // sendNotificationSync runs the slider's listener inside setValue, so changed is already set
    // before any message is delivered.
    face.holdSelector->setValue (2.0, juce::sendNotificationSync);
    EXPECT_TRUE (face.changed);
    // A double-click at (40,12) returns the selector to its double-click value of 0. That is a
    // second change before delivery.
    face.holdSelector->mouseDoubleClick (mouseEvent (*face.holdSelector, { 40, 12 }));
    EXPECT_EQ (face.holdSelector->getValue(), 0.0);
    deliverMessages();
    EXPECT_EQ (parent.events, justChange); // two sends before one delivery: one callback
    EXPECT_FALSE (face.flipRequest);
}

// Hides both meters so the snapshot holds only the face's own painting. Only pixels above y 142
// (where the lower controls start) and left of x 528 (where the help button starts) are compared.
// Each pixel where the LR and MS images differ must show the chosen image exactly, which proves
// the image is drawn at scale 1 with no offset.
TEST_F (FrontPanelTest, PaintsTheCurrentFaceImageOneToOne)
{
    // Where the LR and MS faces differ, the painted face shows the current one.
    face.meterLeft->setVisible (false);
    face.meterRight->setVisible (false);

    for (auto* image : { &face.backgroundMS, &face.backgroundLR })
    {
        face.background = *image;
        const auto shown = veld::test::snapshot (face);
        int differing = 0, matching = 0;
        for (int y = 0; y < 142; ++y)
            for (int x = 0; x < 528; ++x)
                if (face.backgroundLR.getPixelAt (x, y) != face.backgroundMS.getPixelAt (x, y))
                {
                    ++differing;
                    matching += shown.getPixelAt (x, y) == image->getPixelAt (x, y);
                }
        // Guards against a pass with nothing tested, which would happen if the two images matched
        // across the whole region.
        EXPECT_GT (differing, 0);
        EXPECT_EQ (matching, differing);
    }
}

// Worked defaults: reference runs 0..24 and double-clicks back to 12, its midpoint. Over reference
// runs 0..3 and returns to 3, its top. Backlight runs 0..4 with a drag sensitivity of 112.
TEST_F (BackPanelTest, ControlsHaveTheirBoundsRangesDefaultsAndSensitivities)
{
    using S = juce::Slider;
    const auto rotary = S::RotaryVerticalDrag;

    expectSlider (*face.backlightKnob, rotary, { 195, 33, 43, 41 }, 4.0, face.slider1Look, 2.0, 112);
    expectSlider (*face.integrationKnob, rotary, { 105, 33, 43, 41 }, 20.0, face.uniLook, 10.0, 250);
    expectSlider (*face.referenceKnob, rotary, { 24, 34, 43, 41 }, 24.0, face.refLook, 12.0, 250);
    expectSlider (*face.midAttenSelector, S::LinearHorizontal, { 215, 125, 70, 41 }, 2.0, face.midAttenLook, 0.0, 250);
    expectSlider (*face.holdTimeKnob, rotary, { 64, 108, 43, 41 }, 20.0, face.uniLook, 10.0, 250);
    expectSlider (*face.overReferenceKnob, rotary, { 434, 33, 43, 41 }, 3.0, face.refLedLook, 3.0, 120);
    expectSlider (*face.overCountKnob, rotary, { 475, 109, 43, 41 }, 9.0, face.overLedLook, 2.0, 250);

    // The three label knobs carry a drag extent equal to their 250-pixel sensitivity.
    EXPECT_EQ (face.integrationKnob->normalDragExtent, 250);
    EXPECT_EQ (face.referenceKnob->normalDragExtent, 250);
    EXPECT_EQ (face.holdTimeKnob->normalDragExtent, 250);

    EXPECT_EQ (face.typeButton->getBounds(), juce::Rectangle<int> (140, 125, 65, 41));
    EXPECT_EQ (&face.typeButton->getLookAndFeel(), &face.buttonLook);

    EXPECT_FALSE (face.flipRequest);
    EXPECT_FALSE (face.changed);
    ASSERT_TRUE (face.background.isValid());
    EXPECT_EQ (face.background.getBounds(), juce::Rectangle<int> (0, 0, 540, 167));
}

// Each control is set synchronously to a new value. Integration, reference and hold time must post
// command 6, 5 and 8 before their change message; the rest post only the change. A 0 in the table
// means no command is expected.
TEST_F (BackPanelTest, KnobsSendChangesAndTheThreeLabelKnobsPostTheirCommandFirst)
{
    struct Case { const char* name; juce::Slider* knob; double value; int command; };
    const Case cases[] = {
        { "integration", face.integrationKnob.get(), 7, 6 },
        { "reference", face.referenceKnob.get(), 20, 5 },
        { "hold time", face.holdTimeKnob.get(), 3, 8 },
        { "backlight", face.backlightKnob.get(), 4, 0 },
        { "over reference", face.overReferenceKnob.get(), 1, 0 },
        { "over count", face.overCountKnob.get(), 8, 0 },
        { "mid attenuation", face.midAttenSelector.get(), 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.knob->setValue (c.value, juce::sendNotificationSync);
        EXPECT_TRUE (face.changed);
        deliverMessages();

        std::vector<std::string> expected;
        // Vectors compare in order, so the command must arrive before the change, not merely
        // alongside it.
        if (c.command != 0)
            expected.push_back ("command " + std::to_string (c.command));
        expected.push_back ("change");
        EXPECT_EQ (parent.events, expected);

        face.changed = false;
        parent.events.clear();
    }

    // The type switch toggles on a click and, like the plain knobs, posts only a change.
    face.typeButton->triggerClick();
    deliverMessages();
    EXPECT_TRUE (face.typeButton->getToggleState());
    EXPECT_TRUE (face.changed);
    EXPECT_EQ (parent.events, justChange);
    EXPECT_FALSE (face.flipRequest);
}

// Each knob is parked at 1 without notification, so the setup itself posts nothing.
TEST_F (BackPanelTest, OnlyADoubleClickResetsAKnobAndItNotifiesLikeADrag)
{
    struct Case { const char* name; juce::Slider* knob; double defaultValue; int command; };
    const Case cases[] = {
        { "reference", face.referenceKnob.get(), 12, 5 },
        { "hold time", face.holdTimeKnob.get(), 10, 8 },
        { "integration", face.integrationKnob.get(), 10, 6 },
        { "over count", face.overCountKnob.get(), 2, 0 },
        { "backlight", face.backlightKnob.get(), 2, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.knob->setValue (1.0, juce::dontSendNotification);

        // An Alt-click is an ordinary press.
        const juce::ModifierKeys altClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
        // JUCE's double-click return also fires on a single click with its chosen modifiers, Alt
        // by default. The value staying at 1 shows these knobs respond only to a real
        // double-click.
        c.knob->mouseDown (mouseEvent (*c.knob, { 20, 20 }, altClick));
        c.knob->mouseUp (mouseEvent (*c.knob, { 20, 20 }, altClick));
        EXPECT_EQ (c.knob->getValue(), 1.0);

        // A click count of 2 makes this a double-click event.
        c.knob->mouseDoubleClick (mouseEvent (*c.knob, { 20, 20 }, {}, 2));
        EXPECT_EQ (c.knob->getValue(), c.defaultValue);
        // The reset notifies like a drag: label knobs post their command first, then the change.
        deliverMessages();

        std::vector<std::string> expected;
        if (c.command != 0)
            expected.push_back ("command " + std::to_string (c.command));
        expected.push_back ("change");
        EXPECT_EQ (parent.events, expected);
        parent.events.clear();
    }
}

// Labels, the version text and the bare face are all part of the face, so a click there flips it.
// Knobs and switches take the click themselves.
TEST_F (BackPanelTest, AClickOnTheFaceFlipsButAClickOnAControlDoesNot)
{
    struct Case { const char* what; juce::Point<int> at; bool flips; };
    const Case cases[] = {
        { "version text", { 345, 92 }, true },
        { "reference label", { 30, 82 }, true },
        { "integration label", { 120, 82 }, true },
        { "hold-time label", { 80, 155 }, true },
        { "bare face", { 360, 140 }, true },
        { "backlight knob", { 216, 50 }, false },
        { "over-count knob", { 490, 125 }, false },
        { "type switch", { 170, 140 }, false },
        { "mid attenuation", { 240, 140 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& target = clickAt (face, c.at);
        // A slider that got the press is sent the matching release at the same point, so the press
        // completes before the next case.
        if (auto* slider = dynamic_cast<juce::Slider*> (&target))
            slider->mouseUp (mouseEvent (*slider, slider->getLocalPoint (&face, c.at)));
        deliverMessages();

        EXPECT_EQ (face.flipRequest, c.flips);
        // Control cases check only that the face does not flip. What a control posts on a press is
        // not checked here.
        if (c.flips)
            EXPECT_EQ (parent.events, justChange);
        face.flipRequest = false;
        face.changed = false;
        parent.events.clear();
    }
}

TEST_F (BackPanelTest, LabelsAndVersionArePaintedInsideTheirBoxes)
{
    // The reference snapshot, taken with the label texts as the fixture leaves them, before any
    // case sets one.
    const auto blank = veld::test::snapshot (face);

    // The version text is painted over the face image.
    int versionPixels = 0;
    // The version region, x 290..399 and y 84..97, must differ from the raw background in more
    // than 10 pixels. This shows paint draws text on top of the image.
    for (int y = 84; y < 98; ++y)
        for (int x = 290; x < 400; ++x)
            versionPixels += blank.getPixelAt (x, y) != face.background.getPixelAt (x, y);
    EXPECT_GT (versionPixels, 10);

    // A pointer to member lets one loop set each of the three label strings in turn.
    struct Case { juce::String BackPanel::*text; juce::Rectangle<int> box; };
    const Case cases[] = {
        { &BackPanel::referenceText, { 14, 73, 62, 14 } },
        { &BackPanel::integrationText, { 100, 72, 52, 14 } },
        { &BackPanel::holdTimeText, { 59, 147, 52, 14 } },
    };

    for (const auto& c : cases)
    {
        // The sample text is set for one snapshot only and then cleared, so each case differs from
        // the blank snapshot only by its own label.
        face.*c.text = "-12.0dBFS";
        const auto labelled = veld::test::snapshot (face);
        face.*c.text = {};

        int inside = 0, outside = 0;
        for (int y = 0; y < 167; ++y)
            for (int x = 0; x < 540; ++x)
                if (labelled.getPixelAt (x, y) != blank.getPixelAt (x, y))
                    ++(c.box.contains (x, y) ? inside : outside);

        EXPECT_GT (inside, 10) << c.box.toString();
        EXPECT_EQ (outside, 0) << c.box.toString();
    }
}

// The mono meter face and settings face on their own: layout, looks, flip zones, flags, change
// messages, painting, and how the face image and Veld Arlo's backlight strip fit together.
#include "arlom/BackPanel.h"
#include "arlom/FrontPanel.h"
#include "platform/WindowsRegistry.h"
#include "support/FaceFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace veld::arlom;
using veld::test::clickAt;
using veld::test::deliverMessages;
using veld::test::mouseEvent;

namespace
{
using FrontPanelTest = veld::test::FaceFixture<FrontPanel, 274>;
using BackPanelTest = veld::test::FaceFixture<BackPanel, 274>;

int differingPixels (const juce::Image& a, juce::Rectangle<int> areaA, const juce::Image& b, juce::Point<int> originB)
{
    int differing = 0;
    for (int y = 0; y < areaA.getHeight(); ++y)
        for (int x = 0; x < areaA.getWidth(); ++x)
            differing += a.getPixelAt (areaA.getX() + x, areaA.getY() + y) != b.getPixelAt (originB.x + x, originB.y + y);
    return differing;
}
} // namespace

TEST_F (FrontPanelTest, OneArloMeterAndTheControlsAreLaidOutWithTheirLooks)
{
    EXPECT_EQ (face.getBounds(), juce::Rectangle<int> (0, 0, 274, 167));

    // Veld Arlo's meter class with its left-meter geometry.
    const veld::arlo::COldVuMeter2& meter = *face.meter;
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (12, 16, 250, 116));
    EXPECT_EQ (meter.pivot, juce::Point<float> (128.0f, 155.0f));
    EXPECT_EQ (meter.needleInnerRadius, 3.0f);
    EXPECT_EQ (meter.needleOuterRadius, 134.0f);
    EXPECT_EQ (meter.holdInnerRadius, 121.0f);
    EXPECT_EQ (meter.holdOuterRadius, 134.0f);
    EXPECT_TRUE (meter.isVisible());

    const auto& hold = *face.holdSelector;
    EXPECT_EQ (hold.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (hold.getBounds(), juce::Rectangle<int> (167, 142, 87, 24));
    EXPECT_EQ (hold.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (hold.getMinimum(), 0.0);
    EXPECT_EQ (hold.getMaximum(), 2.0);
    EXPECT_EQ (hold.getInterval(), 1.0);
    EXPECT_EQ (hold.getValue(), 0.0);
    EXPECT_EQ (&hold.getLookAndFeel(), &face.holdLook);
    EXPECT_TRUE (hold.isDoubleClickReturnEnabled());
    EXPECT_EQ (hold.getDoubleClickReturnValue(), 0.0);
    EXPECT_TRUE (hold.isVisible());

    EXPECT_EQ (face.helpButton->getBounds(), juce::Rectangle<int> (262, 0, 16, 14));
    EXPECT_EQ (&face.helpButton->getLookAndFeel(), &face.helpLook);
    EXPECT_TRUE (face.helpButton->isVisible());
    EXPECT_EQ (face.getNumChildComponents(), 3);

    EXPECT_FALSE (face.flipRequest);
    EXPECT_FALSE (face.changed);
    EXPECT_EQ (face.backlightIndex, 2);
    EXPECT_TRUE (face.holdLook.getSprite().isValid() && face.helpLook.getSprite().isValid());
}

// The editor draws frame backlightIndex of the strip into the face at (12, 16); the face is
// decoded with frame 2 already there, so the first redraw after opening changes nothing.
TEST_F (FrontPanelTest, FaceImageCarriesTheStripsDefaultFrameBehindTheMeter)
{
    ASSERT_TRUE (face.background.isValid() && face.backlightFaces.isValid());
    EXPECT_EQ (face.background.getBounds(), juce::Rectangle<int> (0, 0, 274, 167));
    EXPECT_EQ (face.backlightFaces.getBounds(), juce::Rectangle<int> (0, 0, 250, 610));

    const juce::Rectangle<int> behindMeter (FrontPanel::backlightX, FrontPanel::backlightY,
                                            FrontPanel::backlightFrameWidth, FrontPanel::backlightFrameHeight);
    EXPECT_EQ (behindMeter, juce::Rectangle<int> (12, 16, 250, 122));
    for (int level = 0; level < FrontPanel::backlightFrames; ++level)
        EXPECT_EQ (differingPixels (face.background, behindMeter, face.backlightFaces, { 0, 122 * level }) == 0,
                   level == face.backlightIndex)
            << "level " << level;
}

TEST_F (FrontPanelTest, OnlyTheStripLeftOfTheHoldSelectorFlips)
{
    struct Case { juce::Point<int> at; bool flips; };
    const Case cases[] = {
        { { 5, 142 }, true },   { { 123, 166 }, true },  { { 60, 155 }, true },
        { { 4, 150 }, false },  { { 124, 150 }, false }, { { 60, 141 }, false },
        { { 160, 160 }, false }, { { 5, 5 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString().toStdString());
        EXPECT_EQ (FrontPanel::isInFlipZone (c.at), c.flips);

        auto& target = clickAt (face, c.at);
        EXPECT_EQ (&target, &face); // nothing lies over the strip or the probes around it
        EXPECT_EQ (face.flipRequest, c.flips);
        EXPECT_FALSE (face.changed);
        EXPECT_EQ (deliveredChanges(), c.flips ? 1 : 0);
        face.flipRequest = false;
    }
}

TEST_F (FrontPanelTest, AClickOnTheMeterGoesToTheMeter)
{
    auto& target = clickAt (face, { 140, 60 });
    EXPECT_EQ (&target, face.meter.get());
    EXPECT_TRUE (face.meter->holdResetRequest);
    EXPECT_TRUE (face.meter->overResetRequest);
    EXPECT_FALSE (face.flipRequest);
    EXPECT_FALSE (face.changed);
    EXPECT_EQ (deliveredChanges(), 0);
}

TEST_F (FrontPanelTest, ControlsRaiseChangedAndSendOneChangeMessage)
{
    // A fresh store has no manual path: the help click opens nothing but still counts.
    ASSERT_TRUE (face.manualPath->isEmpty());
    face.helpButton->triggerClick();
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_TRUE (face.changed);

    face.changed = false;
    face.holdSelector->setValue (2.0, juce::sendNotificationSync);
    EXPECT_TRUE (face.changed);
    // An Alt-click is an ordinary press, not a reset.
    const juce::ModifierKeys altClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    face.holdSelector->mouseDown (mouseEvent (*face.holdSelector, { 78, 12 }, altClick));
    face.holdSelector->mouseUp (mouseEvent (*face.holdSelector, { 78, 12 }, altClick));
    EXPECT_EQ (face.holdSelector->getValue(), 2.0);
    face.holdSelector->mouseDoubleClick (mouseEvent (*face.holdSelector, { 40, 12 }, {}, 2));
    EXPECT_EQ (face.holdSelector->getValue(), 0.0);
    EXPECT_EQ (deliveredChanges(), 1); // several sends before one delivery: one callback
    EXPECT_FALSE (face.flipRequest);
}

TEST (FrontPanelManual, PathIsReadFromTheStoreWhenTheFaceIsMade)
{
    const juce::String value = "HKEY_CURRENT_USER\\Software\\Veld-works\\VELDGAUGE21\\manualpath";
    ASSERT_TRUE (veld::platform::WindowsRegistry::setValue (value, "/nonexistent/Veld Manual.pdf"));
    FrontPanel face;
    veld::test::clearConfigHome();

    EXPECT_EQ (*face.manualPath, "/nonexistent/Veld Manual.pdf");
    face.helpButton->triggerClick(); // names nothing that exists: only the change
    deliverMessages();
    EXPECT_TRUE (face.changed);
    EXPECT_TRUE (FrontPanel().manualPath->isEmpty());
}

// What the face paints is its current image, so a frame the editor draws into it shows at once.
TEST_F (FrontPanelTest, PaintsItsImageOneToOneIncludingWhatTheEditorDrawsIntoIt)
{
    face.meter->setVisible (false);
    {
        juce::Graphics g (face.background);
        g.drawImage (face.backlightFaces, 12, 16, 250, 122, 0, 122 * 4, 250, 122);
    }
    const auto shown = veld::test::snapshot (face);
    EXPECT_EQ (differingPixels (shown, { 0, 0, 262, 142 }, face.background, { 0, 0 }), 0);
    EXPECT_EQ (differingPixels (shown, { 0, 142, 167, 25 }, face.background, { 0, 142 }), 0);
    EXPECT_EQ (differingPixels (shown, { 12, 16, 250, 122 }, face.backlightFaces, { 0, 122 * 4 }), 0);
}

TEST_F (BackPanelTest, HasNoControlsAndAnyClickFlips)
{
    EXPECT_EQ (face.getBounds(), juce::Rectangle<int> (0, 0, 274, 167));
    EXPECT_EQ (face.getNumChildComponents(), 0);
    EXPECT_FALSE (face.flipRequest);
    ASSERT_TRUE (face.background.isValid());
    EXPECT_EQ (face.background.getBounds(), juce::Rectangle<int> (0, 0, 274, 167));

    for (const juce::Point<int> at : { juce::Point<int> (139, 92), { 0, 0 }, { 273, 166 }, { 5, 150 }, { 140, 60 } })
    {
        SCOPED_TRACE (at.toString().toStdString());
        EXPECT_EQ (&clickAt (face, at), &face);
        EXPECT_TRUE (face.flipRequest);
        EXPECT_EQ (deliveredChanges(), 1);
        face.flipRequest = false;
    }
}

TEST_F (BackPanelTest, PaintsItsImageAndTheVersionInsideItsBox)
{
    const auto shown = veld::test::snapshot (face);
    const juce::Rectangle<int> box (84, 84, 110, 14);
    int inside = 0, outside = 0;
    for (int y = 0; y < 167; ++y)
        for (int x = 0; x < 274; ++x)
            if (shown.getPixelAt (x, y) != face.background.getPixelAt (x, y))
                ++(box.contains (x, y) ? inside : outside);
    EXPECT_GT (inside, 10);
    EXPECT_EQ (outside, 0);

    FrontPanel front;
    EXPECT_GT (differingPixels (face.background, { 0, 0, 274, 167 }, front.background, { 0, 0 }), 274 * 167 / 2);
}

// This product's value setting of Veld Arlo's meter: the third value is the raw hold parameter,
// and the hold needle shows from 0.25 up; the values are limited as for Veld Arlo.
TEST_F (FrontPanelTest, TheMeterTakesTheRawHoldParameter)
{
    auto& meter = *face.meter;
    struct Case { float h; bool holdNeedle; };
    const Case cases[] = { { 0.0f, false }, { 0.2499f, false }, { 0.25f, true }, { 0.5f, true }, { 1.0f, true },
                           { 1.0e30f, true }, { -1.0f, false }, { std::nanf (""), false },
                           { std::numeric_limits<float>::infinity(), true } };

    for (const auto& c : cases)
    {
        meter.setValuesFromHoldParameter (5.0f, std::nanf (""), c.h, 0.0f);
        EXPECT_EQ (meter.holdVisible, c.holdNeedle) << c.h;
        EXPECT_EQ (meter.needleValue, 3.0f);
        EXPECT_EQ (meter.holdValue, -0.05f);
        EXPECT_EQ (meter.overLedState, 0.0f);
    }
}

// Whatever the meter draws for a value lies in the strip it repaints when the value leaves or
// hides: a needle or hold needle anywhere in a band, up to the end stop, leaves nothing behind.
TEST_F (FrontPanelTest, EverythingTheMeterDrawsLiesInTheStripItRepaints)
{
    struct Recording : veld::arlo::COldVuMeter2
    {
        using COldVuMeter2::COldVuMeter2;
        std::vector<juce::Rectangle<int>> repaints;
        void repaintArea (juce::Rectangle<int> area) override { repaints.push_back (area); }
    };

    const auto& law = veld::arlo::COldVuMeter2::vuLaw();
    for (const float value : { -0.05f, 0.0f, 0.4999f, 0.5f, 1.0f, 1.0999f, 1.1f, 1.3f, 1.5f, 3.0f })
    {
        SCOPED_TRACE (value);
        Recording meter (juce::Image(), face.meter->pivot, 3.0f, 134.0f, 121.0f, 134.0f);
        meter.setBounds (face.meter->getBounds());
        meter.setValuesFromHoldParameter (value, value, 1.0f, 2.0f); // no LED
        meter.repaintNeedleAreas();
        meter.repaints.clear();
        meter.repaintNeedleAreas(); // the strips of a value that stays in its band
        ASSERT_EQ (meter.repaints.size(), 3u);
        const auto strip = meter.repaints[0];
        EXPECT_EQ (meter.repaints[1], strip);

        const auto drawn = veld::test::snapshot (meter);
        int outside = 0;
        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
                outside += drawn.getPixelAt (x, y).getAlpha() > 0 && ! strip.contains (x, y) ? 1 : 0;
        EXPECT_EQ (outside, 0) << "strip " << strip.toString() << ", high strip " << law.highStrip.toString();
    }
}

// The mono PPM meter face and settings face on their own: layout (where the artwork prints each
// part), looks, flip zones, flags, change messages, the help button and painting.
#include "corram/BackPanel.h"
#include "corram/FrontPanel.h"
#include "platform/WindowsRegistry.h"
#include "support/FaceFixture.h"
#include "support/TestSupport.h"
#include "tools/artgen/CorraMLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

using namespace veld::corram;
using veld::test::clickAt;
using veld::test::deliverMessages;
using veld::test::mouseEvent;
namespace layout = veld::artgen::corramlayout;

namespace
{
const juce::String manualPathValue = "HKEY_CURRENT_USER\\Software\\Veld-works\\VELDGAUGE21\\manualpath";

using MonoPpmFrontPanel = veld::test::FaceFixture<FrontPanel, 274>;
using MonoPpmBackPanel = veld::test::FaceFixture<BackPanel, 274>;

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}
} // namespace

// The meter is Veld Corra's class with its left-meter geometry, at the place whose dial, scale
// centre and plain LED place the artwork prints; the controls sit on their printed slots.
TEST_F (MonoPpmFrontPanel, OneCorraMeterAndTheControlsSitWhereTheArtworkPrintsThem)
{
    EXPECT_EQ (face.getBounds(), juce::Rectangle<int> (0, 0, 274, 167));
    ASSERT_TRUE (face.background.isValid());
    EXPECT_EQ (face.background.getBounds(), juce::Rectangle<int> (0, 0, 274, 167));

    const veld::corra::COldVuMeter2& meter = *face.meter;
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (12, 16, 250, 115));
    EXPECT_EQ (meter.getPosition(), juce::Point<int> (layout::meterX, layout::meterY));
    EXPECT_EQ (meter.pivot, juce::Point<float> (126.0f, 149.8f));
    EXPECT_EQ (meter.needleInnerRadius, 3.0f);
    EXPECT_EQ (meter.needleOuterRadius, 121.0f);
    EXPECT_EQ (meter.holdInnerRadius, 108.0f);
    EXPECT_EQ (meter.holdOuterRadius, 121.0f);
    EXPECT_EQ (meter.law.angle, veld::corra::COldVuMeter2::ppmLaw().angle);
    EXPECT_EQ (meter.law.led.translated (meter.getX(), meter.getY()), layout::ledPlace);
    EXPECT_EQ (layout::ledPlace, juce::Rectangle<int> (222, 30, 20, 20));
    EXPECT_TRUE (meter.ledSprite.isValid());
    EXPECT_FALSE (meter.holdVisible);
    EXPECT_TRUE (meter.isVisible());

    const auto& hold = *face.holdSelector;
    EXPECT_EQ (hold.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (hold.getBounds(), juce::Rectangle<int> (167, 142, 87, 24));
    EXPECT_EQ (hold.getBounds(), layout::holdSelector);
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
    EXPECT_TRUE (face.helpButton->getBounds().contains (layout::helpIcon));
    EXPECT_EQ (&face.helpButton->getLookAndFeel(), &face.helpLook);
    EXPECT_TRUE (face.helpButton->isVisible());
    EXPECT_EQ (face.getNumChildComponents(), 3);

    EXPECT_FALSE (face.flipRequest);
    EXPECT_FALSE (face.changed);
    EXPECT_TRUE (face.holdLook.getSprite().isValid() && face.helpLook.getSprite().isValid());
}

TEST_F (MonoPpmFrontPanel, OnlyTheStripLeftOfTheHoldSelectorFlips)
{
    const struct { juce::Point<int> at; bool flips; } cases[] = {
        { { 5, 142 }, true },   { { 123, 166 }, true },  { { 60, 155 }, true },
        { { 4, 150 }, false },  { { 124, 150 }, false }, { { 60, 141 }, false },
        { { 160, 160 }, false }, { { 8, 5 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString().toStdString());
        EXPECT_EQ (FrontPanel::isInFlipZone (c.at), c.flips);
        EXPECT_EQ (layout::flipStrip.contains (c.at), c.flips); // the strip the plate is printed on

        auto& target = clickAt (face, c.at);
        EXPECT_EQ (&target, &face); // nothing lies over the strip or the probes around it
        EXPECT_EQ (face.flipRequest, c.flips);
        EXPECT_FALSE (face.changed);
        EXPECT_EQ (deliveredChanges(), c.flips ? 1 : 0);
        face.flipRequest = false;
    }
}

TEST_F (MonoPpmFrontPanel, AClickOnTheMeterGoesToTheMeter)
{
    auto& target = clickAt (face, { 140, 60 });
    EXPECT_EQ (&target, face.meter.get());
    EXPECT_TRUE (face.meter->holdResetRequest);
    EXPECT_TRUE (face.meter->overResetRequest);
    EXPECT_FALSE (face.flipRequest);
    EXPECT_FALSE (face.changed);
    EXPECT_EQ (deliveredChanges(), 0);
}

TEST_F (MonoPpmFrontPanel, ControlsRaiseChangedAndSendOneChangeMessage)
{
    // A fresh store has no manual path: the help click opens nothing but still counts.
    ASSERT_TRUE (face.manualPath->isEmpty());
    face.helpButton->triggerClick();
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_TRUE (face.changed);

    face.changed = false;
    face.holdSelector->setValue (2.0, juce::sendNotificationSync);
    EXPECT_TRUE (face.changed);
    // An Alt-click is an ordinary press, not a reset; a double-click without modifier resets.
    const juce::ModifierKeys altClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    face.holdSelector->mouseDown (mouseEvent (*face.holdSelector, { 78, 12 }, altClick));
    face.holdSelector->mouseUp (mouseEvent (*face.holdSelector, { 78, 12 }, altClick));
    EXPECT_EQ (face.holdSelector->getValue(), 2.0);
    face.holdSelector->mouseDoubleClick (mouseEvent (*face.holdSelector, { 40, 12 }, {}, 2));
    EXPECT_EQ (face.holdSelector->getValue(), 0.0);
    EXPECT_EQ (deliveredChanges(), 1); // several sends before one delivery: one callback
    EXPECT_FALSE (face.flipRequest);

    // Set by the editor without notification: nothing reaches the face.
    face.changed = false;
    face.holdSelector->setValue (1.0, juce::dontSendNotification);
    EXPECT_FALSE (face.changed);
    EXPECT_EQ (deliveredChanges(), 0);
}

// The help button hands the path read when the face was made to the desktop's opener (a
// stand-in that records its argument); other controls open nothing, nor does a path that names
// nothing.
TEST (MonoPpmFrontPanelManual, HelpOpensThePathReadWhenTheFaceWasMade)
{
    const auto root = juce::File::createTempFile ("veld-corram-manual");
    ASSERT_TRUE (root.getChildFile ("bin").createDirectory());
    const auto opener = root.getChildFile ("bin/xdg-open");
    const auto calls = root.getChildFile ("calls");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + calls.getFullPathName() + "\"\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    const juce::String oldPath = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
    setenv ("PATH", (root.getChildFile ("bin").getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    const auto manual = root.getChildFile ("Veld Manual.pdf");
    ASSERT_TRUE (manual.replaceWithText ("manual"));
    ASSERT_TRUE (veld::platform::WindowsRegistry::setValue (manualPathValue, manual.getFullPathName()));
    FrontPanel face;
    ASSERT_TRUE (veld::platform::WindowsRegistry::setValue (manualPathValue, "/nonexistent/Other.pdf"));
    FrontPanel missing;
    veld::test::clearConfigHome();
    FrontPanel unset;

    EXPECT_EQ (*face.manualPath, manual.getFullPathName());
    EXPECT_EQ (*missing.manualPath, "/nonexistent/Other.pdf");
    EXPECT_TRUE (unset.manualPath->isEmpty());

    face.holdSelector->setValue (1.0, juce::sendNotificationSync);
    missing.helpButton->triggerClick();
    unset.helpButton->triggerClick();
    face.helpButton->triggerClick();
    deliverMessages();
    EXPECT_TRUE (face.changed && missing.changed && unset.changed);

    // Only the last click may start the opener; once its record is there, it is the only one.
    for (int i = 0; i < 2000 && ! calls.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    EXPECT_EQ (calls.loadFileAsString(), manual.getFullPathName() + "\n");

    setenv ("PATH", oldPath.toRawUTF8(), 1);
    root.deleteRecursively();
}

// What the face paints is its image, one to one; the meter and the controls paint over it.
TEST_F (MonoPpmFrontPanel, PaintsItsImageOneToOne)
{
    for (auto* child : face.getChildren())
        child->setVisible (false);
    const auto shown = veld::test::snapshot (face);
    EXPECT_EQ (differingPixels (shown, face.background, face.getLocalBounds()), 0);
}

TEST_F (MonoPpmBackPanel, HasNoControlsTakesTheFocusAndAnyClickFlips)
{
    EXPECT_EQ (face.getBounds(), juce::Rectangle<int> (0, 0, 274, 167));
    EXPECT_EQ (face.getNumChildComponents(), 0);
    EXPECT_TRUE (face.getWantsKeyboardFocus());
    EXPECT_FALSE (face.flipRequest);
    ASSERT_TRUE (face.background.isValid());
    EXPECT_EQ (face.background.getBounds(), juce::Rectangle<int> (0, 0, 274, 167));

    for (const juce::Point<int> at : { juce::Point<int> (137, 92), { 0, 0 }, { 273, 166 }, { 5, 150 }, { 140, 60 } })
    {
        SCOPED_TRACE (at.toString().toStdString());
        EXPECT_EQ (&clickAt (face, at), &face);
        EXPECT_TRUE (face.flipRequest);
        EXPECT_EQ (deliveredChanges(), 1);
        face.flipRequest = false;
    }
}

// The version text lands inside its box on the plain ground the artwork leaves there, and nowhere
// else; the face is not the meter face.
TEST_F (MonoPpmBackPanel, PaintsItsImageAndTheVersionInsideItsBox)
{
    EXPECT_EQ (BackPanel::versionBox, juce::Rectangle<int> (82, 84, 110, 14));
    EXPECT_EQ (BackPanel::versionBox, layout::versionBox);

    const auto shown = veld::test::snapshot (face);
    const int inside = differingPixels (shown, face.background, BackPanel::versionBox);
    EXPECT_GT (inside, 10);
    EXPECT_EQ (differingPixels (shown, face.background, face.getLocalBounds()), inside);

    FrontPanel front;
    EXPECT_GT (differingPixels (face.background, front.background, face.getLocalBounds()), 274 * 167 / 2);
}

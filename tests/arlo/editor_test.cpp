// The stereo VU editor driven as the host and the user would drive it, without a display: the
// tick is called directly, clicks are synthetic, posted messages are delivered by hand.
#include "arlo/ArloHarness.h"
#include "arlo/VeldArloAudioProcessorEditor.h"
#include "platform/WindowsRegistry.h"
#include "support/EditorInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace veld::arlo;
using veld::test::clickAt;
using veld::test::deliverMessages;
using veld::test::mouseEvent;

namespace
{
using Editor = VeldArloAudioProcessorEditor;

// One processor with its editor open. The editor's own timer is stopped: the tests tick it.
struct Instance : veld::test::EditorInstance<VeldArloAudioProcessor, Editor>
{
    Instance() : EditorInstance (test::preparedProcessor()) { open(); }
};

// A fresh process's settings on an empty store, before any processor exists.
struct FreshProcess
{
    FreshProcess() { test::freshProcess(); }
};

struct EditorTest : ::testing::Test, FreshProcess
{
    Instance one;
};

juce::String stored (int textIndex)
{
    return veld::platform::WindowsRegistry::getValue (settingPath (textIndex), "missing");
}

bool sharesPixels (const juce::Image& a, const juce::Image& b)
{
    return a.getPixelData() == b.getPixelData();
}

// True when the 250 x 122 area of face at (x, y) shows backlight frame `frame`.
bool showsBacklightFrame (const FrontPanel& face, int x, int y, int frame)
{
    for (int j = 0; j < 122; j += 7)
        for (int i = 0; i < 250; i += 7)
            if (face.background.getPixelAt (x + i, y + j) != face.backlightFaces.getPixelAt (i, 122 * frame + j))
                return false;
    return true;
}

// A steady block whose time stamp lies ahead of the clock, so k is 0 and the display values are
// exactly the block's values however long the test takes.
void setBlock (VeldArloAudioProcessor& p, float needleLeft, float needleRight)
{
    p.needleLeft = p.blockStartNeedleLeft = needleLeft;
    p.needleRight = p.blockStartNeedleRight = needleRight;
    p.blockTime = juce::Time::getMillisecondCounter() * 0.001 + 1000.0;
    p.blockDuration = 0.01;
}
} // namespace

TEST_F (EditorTest, OpensOnTheMeterFaceWithControlsFromTheSettingsAndPushesNothing)
{
    // Reopened in hold mode Infinity with a held maximum (a push would clear it) and a backlight
    // away from the knob's initial position.
    one.editor.reset();
    one.p().setParameter (1, 0.5f);
    one.p().infiniteHoldLeft = 0.7;
    one.p().setSetting (1.0f, 4);
    deliverMessages();
    one.host.changes.clear();

    one.editor = std::make_unique<Editor> (one.p());
    one.editor->stopTimer();
    deliverMessages();

    EXPECT_TRUE (one.host.changes.empty());
    EXPECT_EQ (one.p().infiniteHoldLeft, 0.7);
    EXPECT_EQ (one.back().backlightKnob->getValue(), 4.0);
    EXPECT_FALSE (one.back().changed);
    EXPECT_TRUE (showsBacklightFrame (one.front(), 12, 16, 4));

    auto& e = *one.editor;
    EXPECT_EQ (e.getWidth(), 540);
    EXPECT_EQ (e.getHeight(), 167);
    EXPECT_TRUE (one.front().isVisible());
    EXPECT_FALSE (one.back().isVisible());
    EXPECT_GT (e.getIndexOfChildComponent (&one.front()), e.getIndexOfChildComponent (&one.back()));
    EXPECT_TRUE (one.front().isOpaque() && one.back().isOpaque());
    EXPECT_EQ (one.front().meterLeft->overLedState, 0.0f);
    EXPECT_EQ (one.front().meterRight->needleValue, 0.0f);
    EXPECT_FALSE (one.front().meterRight->holdVisible);

    one.p().setSetting (0.5f, 4);
    one.tick();
    deliverMessages();

    // The default settings: integration and hold 0.5, reference 0.5, over count 0.222, over
    // reference 1, mid attenuation 0.5, backlight 0.5, meter type 0.5 (type B, switch on).
    auto& b = one.back();
    EXPECT_EQ (b.integrationKnob->getValue(), 10.0);
    EXPECT_EQ (b.referenceKnob->getValue(), 12.0);
    EXPECT_EQ (b.holdTimeKnob->getValue(), 10.0);
    EXPECT_EQ (b.overCountKnob->getValue(), 2.0);
    EXPECT_EQ (b.overReferenceKnob->getValue(), 3.0);
    EXPECT_EQ (b.midAttenSelector->getValue(), 1.0);
    EXPECT_EQ (b.backlightKnob->getValue(), 2.0);
    EXPECT_TRUE (b.typeButton->getToggleState());
    EXPECT_EQ (b.integrationText, "300ms");
    EXPECT_EQ (b.referenceText, "-12.0dBFS");
    EXPECT_EQ (b.holdTimeText, "1.00s");
    EXPECT_EQ (b.integrationKnob->getInterval(), 1.0);

    EXPECT_EQ (one.front().backlightIndex, 2);
    EXPECT_TRUE (showsBacklightFrame (one.front(), 12, 16, 2));
    EXPECT_TRUE (showsBacklightFrame (one.front(), 277, 16, 2));
}

TEST_F (EditorTest, CommandMessagesSetTheirSettingAndOthersAreIgnored)
{
    auto& b = one.back();
    struct Case { int command; juce::Slider* knob; double value; int textIndex; float expected; };
    const Case cases[] = {
        { 6, b.integrationKnob.get(), 7, 6, 0.349999994f },
        { 5, b.referenceKnob.get(), 24, 5, 0.999984026f }, // 24 x 0.041666, not 1
        { 8, b.holdTimeKnob.get(), 12, 8, 0.6f },
    };

    for (const auto& c : cases)
    {
        c.knob->setValue (c.value, juce::dontSendNotification);
        one.editor->handleCommandMessage (c.command);
        EXPECT_EQ (one.p().getSetting (c.textIndex), c.expected) << c.command;
    }

    std::vector<float> before;
    for (int i = 3; i <= 10; ++i)
        before.push_back (one.p().getSetting (i));
    b.integrationKnob->setValue (20, juce::dontSendNotification);
    for (int command : { 0, 4, 7, 9, -1, 1000 })
        one.editor->handleCommandMessage (command);
    for (int i = 3; i <= 10; ++i)
        EXPECT_EQ (one.p().getSetting (i), before[(size_t) (i - 3)]) << i;
}

TEST_F (EditorTest, TurningAKnobUpdatesTheSettingAndTheLabels)
{
    auto& b = one.back();
    b.referenceKnob->setValue (24, juce::sendNotificationSync);
    deliverMessages();
    b.integrationKnob->setValue (0, juce::sendNotificationSync);
    deliverMessages();

    EXPECT_EQ (one.p().getSetting (5), 0.999984026f);
    EXPECT_EQ (b.referenceText, "-0.0dBFS");
    EXPECT_EQ (one.front().referenceText, "-0.0dBFS");
    EXPECT_EQ (b.integrationText, "53ms");
    EXPECT_EQ (one.front().integrationText, "53ms");
    EXPECT_FALSE (b.changed);
}

TEST_F (EditorTest, AChangeMessagePushesEveryControlToTheSettingsAndTheHost)
{
    auto& b = one.back();
    auto& f = one.front();
    const auto quiet = juce::dontSendNotification;
    b.backlightKnob->setValue (3, quiet);
    b.overReferenceKnob->setValue (2, quiet);
    b.overCountKnob->setValue (9, quiet);
    b.typeButton->setToggleState (true, quiet);
    b.midAttenSelector->setValue (2, quiet);
    f.holdSelector->setValue (2, quiet);
    f.lrmsButton->setToggleState (true, quiet);
    b.changed = f.changed = true;

    one.editor->changeListenerCallback (nullptr);

    EXPECT_EQ (one.p().getSetting (7), 0.75f);
    EXPECT_EQ (one.p().getSetting (10), (float) (2 * (double) 0.333f));
    EXPECT_EQ (one.p().getSetting (9), 0.999f);
    EXPECT_EQ (one.p().getSetting (3), 1.0f);
    EXPECT_EQ (one.p().getSetting (4), 1.0f);
    EXPECT_EQ (one.p().getParameter (1), 1.0f);
    EXPECT_EQ (one.p().getParameter (0), 1.0f);
    const std::vector<std::pair<int, float>> notified { { 1, 1.0f }, { 0, 1.0f } };
    EXPECT_EQ (one.host.changes, notified);

    EXPECT_FALSE (b.changed || f.changed);
    EXPECT_EQ (f.backlightIndex, 3);
    EXPECT_TRUE (sharesPixels (f.background, f.backgroundMS));
    EXPECT_TRUE (showsBacklightFrame (f, 277, 16, 3));
    EXPECT_EQ (b.holdTimeText, one.p().getSettingText (8));
}

TEST_F (EditorTest, FlipsToTheSettingsFaceAndSavesOnTheWayBack)
{
    auto& e = *one.editor;
    e.setVisible (true); // as the host shows it
    EXPECT_EQ (&clickAt (e, { 250, 150 }), &one.front());
    deliverMessages();
    EXPECT_FALSE (one.front().isVisible());
    EXPECT_TRUE (one.back().isVisible());
    EXPECT_GT (e.getIndexOfChildComponent (&one.back()), e.getIndexOfChildComponent (&one.front()));
    EXPECT_FALSE (one.front().flipRequest);

    one.back().referenceKnob->setValue (20, juce::sendNotificationSync);
    deliverMessages();
    EXPECT_TRUE (one.back().isVisible());
    EXPECT_EQ (stored (5), "missing"); // changes take effect at once; the store waits

    EXPECT_EQ (&clickAt (e, { 345, 92 }), &one.back()); // on the version text
    deliverMessages();
    EXPECT_TRUE (one.front().isVisible());
    EXPECT_FALSE (one.back().isVisible());
    EXPECT_GT (e.getIndexOfChildComponent (&one.front()), e.getIndexOfChildComponent (&one.back()));
    EXPECT_FALSE (one.back().flipRequest);

    EXPECT_EQ (stored (5), settingNumberText (one.p().getSetting (5)));
    EXPECT_EQ (stored (5), "0.833320022");
    for (int i = 3; i <= 10; ++i)
        EXPECT_NE (stored (i), "missing") << i;
}

TEST_F (EditorTest, HostAutomationMovesTheControlsWithinOneTick)
{
    auto& f = one.front();
    struct Case { int index; float value; bool ms; double holdPosition; };
    const Case cases[] = {
        { 0, 1.0f, true, 0 }, { 1, 0.5f, true, 1 }, { 1, 1.0f, true, 2 }, { 0, 0.4f, false, 2 },
        { 1, 0.3f, false, 1 }, { 0, 0.5f, true, 1 }, { 1, 0.0f, true, 0 }, { 0, 0.0f, false, 0 },
    };

    for (const auto& c : cases)
    {
        one.p().setParameter (c.index, c.value);
        one.tick();
        EXPECT_EQ (f.lrmsButton->getToggleState(), c.ms) << c.index << " " << c.value;
        EXPECT_TRUE (sharesPixels (f.background, c.ms ? f.backgroundMS : f.backgroundLR));
        EXPECT_EQ (f.holdSelector->getValue(), c.holdPosition);
    }

    deliverMessages();
    EXPECT_TRUE (one.host.changes.empty()); // the controls follow quietly
}

TEST_F (EditorTest, ChangesMadeInTheEditorReachTheHost)
{
    auto& f = one.front();
    f.lrmsButton->triggerClick();
    deliverMessages();
    EXPECT_EQ (one.p().getParameter (0), 1.0f);
    ASSERT_FALSE (one.host.changes.empty());
    EXPECT_EQ (one.host.changes.back(), std::make_pair (0, 1.0f));

    one.host.changes.clear();
    f.holdSelector->setValue (1, juce::sendNotificationSync);
    deliverMessages();
    EXPECT_EQ (one.p().getParameter (1), 0.5f);
    const std::vector<std::pair<int, float>> notified { { 1, 0.5f }, { 0, 1.0f } };
    EXPECT_EQ (one.host.changes, notified);

    // A help click is a control change too: both parameters are sent again, unchanged.
    one.host.changes.clear();
    f.helpButton->triggerClick();
    deliverMessages();
    EXPECT_EQ (one.host.changes, notified);
}

TEST_F (EditorTest, AnOverLightsForOneTickThenStaysLatchedUntilAMeterClick)
{
    auto& left = *one.front().meterLeft;
    auto& right = *one.front().meterRight;
    auto& p = one.p();
    ASSERT_EQ ((double) MeterSettings::overCountSamples, 3.0);

    enum Action { none, overLeft, overBoth, belowCount, clickLeft, clickRightAndOverLeft };
    struct Step { Action action; float ledLeft, ledRight; bool latchLeft; };
    const Step steps[] = {
        { none, -1, -1, false },        // nothing yet (the opening LED 0 is not a latch)
        { belowCount, -1, -1, false },  // two samples are no over
        { overLeft, 1, -1, true },
        { none, 0, -1, true },
        { none, 0, -1, true },
        { clickLeft, -1, -1, true },    // the click turns the LED off ...
        { none, -1, -1, false },        // ... and the latch clears on the next tick
        { overBoth, 1, 1, true },
        { clickRightAndOverLeft, 1, -1, true }, // a new over in the click's tick stays lit
        { none, 0, -1, true },
    };

    int n = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (n++);
        p.overCounterLeft = s.action == belowCount ? 2.0 : 0.0;
        if (s.action == overLeft || s.action == overBoth || s.action == clickRightAndOverLeft)
            p.overCounterLeft = 3.0;
        if (s.action == overBoth)
            p.overCounterRight = 4.0;
        if (s.action == clickLeft)
            left.mouseDown (mouseEvent (left, { 100, 50 }));
        if (s.action == clickRightAndOverLeft)
            right.mouseDown (mouseEvent (right, { 100, 50 }));

        one.tick();

        EXPECT_EQ (left.overLedState, s.ledLeft);
        EXPECT_EQ (right.overLedState, s.ledRight);
        EXPECT_EQ (one.editor->overLatchLeft, s.latchLeft);
        EXPECT_EQ (p.overCounterLeft, s.action == belowCount ? 2.0 : 0.0); // consumed when shown
        EXPECT_EQ (p.overCounterRight, 0.0);
        EXPECT_FALSE (left.overResetRequest || right.overResetRequest);
    }
}

TEST_F (EditorTest, AMeterClickRestartsTheInfiniteHoldFromTheNeedles)
{
    auto& p = one.p();
    auto& right = *one.front().meterRight;
    p.setParameter (1, 0.5f); // Infinity
    setBlock (p, 0.3f, 0.2f);
    p.infiniteHoldLeft = 0.9;
    p.infiniteHoldRight = 0.8;
    p.peakHoldLeft = p.blockStartHoldLeft = 0.1f;
    p.peakHoldRight = p.blockStartHoldRight = 0.1f;

    one.tick();
    EXPECT_EQ (p.infiniteHoldLeft, 0.9); // held without a click
    EXPECT_FLOAT_EQ (one.front().meterLeft->holdValue, 0.9f);
    EXPECT_TRUE (one.front().meterLeft->holdVisible);

    right.mouseDown (mouseEvent (right, { 10, 10 }));
    one.tick();
    EXPECT_FALSE (right.holdResetRequest || one.front().meterLeft->holdResetRequest);
    EXPECT_FLOAT_EQ ((float) p.infiniteHoldLeft, 0.3f);
    EXPECT_FLOAT_EQ ((float) p.infiniteHoldRight, 0.2f);
    EXPECT_FLOAT_EQ (p.peakHoldLeft, 0.3f);
    EXPECT_EQ (p.holdCounterLeft, 0.0f);
    EXPECT_FLOAT_EQ (one.front().meterLeft->holdValue, 0.3f);
}

TEST (InterpolationFraction, IsAFiniteFractionForEveryBlock)
{
    using E = VeldArloAudioProcessorEditor;
    struct Case { double now, blockTime, duration, k; };
    const Case cases[] = {
        { 10.0, 10.0, 0.01, 0.0 },
        { 10.005, 10.0, 0.01, 0.5 },
        { 10.03, 10.0, 0.01, 3.0 },         // no block since: keeps growing
        { 9.0, 10.0, 0.01, 0.0 },           // the clock lags the block
        { 10.0, 10.0, 0.0, 1.0 },           // an empty block: it has passed
        { 12.0, 10.0, 0.0, 1.0 },
        { 12.0, 10.0, -1.0, 1.0 },
        { 12.0, 10.0, std::nan (""), 1.0 },
        { 12.0, 10.0, INFINITY, 1.0 },
        { 12.0, std::nan (""), 0.01, 0.0 },
        { 4.0e6, 0.0, 1.0e-30, 1.0e9 },     // absurd rates stay finite
    };

    for (const auto& c : cases)
        EXPECT_NEAR (E::interpolationFraction (c.now, c.blockTime, c.duration), c.k, 1e-9 * c.k)
            << c.now << " " << c.blockTime << " " << c.duration;
}

TEST_F (EditorTest, AnEmptyBlockLeavesTheMeterStateFiniteAndTheNeedlesWhereTheyWere)
{
    auto& p = one.p();
    p.setParameter (1, 0.5f); // Infinity: a click copies the display needle into the holds
    const auto tone = test::sine (1000.0, 0.5, 8192);
    test::run (p, { tone, tone }, 512);
    one.tick();

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (empty, midi);
    ASSERT_EQ (p.blockDuration, 0.0);
    p.blockTime = p.blockTime - 0.5; // ticks come some time after the empty block

    auto& left = *one.front().meterLeft;
    left.mouseDown (mouseEvent (left, { 10, 10 }));
    for (int i = 0; i < 3; ++i)
        one.tick();

    for (double v : { (double) p.infiniteHoldLeft, (double) p.infiniteHoldRight, (double) p.peakHoldLeft,
                      (double) p.peakHoldRight, (double) p.holdCounterLeft, (double) p.overCounterLeft,
                      (double) p.displayNeedleLeft, (double) p.displayHoldRight })
        EXPECT_TRUE (std::isfinite (v)) << v;

    EXPECT_GT (p.needleLeft, 0.5f);
    EXPECT_EQ (left.needleValue, p.needleLeft); // the block's end value, exactly
    EXPECT_FLOAT_EQ ((float) p.infiniteHoldLeft, p.needleLeft);

    // The hold keeps working with the next blocks.
    test::run (p, { tone, tone }, 512);
    one.tick();
    EXPECT_TRUE (std::isfinite (left.holdValue));
    EXPECT_GE (left.holdValue, p.needleLeft * 0.99f);
}

using WatchedEditor = veld::test::RefreshWatchedEditor<VeldArloAudioProcessorEditor>;

TEST_F (EditorTest, TheAudioThreadNeverWaitsForTheControlsRefresh)
{
    WatchedEditor editor (one.p());
    editor.stopTimer();
    setBlock (one.p(), 0.4f, 0.4f);

    editor.timerCallback();
    EXPECT_EQ (editor.frontPanel->meterLeft->needleValue, 0.4f); // the tick did take the lock
    EXPECT_EQ (editor.refreshes, 1);
    EXPECT_EQ (editor.refreshesWithLockFree, 1);
}

TEST_F (EditorTest, WhileTheAudioThreadHoldsTheLockOnlyTheMeterUpdateIsSkipped)
{
    auto& p = one.p();
    setBlock (p, 0.4f, 0.4f);
    p.overCounterLeft = 3.0;
    auto& left = *one.front().meterLeft;
    left.mouseDown (mouseEvent (left, { 10, 10 }));
    MeterSettings::set (6, 1.0f); // over count 10, as if another instance changed it

    veld::test::whileAudioThreadHoldsTheLock (p, [&] { one.tick(); });

    EXPECT_EQ (left.needleValue, 0.0f);       // not updated
    EXPECT_TRUE (left.holdResetRequest);      // waits for a tick that gets the lock
    EXPECT_EQ (p.overCounterLeft, 3.0);       // not consumed
    EXPECT_EQ (one.back().overCountKnob->getValue(), 9.0); // the refresh ran

    one.tick();
    EXPECT_EQ (left.needleValue, 0.4f);
    EXPECT_FALSE (left.holdResetRequest);
}

TEST_F (EditorTest, APendingChangeHoldsTheRefreshBack)
{
    auto& b = one.back();
    b.overCountKnob->setValue (5, juce::sendNotificationSync); // the user turns it
    MeterSettings::set (6, 0.0f);
    one.tick();
    EXPECT_EQ (b.overCountKnob->getValue(), 5.0); // not set back before the push

    deliverMessages(); // the push
    EXPECT_EQ (one.p().getSetting (9), (float) (5 * (double) 0.111f));
    one.tick();
    EXPECT_EQ (b.overCountKnob->getValue(), 5.0);
}

TEST_F (EditorTest, TheMeterTypeSwitchFollowsTheSettingAndRetunesOnce)
{
    auto& p = one.p();
    auto& b = one.back();
    struct Case { float type; bool on; float applied; };
    const Case cases[] = { { 1.0f, true, 1.0f }, { 0.49f, false, 0.0f }, { 0.5f, true, 1.0f }, { 0.0f, false, 0.0f } };

    for (const auto& c : cases)
    {
        MeterSettings::set (0, c.type);
        one.tick();
        EXPECT_EQ (b.typeButton->getToggleState(), c.on) << c.type;
        EXPECT_EQ (p.appliedMeterType, c.applied) << c.type;
    }

    // Type B retunes this processor's ballistics (rise Q 0.5).
    MeterSettings::set (0, 1.0f);
    p.riseFilterLeft->q = 0.0;
    one.tick();
    EXPECT_EQ (p.riseFilterLeft->q, 0.5);
    p.riseFilterLeft->q = 0.0;
    one.tick();
    EXPECT_EQ (p.riseFilterLeft->q, 0.0); // applied already: no second retune
}

TEST_F (EditorTest, TheBacklightIsDrawnIntoTheFaceImage)
{
    auto& f = one.front();
    auto& b = one.back();

    MeterSettings::set (4, 1.0f); // as if another instance changed it
    one.tick();
    EXPECT_EQ (f.backlightIndex, 4);
    EXPECT_TRUE (showsBacklightFrame (f, 12, 16, 4));
    EXPECT_TRUE (sharesPixels (f.background, f.backgroundLR)); // drawn into the LR image itself
    deliverMessages(); // the knob moved with a notification: the push redraws too
    EXPECT_EQ (b.backlightKnob->getValue(), 4.0);
    EXPECT_EQ (one.p().getSetting (7), 1.0f);

    // At face 0 later ticks leave the image alone until the LR/MS state changes ...
    MeterSettings::set (4, 0.0f);
    one.tick();
    deliverMessages();
    EXPECT_EQ (f.backlightIndex, 0);
    EXPECT_TRUE (showsBacklightFrame (f, 277, 16, 0));
    const juce::Point<int> mark (12 + 7 * 12, 16 + 7 * 6); // a pixel showsBacklightFrame samples
    f.background.setPixelAt (mark.x, mark.y, juce::Colours::magenta);
    one.tick();
    EXPECT_EQ (f.background.getPixelAt (mark.x, mark.y), juce::Colours::magenta);

    one.p().setParameter (0, 1.0f);
    one.tick();
    EXPECT_TRUE (sharesPixels (f.background, f.backgroundMS));
    EXPECT_TRUE (showsBacklightFrame (f, 12, 16, 0));
    EXPECT_EQ (f.backgroundLR.getPixelAt (mark.x, mark.y), juce::Colours::magenta); // LR keeps its pixels

    // ... while at faces 1 to 4 every tick redraws. A change from face 0 arrives through the
    // knob's notification and the push it sends.
    MeterSettings::set (4, 0.25f);
    one.tick();
    deliverMessages();
    EXPECT_EQ (f.backlightIndex, 1);
    f.background.setPixelAt (mark.x, mark.y, juce::Colours::magenta);
    one.tick();
    EXPECT_TRUE (showsBacklightFrame (f, 12, 16, 1));
}

TEST_F (EditorTest, TwoEditorsShareTheSettingsWithinOneTick)
{
    Instance two;
    deliverMessages();

    one.back().integrationKnob->setValue (14, juce::sendNotificationSync);
    one.back().backlightKnob->setValue (4, juce::sendNotificationSync);
    deliverMessages();
    ASSERT_EQ (one.back().integrationText, one.p().getSettingText (6));

    two.p().riseFilterLeft->frequency = 0.0;
    two.tick();
    EXPECT_EQ (two.back().integrationKnob->getValue(), 14.0);
    EXPECT_EQ (two.back().integrationText, one.back().integrationText);
    EXPECT_GT (two.p().riseFilterLeft->frequency, 0.0); // its own processor is re-tuned
    EXPECT_EQ (two.back().backlightKnob->getValue(), 4.0);
    EXPECT_TRUE (showsBacklightFrame (two.front(), 12, 16, 4));

    // And back the other way.
    two.back().overCountKnob->setValue (7, juce::sendNotificationSync);
    deliverMessages();
    one.tick();
    EXPECT_EQ (one.back().overCountKnob->getValue(), 7.0);
}

TEST_F (EditorTest, TheProcessorOpensItsEditorWhoseTimerTicksEvery20ms)
{
    auto& p = one.p();
    EXPECT_TRUE (p.hasEditor());
    setBlock (p, 0.6f, 0.7f);

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> opened (p.createEditorIfNeeded());
        auto* editor = dynamic_cast<VeldArloAudioProcessorEditor*> (opened.get());
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (editor->isTimerRunning());
        EXPECT_EQ (editor->getTimerInterval(), 20);

        auto& right = *editor->frontPanel->meterRight;
        for (int i = 0; i < 400 && right.needleValue != 0.7f; ++i)
        {
            juce::Thread::sleep (5);
            deliverMessages();
        }
        EXPECT_EQ (right.needleValue, 0.7f);

        // Closed with a click and a knob change still undelivered.
        editor->frontPanel->lrmsButton->triggerClick();
        editor->backPanel->integrationKnob->setValue (3, juce::sendNotificationSync);
        opened.reset();
        deliverMessages();
        EXPECT_EQ (p.getActiveEditor(), nullptr);
    }
}

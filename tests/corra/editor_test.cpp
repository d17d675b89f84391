// The stereo PPM editor driven as the host and the user would drive it, without a display: the
// tick is called directly, clicks are synthetic, posted messages are delivered by hand.
#include "CorraHarness.h"
#include "corra/VeldCorraAudioProcessorEditor.h"
#include "platform/WindowsRegistry.h"
#include "support/EditorInstance.h"

#include <gtest/gtest.h>


using namespace veld::corra;
using veld::test::clickAt;
using veld::test::deliverMessages;
using veld::test::mouseEvent;

namespace
{
using Editor = VeldCorraAudioProcessorEditor;
using Changes = veld::test::HostLog::Changes;

// One processor with its editor open and its opening push delivered. The editor's own timer is
// stopped: the tests tick it.
struct Instance : veld::test::EditorInstance<VeldCorraAudioProcessor, Editor>
{
    explicit Instance (double rate = 44100.0) : EditorInstance (test::preparedProcessor (rate)) { open(); }

    void open()
    {
        EditorInstance::open();
        deliverMessages();
    }
};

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

// A steady block whose time stamp lies ahead of the clock, so the fraction is 0 and the display
// values are the block's values however long the test takes.
void setBlock (VeldCorraAudioProcessor& p, double needleLeft, double needleRight)
{
    p.needleLeft = needleLeft;
    p.needleRight = needleRight;
    p.blockStartNeedleLeft = (float) needleLeft;
    p.blockStartNeedleRight = (float) needleRight;
    p.blockTime = juce::Time::getMillisecondCounter() * 0.001 + 1000.0;
    p.blockDuration = 0.01;
}

bool sharesPixels (const juce::Image& a, const juce::Image& b)
{
    return a.getPixelData() == b.getPixelData();
}
} // namespace

TEST_F (EditorTest, OpensOnTheMeterFaceAndPushesTheControlsOnce)
{
    // Reopened on settings a user left: over reference 1.0 (the knob sends 3 x 0.333), mid 0.7
    // (metered at -6 dB, so the switch shows -6 dB), hold On with a peak above the needle.
    one.editor.reset();
    deliverMessages();
    MeterSettings::set (setting::overReference, 1.0f);
    MeterSettings::set (setting::midAttenuation, 0.7f);
    saveSettings();
    one.p().setParameter (0, 1.0f);
    one.p().setParameter (1, 1.0f);
    test::runBlock (one.p(), { {}, {} });
    one.p().needleLeft = 0.5;
    one.p().peakHoldLeft = 0.9;
    one.host.changes.clear();

    one.editor = std::make_unique<Editor> (one.p());
    one.editor->stopTimer();
    auto& e = *one.editor;
    EXPECT_EQ (e.getWidth(), 540);
    EXPECT_EQ (e.getHeight(), 167);
    EXPECT_TRUE (one.front().isVisible());
    EXPECT_FALSE (one.back().isVisible());
    EXPECT_GT (e.getIndexOfChildComponent (&one.front()), e.getIndexOfChildComponent (&one.back()));
    EXPECT_TRUE (one.front().isOpaque() && one.back().isOpaque());
    EXPECT_EQ (one.front().meterLeft->needleValue, 0.19f); // until the first tick
    EXPECT_FALSE (one.front().meterLeft->holdVisible);
    EXPECT_EQ (one.back().midAttenSelector->getValue(), 2.0);
    EXPECT_TRUE (one.front().lrmsButton->getToggleState());
    EXPECT_TRUE (sharesPixels (one.front().background, one.front().backgroundMS));
    EXPECT_TRUE (one.host.changes.empty()); // the push comes with the message loop

    deliverMessages();
    EXPECT_EQ (one.host.changes, (Changes { { 0, 1.0f }, { 1, 1.0f } }));
    EXPECT_EQ (MeterSettings::overReference, 0.999f);
    EXPECT_EQ (MeterSettings::midAttenuation, 1.0);
    EXPECT_FALSE (MeterSettings::changed.any()); // the same meaning: no user change to save

    one.tick(); // On: the host's reset reaches the holds
    EXPECT_EQ (one.p().peakHoldLeft, 0.5);
    EXPECT_TRUE (one.front().meterLeft->holdVisible);

    one.editor.reset();
    one.processor.reset();
    EXPECT_EQ (stored (8), "1");
    EXPECT_EQ (stored (9), "0.699999988");
}

TEST_F (EditorTest, ControlsShowTheSettingsWithTheirFineStepsRounded)
{
    auto& b = one.back();
    one.tick();
    EXPECT_EQ (b.referenceKnob->getValue(), 12.0);
    EXPECT_EQ (b.integrationKnob->getValue(), 10.0); // 0.5125 x 20 = 10.25: the whole step nearest
    EXPECT_EQ (b.holdTimeKnob->getValue(), 10.0);
    EXPECT_EQ (b.returnKnob->getValue(), 10.0);
    EXPECT_EQ (b.overCountKnob->getValue(), 2.0);
    EXPECT_EQ (b.overReferenceKnob->getValue(), 0.0);
    EXPECT_EQ (b.midAttenSelector->getValue(), 1.0);
    EXPECT_EQ (b.referenceText, "-12.0dBFS");
    EXPECT_EQ (b.integrationText, "10.1ms");
    EXPECT_EQ (b.holdTimeText, "1.00s");
    EXPECT_EQ (b.returnText, "1.00s");
    EXPECT_EQ (b.referenceKnob->getInterval(), 1.0);

    // Settings changed elsewhere: each knob shows the whole step nearest its fine step.
    struct Case { int setting; float value; juce::Slider* knob; double position; const char* text; };
    const Case cases[] {
        { setting::reference, 0.52f, b.referenceKnob.get(), 13.0, "-11.5dBFS" },      // 12.48 -> 12.5 -> 13, not 12
        { setting::holdTime, 43 / 80.0f, b.holdTimeKnob.get(), 11.0, "1.19s" },       // 10.75 stays, then 11
        { setting::returnTime, 0.0f, b.returnKnob.get(), 0.0, "0.10s" },
        { setting::integration, 1.0f, b.integrationKnob.get(), 20.0, "100.0ms" },
        { setting::integration, 0.52f, b.integrationKnob.get(), 10.0, "10.1ms" },     // 10.25 stays, then 10
    };
    for (const auto& c : cases)
    {
        MeterSettings::set (c.setting, c.value);
        one.tick();
        EXPECT_EQ (c.knob->getValue(), c.position) << c.setting << " " << c.value;
        EXPECT_EQ (c.knob->getInterval(), 1.0);
        EXPECT_EQ (one.p().getSettingText (c.setting + 3), c.text);
    }
    EXPECT_EQ (b.referenceText, "-11.5dBFS");
    EXPECT_EQ (b.integrationText, "10.1ms");
    EXPECT_FALSE (b.changed);
}

TEST_F (EditorTest, KnobCommandsWriteTheirSettingsAndTheLabels)
{
    auto& b = one.back();
    struct Case { juce::Slider* knob; double value; int setting; float expected; const char* text; };
    const Case cases[] {
        { b.referenceKnob.get(), 24, setting::reference, 0.999984026f, "-0.0dBFS" },
        { b.integrationKnob.get(), 20, setting::integration, 1.0f, "100.0ms" },
        { b.holdTimeKnob.get(), 12, setting::holdTime, 0.6f, "1.50s" },
        { b.returnKnob.get(), 20, setting::returnTime, 1.0f, "10.00s" },
    };

    for (const auto& c : cases)
    {
        c.knob->setValue (c.value, juce::sendNotificationSync);
        deliverMessages();
        EXPECT_EQ (MeterSettings::get (c.setting), c.expected) << c.setting;
        EXPECT_EQ (one.p().getSettingText (c.setting + 3), c.text);
    }
    EXPECT_EQ (b.referenceText, "-0.0dBFS");
    EXPECT_EQ (b.returnText, "10.00s");

    // Other command ids write nothing.
    const auto before = MeterSettings::get (setting::reference);
    b.referenceKnob->setValue (3, juce::dontSendNotification);
    for (int command : { 0, 2, 7, -1, 1000 })
        one.editor->handleCommandMessage (command);
    EXPECT_EQ (MeterSettings::get (setting::reference), before);

    // Leaving the settings face saves before the meter face shows.
    struct FaceWatch : juce::ComponentListener
    {
        juce::String storedWhenShown = "not shown";
        void componentVisibilityChanged (juce::Component& c) override
        {
            if (c.isVisible())
                storedWhenShown = stored (6);
        }
    } watch;
    one.front().addComponentListener (&watch);
    one.editor->setVisible (true);
    clickAt (*one.editor, { 250, 150 });
    deliverMessages();
    ASSERT_TRUE (one.back().isVisible());
    clickAt (*one.editor, { 345, 130 });
    deliverMessages();
    one.front().removeComponentListener (&watch);
    EXPECT_TRUE (one.front().isVisible());
    EXPECT_FALSE (one.back().isVisible());
    EXPECT_EQ (watch.storedWhenShown, "1");
    EXPECT_EQ (stored (3), "0.999984026");
}

TEST_F (EditorTest, EveryPushSendsBothParametersInOrderAndTheControlsFollowTheHost)
{
    auto& f = one.front();
    auto& b = one.back();
    b.overCountKnob->setValue (9, juce::sendNotificationSync);
    deliverMessages();
    EXPECT_EQ (MeterSettings::overCount, 0.999f);
    EXPECT_EQ (one.host.changes, (Changes { { 0, 0.0f }, { 1, 0.0f }, { 0, 0.0f }, { 1, 0.0f } })); // opening, the knob

    one.host.changes.clear();
    f.holdSelector->setValue (2, juce::sendNotificationSync);
    f.lrmsButton->triggerClick();
    deliverMessages();
    EXPECT_EQ (one.host.changes.back(), std::make_pair (1, 1.0f));
    EXPECT_EQ (one.p().getParameter (0), 1.0f);
    EXPECT_TRUE (sharesPixels (f.background, f.backgroundMS));

    // Host automation moves the controls within one tick and comes back as no automation.
    one.host.changes.clear();
    struct Case { int index; float value; double hold; bool ms; };
    const Case cases[] { { 0, 0.5f, 1, true }, { 1, 0.0f, 1, false }, { 0, 0.0f, 0, false }, { 1, 0.7f, 0, true } };
    for (const auto& c : cases)
    {
        one.p().setParameter (c.index, c.value);
        one.tick();
        EXPECT_EQ (f.holdSelector->getValue(), c.hold) << c.index << " " << c.value;
        EXPECT_EQ (f.lrmsButton->getToggleState(), c.ms);
        EXPECT_TRUE (sharesPixels (f.background, c.ms ? f.backgroundMS : f.backgroundLR));
    }
    deliverMessages();
    EXPECT_TRUE (one.host.changes.empty());
}

TEST_F (EditorTest, AnOverLightsForOneTickThenStaysLatchedUntilAMeterClick)
{
    auto& left = *one.front().meterLeft;
    auto& right = *one.front().meterRight;
    auto& p = one.p();

    enum Action { none, overLeft, overBoth, belowCount, clickLeft, clickRightAndOverLeft };
    struct Step { Action action; float ledLeft, ledRight; bool latchLeft; };
    const Step steps[] {
        { none, -1, -1, false },
        { belowCount, -1, -1, false },
        { overLeft, 1, -1, true },
        { none, 0, -1, true },
        { clickLeft, -1, -1, true },            // the click turns the LED off ...
        { none, -1, -1, false },                // ... and the latch clears on the next tick
        { overBoth, 1, 1, true },
        { clickRightAndOverLeft, 1, -1, true }, // a click in the lit tick leaves it lit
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
            p.overCounterRight = 7.0;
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

TEST_F (EditorTest, AMeterClickResetsBothHoldsAndInfinityKeepsTheNeedleNotABlend)
{
    auto& p = one.p();
    auto& left = *one.front().meterLeft;
    p.setParameter (0, 0.5f); // Infinity

    for (const float k : { 0.0f, 0.3f, 0.99f })
    {
        // A block that started with the hold at 2 and the needle now at 1; k of it has passed.
        p.peakHoldLeft = p.peakHoldRight = 2.0;
        p.blockStartHoldLeft = p.blockStartHoldRight = 2.0f;
        p.needleLeft = p.needleRight = 1.0;
        p.blockStartNeedleLeft = p.blockStartNeedleRight = 1.0f;
        p.infiniteHoldLeft = p.infiniteHoldRight = 2.0;
        p.blockDuration = 0.01;
        p.blockTime = juce::Time::getMillisecondCounter() * 0.001 - k * 0.01;
        p.holdCounterRight = 77;

        left.mouseDown (mouseEvent (left, { 10, 10 }));
        one.tick();
        EXPECT_EQ (p.infiniteHoldLeft, 1.0) << k;
        EXPECT_EQ (p.infiniteHoldRight, 1.0) << k;
        EXPECT_EQ (p.holdCounterRight, 0);
        EXPECT_EQ (left.holdValue, 1.0f) << k;
        EXPECT_FALSE (left.holdResetRequest);
    }

    // Hold Off hides both marks on the next tick.
    p.setParameter (0, 0.0f);
    one.tick();
    EXPECT_FALSE (left.holdVisible || one.front().meterRight->holdVisible);
}

TEST_F (EditorTest, AnEmptyBlockLeavesTheNeedlesWhereTheyWereAndEverythingFinite)
{
    auto& p = one.p();
    p.setParameter (0, 0.5f);
    const auto tone = test::alternating (0.2, 4096);
    test::run (p, { tone, tone }, 512);
    const double needle = p.needleLeft;

    test::runBlock (p, { {}, {} });
    ASSERT_EQ (p.blockDuration, 0.0);
    auto& left = *one.front().meterLeft;
    left.mouseDown (mouseEvent (left, { 10, 10 }));
    for (int i = 0; i < 3; ++i)
        one.tick();

    EXPECT_EQ (left.needleValue, (float) needle); // the block's end value, not the floor
    for (const double v : { p.infiniteHoldLeft, p.peakHoldLeft, (double) p.displayNeedleLeft, (double) p.displayHoldRight })
        EXPECT_TRUE (std::isfinite (v)) << v;

    struct Case { double now, blockTime, duration, k; };
    const Case cases[] { { 10.0, 10.0, 0.01, 0.0 }, { 10.03, 10.0, 0.01, 3.0 }, { 9.0, 10.0, 0.01, 0.0 },
                         { 12.0, 10.0, 0.0, 1.0 }, { 12.0, 10.0, std::nan (""), 1.0 }, { 4.0e6, 0.0, 1.0e-30, 1.0e9 } };
    for (const auto& c : cases)
        EXPECT_NEAR (Editor::interpolationFraction (c.now, c.blockTime, c.duration), c.k, 1e-9 * c.k) << c.now;
}

using WatchedEditor = veld::test::RefreshWatchedEditor<Editor>;

TEST_F (EditorTest, TheLockIsHeldOnlyForTheMeterState)
{
    setBlock (one.p(), 0.4, 0.4);
    WatchedEditor editor (one.p());
    editor.stopTimer();
    editor.timerCallback();
    EXPECT_EQ (editor.frontPanel->meterLeft->needleValue, 0.4f); // the tick did take the lock
    EXPECT_EQ (editor.refreshes, 1);
    EXPECT_EQ (editor.refreshesWithLockFree, 1);
    deliverMessages();
}

TEST_F (EditorTest, WhileTheAudioThreadHoldsTheLockNoCountIsConsumed)
{
    auto& p = one.p();
    setBlock (p, 0.4, 0.4);
    p.overCounterLeft = 10.0;
    MeterSettings::set (setting::overCount, 1.0f); // over count 10, as if another instance changed it

    veld::test::whileAudioThreadHoldsTheLock (p, [&] { one.tick(); });

    EXPECT_EQ (p.overCounterLeft, 10.0); // not consumed
    EXPECT_EQ (one.front().meterLeft->needleValue, 0.19f);
    EXPECT_EQ (one.front().meterLeft->overLedState, -1.0f);
    EXPECT_EQ (one.back().overCountKnob->getValue(), 9.0); // the refresh ran

    one.tick();
    EXPECT_EQ (one.front().meterLeft->overLedState, 1.0f);
    EXPECT_EQ (p.overCounterLeft, 0.0);
}

TEST_F (EditorTest, TwoEditorsShareTheSettingsWithinOneTick)
{
    Instance two (96000.0);
    one.back().returnKnob->setValue (14, juce::sendNotificationSync);
    one.back().midAttenSelector->setValue (0, juce::sendNotificationSync);
    deliverMessages();

    two.tick();
    EXPECT_EQ (two.back().returnKnob->getValue(), 14.0);
    EXPECT_EQ (two.back().returnText, one.back().returnText);
    EXPECT_EQ (two.back().midAttenSelector->getValue(), 0.0);

    // Each re-derives its fall at its own rate: 16 times down in 2.80 s.
    test::runBlock (one.p(), { {}, {} });
    test::runBlock (two.p(), { {}, {} });
    EXPECT_NEAR (std::pow (1.0 - one.p().coefficients().release, 2798.98 * 44.1), 1.0 / 16, 1e-4);
    EXPECT_NEAR (std::pow (1.0 - two.p().coefficients().release, 2798.98 * 96.0), 1.0 / 16, 1e-4);
}

TEST_F (EditorTest, TheProcessorOpensItsEditorWhoseTimerTicksEvery30ms)
{
    auto& p = one.p();
    setBlock (p, 0.6, 0.7);

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> opened (p.createEditorIfNeeded());
        auto* editor = dynamic_cast<Editor*> (opened.get());
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (editor->isTimerRunning());
        EXPECT_EQ (editor->getTimerInterval(), 30);

        auto& right = *editor->frontPanel->meterRight;
        for (int i = 0; i < 400 && right.needleValue != 0.7f; ++i)
        {
            juce::Thread::sleep (5);
            deliverMessages();
        }
        EXPECT_EQ (right.needleValue, 0.7f);

        // Closed with a click and a knob change still undelivered.
        editor->frontPanel->lrmsButton->triggerClick();
        editor->backPanel->returnKnob->setValue (3, juce::sendNotificationSync);
        opened.reset();
        deliverMessages();
        EXPECT_EQ (p.getActiveEditor(), nullptr);
    }
}

// What the two mono editors share, as typed tests over the product: the hold selector and the host,
// the strip that shows the settings face, the over LED's latch, and the settings poller (one open
// editor reads the store every 1501st tick, the role passes on when it closes, and the tick never
// makes the audio thread wait). Each product's editor test defines its traits and instantiates
// the suite:
//
//   struct Product
//   {
//       using Editor, Instance;                        // the editor; an open editor on a prepared processor
//       static void freshProcess();                    // an empty store, no setting read yet
//       static auto preparedProcessor();
//       static void setBlock (Processor&, double needle, double hold); // a steady block, shown as is
//       static void storeOverCount (float);            // stores the over count as the sibling saves it
//       static float overCount();                      // the over count this process has read
//       static double overCountSamples();              // ... in samples
//       static void storeASetting();                   // stores another setting ...
//       static bool aSettingWasRead();                 // ... and whether it has been read
//       static constexpr float restingNeedle;          // the needle before the first tick
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P (Name, MonoEditorTest, Product);
#pragma once

#include "support/EditorInstance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veld::test
{
template <typename Product>
struct MonoEditorTest : ::testing::Test
{
    MonoEditorTest()
    {
        Product::freshProcess();
        EXPECT_FALSE (Product::Editor::pollerTaken); // every earlier editor has been closed
    }
};

// Whether the tick just run read the store: a value stored before it shows after it.
template <typename Product>
struct ReadWatch
{
    float next = 0.1f;

    void storeNew()
    {
        next = next > 0.8f ? 0.1f : next + 0.1f;
        Product::storeOverCount (next);
    }
    bool wasRead() const { return Product::overCount() == next; }
};

// Checks, from another thread, that the processor's callback lock is free while the controls
// refresh and the settings poll run.
template <typename Editor>
struct WatchedEditor : Editor
{
    using Editor::Editor;

    int runs = 0, runsWithLockFree = 0;

    void check()
    {
        ++runs;
        runsWithLockFree += callbackLockIsFreeElsewhere (this->processor) ? 1 : 0;
    }

    void updateControls (bool force) override
    {
        check();
        Editor::updateControls (force);
    }

    void pollSettings() override
    {
        check();
        Editor::pollSettings();
    }
};

TYPED_TEST_SUITE_P (MonoEditorTest);

// --- the hold parameter ----------------------------------------------------------------------

TYPED_TEST_P (MonoEditorTest, HostAutomationOfHoldMovesTheSelectorAndTheHoldWithinATick)
{
    typename TypeParam::Instance one;
    deliverMessages();
    one.host.changes.clear();

    struct Case { float value; double position; bool holdShown; };
    const Case cases[] = {
        { 0.3f, 1, true }, { 0.2f, 0, false }, { 0.25f, 1, true }, { 0.74f, 1, true }, { 0.75f, 2, true },
        { 1.0f, 2, true }, { 0.0f, 0, false }, { 0.5f, 1, true }, { std::nanf (""), 1, true }, // ignored
    };

    for (const auto& c : cases)
    {
        one.p().setParameter (0, c.value);
        one.tick();
        EXPECT_EQ (one.front().holdSelector->getValue(), c.position) << c.value;
        EXPECT_EQ (one.meter().holdVisible, c.holdShown) << c.value;
    }

    deliverMessages();
    EXPECT_TRUE (one.host.changes.empty()); // the selector follows quietly
}

TYPED_TEST_P (MonoEditorTest, APendingSelectorChangeIsNotSetBackByTheRefresh)
{
    typename TypeParam::Instance one;
    deliverMessages();
    one.front().holdSelector->setValue (2, juce::sendNotificationSync); // the user moves it
    one.tick();
    EXPECT_EQ (one.front().holdSelector->getValue(), 2.0);
    deliverMessages();
    one.tick();
    EXPECT_EQ (one.front().holdSelector->getValue(), 2.0);
    EXPECT_EQ (one.p().getParameter (0), 1.0f);
}

// --- the faces -------------------------------------------------------------------------------

TYPED_TEST_P (MonoEditorTest, TheStripUnderTheMeterShowsTheSettingsFace)
{
    struct Case { juce::Point<int> at; bool flips; };
    const Case cases[] = { { { 5, 142 }, true }, { { 123, 166 }, true }, { { 4, 150 }, false },
                           { { 124, 150 }, false }, { { 60, 141 }, false } };

    typename TypeParam::Instance one;
    one.editor->setVisible (true);
    deliverMessages();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString().toStdString());
        clickAt (*one.editor, c.at);
        deliverMessages();
        EXPECT_EQ (one.back().isVisible(), c.flips);
        EXPECT_EQ (one.front().isVisible(), ! c.flips);
        if (c.flips)
        {
            clickAt (*one.editor, { 200, 20 });
            deliverMessages();
            EXPECT_TRUE (one.front().isVisible());
        }
    }
}

// --- the meter -------------------------------------------------------------------------------

TYPED_TEST_P (MonoEditorTest, AnOverLightsForOneTickThenStaysLatchedUntilAMeterClick)
{
    typename TypeParam::Instance one;
    deliverMessages();
    auto& meter = one.meter();
    auto& p = one.p();
    ASSERT_EQ (TypeParam::overCountSamples(), 3.0);

    enum Action { none, over, belowCount, click, clickAndOver };
    struct Step { Action action; float led; bool latch; };
    const Step steps[] = {
        { none, -1, false },       // the opening LED 0 is no latch
        { belowCount, -1, false }, // two samples are no over
        { over, 1, true },
        { none, 0, true },
        { none, 0, true },
        { click, -1, true },       // the click turns the LED off ...
        { none, -1, false },       // ... and the latch clears on the next tick
        { over, 1, true },
        { clickAndOver, 1, true }, // a new over in the click's tick stays lit
        { none, 0, true },
    };

    int n = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (n++);
        p.overCounterLeft = s.action == belowCount ? 2.0 : (s.action == over || s.action == clickAndOver ? 4.0 : 0.0);
        if (s.action == click || s.action == clickAndOver)
            meter.mouseDown (mouseEvent (meter, { 100, 50 }));

        one.tick();

        EXPECT_EQ (meter.overLedState, s.led);
        EXPECT_EQ (one.editor->overLatch, s.latch);
        EXPECT_EQ (p.overCounterLeft, s.action == belowCount ? 2.0 : 0.0); // consumed when shown
        EXPECT_FALSE (meter.overResetRequest);
    }
}

// --- the poller ------------------------------------------------------------------------------

TYPED_TEST_P (MonoEditorTest, ThePollerReadsOnEvery1501stTick)
{
    using Editor = typename TypeParam::Editor;
    typename TypeParam::Instance one;
    ASSERT_TRUE (one.editor->isPoller && Editor::pollerTaken);
    ReadWatch<TypeParam> watch;

    for (int round = 0; round < 2; ++round)
    {
        watch.storeNew();
        one.tick (1500);
        EXPECT_FALSE (watch.wasRead()) << round;
        one.tick();
        EXPECT_TRUE (watch.wasRead()) << round; // 1501 ticks, not 1500
        EXPECT_EQ (one.editor->pollCounter, 0);
    }
}

TYPED_TEST_P (MonoEditorTest, OfTwoEditorsOnePollsAndClosingItHandsTheRoleOver)
{
    using Editor = typename TypeParam::Editor;
    typename TypeParam::Instance one, two;
    EXPECT_TRUE (one.editor->isPoller);
    EXPECT_FALSE (two.editor->isPoller);
    ReadWatch<TypeParam> watch;

    // Only the poller reads: 1501 ticks of the other read nothing.
    watch.storeNew();
    two.tick (1501);
    EXPECT_FALSE (watch.wasRead());

    // Closing the poller frees the role; the other takes it on its next tick, which does not
    // count, and reads 1501 ticks after that.
    one.tick (700);
    one.close();
    EXPECT_FALSE (Editor::pollerTaken);
    two.tick();
    EXPECT_TRUE (two.editor->isPoller && Editor::pollerTaken);
    EXPECT_EQ (two.editor->pollCounter, 0);
    two.tick (1500);
    EXPECT_FALSE (watch.wasRead());
    two.tick();
    EXPECT_TRUE (watch.wasRead());

    // Closing an editor that does not poll changes nothing.
    one.open();
    EXPECT_FALSE (one.editor->isPoller);
    two.tick (200);
    one.close();
    EXPECT_TRUE (two.editor->isPoller && Editor::pollerTaken);
    EXPECT_EQ (two.editor->pollCounter, 200);
    watch.storeNew();
    two.tick (1300);
    EXPECT_FALSE (watch.wasRead());
    two.tick();
    EXPECT_TRUE (watch.wasRead());
}

// While the user is on the settings face the poller still reads on schedule.
TYPED_TEST_P (MonoEditorTest, ThePollerReadsWhileTheSettingsFaceIsShown)
{
    typename TypeParam::Instance one;
    one.front().flipRequest = true;
    one.editor->changeListenerCallback (nullptr);
    ASSERT_TRUE (one.back().isVisible());
    ReadWatch<TypeParam> watch;
    watch.storeNew();
    one.tick (1501);
    EXPECT_TRUE (watch.wasRead());
}

TYPED_TEST_P (MonoEditorTest, TheAudioThreadNeverWaitsForTheRefreshOrTheStore)
{
    using Editor = typename TypeParam::Editor;
    auto p = TypeParam::preparedProcessor();
    WatchedEditor<Editor> editor (*p);
    editor.stopTimer();
    TypeParam::setBlock (*p, 0.4, 0.4);
    editor.runs = editor.runsWithLockFree = 0;

    editor.pollCounter = Editor::pollCountTicks; // this tick reads the store
    TypeParam::storeASetting();
    editor.timerCallback();
    EXPECT_EQ (editor.frontPanel->meter->needleValue, 0.4f); // the tick did take the lock
    EXPECT_TRUE (TypeParam::aSettingWasRead());              // and read the store
    EXPECT_EQ (editor.runs, 2);
    EXPECT_EQ (editor.runsWithLockFree, 2);
    deliverMessages();
}

TYPED_TEST_P (MonoEditorTest, WhileTheAudioThreadHoldsTheLockOnlyTheMeterUpdateIsSkipped)
{
    typename TypeParam::Instance one;
    deliverMessages();
    auto& p = one.p();
    TypeParam::setBlock (p, 0.4, 0.4);
    p.overCounterLeft = 3.0;
    p.setParameter (0, 1.0f);
    one.meter().mouseDown (mouseEvent (one.meter(), { 10, 10 }));
    const int counter = one.editor->pollCounter;

    whileAudioThreadHoldsTheLock (p, [&] { one.tick(); });

    EXPECT_EQ (one.meter().needleValue, TypeParam::restingNeedle); // not updated
    EXPECT_TRUE (one.meter().holdResetRequest);                    // waits for a tick that gets the lock
    EXPECT_EQ (p.overCounterLeft, 3.0);                            // not consumed
    EXPECT_EQ (one.front().holdSelector->getValue(), 2.0);         // the refresh ran
    EXPECT_EQ (one.editor->pollCounter, counter + 1);              // and the poll

    one.tick();
    EXPECT_EQ (one.meter().needleValue, 0.4f);
    EXPECT_FALSE (one.meter().holdResetRequest);
    EXPECT_EQ (one.meter().overLedState, 1.0f);
}

REGISTER_TYPED_TEST_SUITE_P (MonoEditorTest, HostAutomationOfHoldMovesTheSelectorAndTheHoldWithinATick,
                             APendingSelectorChangeIsNotSetBackByTheRefresh, TheStripUnderTheMeterShowsTheSettingsFace,
                             AnOverLightsForOneTickThenStaysLatchedUntilAMeterClick, ThePollerReadsOnEvery1501stTick,
                             OfTwoEditorsOnePollsAndClosingItHandsTheRoleOver,
                             ThePollerReadsWhileTheSettingsFaceIsShown,
                             TheAudioThreadNeverWaitsForTheRefreshOrTheStore,
                             WhileTheAudioThreadHoldsTheLockOnlyTheMeterUpdateIsSkipped);
} // namespace veld::test

// The mono PPM editor driven as the host and the user would drive it, without a display: the
// tick is called directly (so the poller's 1501 ticks take no 45 s), clicks are synthetic, posted
// messages are delivered by hand.
#include "CorraMHarness.h"
#include "corra/VeldCorraAudioProcessorEditor.h"
#include "corram/VeldCorraMAudioProcessorEditor.h"
#include "support/EditorInstance.h"
#include "support/MonoEditorTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace veld::corram;
using veld::test::clickAt;
using veld::test::deliverMessages;
using veld::test::mouseEvent;

namespace
{
using Editor = VeldCorraMAudioProcessorEditor;
using Changes = veld::test::HostLog::Changes;

// One processor with its editor open. The editor's own timer is stopped: the tests tick it.
struct Instance : veld::test::EditorInstance<VeldCorraMAudioProcessor, Editor>
{
    explicit Instance (float holdParameter = 0.0f) : EditorInstance (heldAt (holdParameter)) { open(); }

    // A processor whose hold parameter is set before the host listens.
    static std::unique_ptr<VeldCorraMAudioProcessor> heldAt (float holdParameter)
    {
        auto p = test::preparedProcessor();
        p->setParameter (0, holdParameter);
        return p;
    }
};

struct EditorTest : ::testing::Test
{
    EditorTest()
    {
        test::freshProcess();
        EXPECT_FALSE (Editor::pollerTaken); // every earlier editor has been closed
    }
};

// A steady block whose time stamp lies ahead of the clock, so the fraction is 0 and the display
// values are exactly the block's values however long the test takes.
void setBlock (VeldCorraMAudioProcessor& p, double needle, double hold)
{
    p.needleLeft = needle;
    p.peakHoldLeft = hold;
    p.blockStartNeedleLeft = (float) needle;
    p.blockStartHoldLeft = (float) hold;
    p.blockTime = juce::Time::getMillisecondCounter() * 0.001 + 1000.0;
    p.blockDuration = 0.01;
}
} // namespace

// --- opening ---------------------------------------------------------------------------------

TEST_F (EditorTest, OpensOnTheMeterFaceAndWritesTheSelectorBackToTheHost)
{
    Instance one (0.3f);
    auto& e = *one.editor;
    EXPECT_EQ (e.getWidth(), 274);
    EXPECT_EQ (e.getHeight(), 167);
    EXPECT_TRUE (one.front().isVisible() && ! one.back().isVisible());
    EXPECT_GT (e.getIndexOfChildComponent (&one.front()), e.getIndexOfChildComponent (&one.back()));
    EXPECT_TRUE (one.front().isOpaque() && one.back().isOpaque());
    EXPECT_EQ (one.meter().needleValue, 0.19f); // until the first tick
    EXPECT_FALSE (one.meter().holdVisible);
    EXPECT_FALSE (e.overLatch);

    // A host value of 0.3 shows as Infinity; opening writes the selector's 0.5 back and tells the host.
    EXPECT_EQ (one.front().holdSelector->getValue(), 1.0);
    EXPECT_TRUE (one.host.changes.empty());
    deliverMessages();
    EXPECT_EQ (one.host.changes, (Changes { { 0, 0.5f } }));
    EXPECT_EQ (one.p().getParameter (0), 0.5f);
    one.tick();
    EXPECT_TRUE (one.meter().holdVisible);
}

// Opening pushes the selector back through the hold parameter: in Off and On that restarts the
// hold from the needle, in Infinity the holds stay.
TEST_F (EditorTest, OpeningInOffOrOnResetsTheHoldInInfinityNot)
{
    struct Case { float hold; bool resets; };
    const Case cases[] = { { 0.0f, true }, { 0.5f, false }, { 1.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hold);
        auto p = test::preparedProcessor();
        p->setParameter (0, c.hold);
        test::runBlock (*p, { {}, {} }); // the parameter's own reset is done
        setBlock (*p, 0.4, 1.5);
        p->infiniteHoldLeft = 1.5;

        Editor editor (*p);
        editor.stopTimer();
        deliverMessages();
        editor.timerCallback();
        EXPECT_EQ (p->peakHoldLeft, c.resets ? 0.4 : 1.5);
        EXPECT_FLOAT_EQ (editor.frontPanel->meter->holdValue, c.resets ? 0.4f : 1.5f);
    }
}

TEST_F (EditorTest, TheProcessorOpensAnEditorWhoseTimerTicksEvery30ms)
{
    auto p = test::preparedProcessor();
    setBlock (*p, 0.6, 0.6);
    std::unique_ptr<juce::AudioProcessorEditor> opened (p->createEditorIfNeeded());
    auto* editor = dynamic_cast<Editor*> (opened.get());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 30);

    auto& meter = *editor->frontPanel->meter;
    for (int i = 0; i < 400 && meter.needleValue != 0.6f; ++i)
    {
        juce::Thread::sleep (5);
        deliverMessages();
    }
    EXPECT_EQ (meter.needleValue, 0.6f);
    opened.reset();
    deliverMessages();
}

// --- the hold parameter ----------------------------------------------------------------------

TEST_F (EditorTest, ASelectorChangeReachesTheHost)
{
    Instance one;
    deliverMessages();
    auto& selector = *one.front().holdSelector;

    struct Case { double position; float value; };
    const Case cases[] = { { 2, 1.0f }, { 1, 0.5f }, { 1, 0.5f }, { 0, 0.0f } };
    for (const auto& c : cases)
    {
        one.host.changes.clear();
        if (selector.getValue() == c.position)
            one.front().helpButton->triggerClick(); // a help click re-sends the unchanged value
        else
            selector.setValue (c.position, juce::sendNotificationSync);
        deliverMessages();
        EXPECT_EQ (one.p().getParameter (0), c.value);
        EXPECT_EQ (one.host.changes, (Changes { { 0, c.value } }));
        EXPECT_FALSE (one.front().changed);
    }
}

// --- the faces -------------------------------------------------------------------------------

// Leaving the settings face reads Veld Corra's saved settings at once and saves nothing.
TEST_F (EditorTest, LeavingTheSettingsFaceReadsTheSettingsAndSavesNothing)
{
    Instance one;
    auto& e = *one.editor;
    e.setVisible (true);
    deliverMessages();
    clickAt (e, { 60, 155 });
    deliverMessages();
    ASSERT_TRUE (one.back().isVisible());
    EXPECT_GT (e.getIndexOfChildComponent (&one.back()), e.getIndexOfChildComponent (&one.front()));

    test::store ("corraReference", "1");
    test::store ("corraIntegration", "0");
    const auto stored = test::storeFile().loadFileAsString();
    EXPECT_EQ (&clickAt (e, { 137, 92 }), &one.back()); // on the version text
    deliverMessages();

    EXPECT_TRUE (one.front().isVisible() && ! one.back().isVisible());
    EXPECT_GT (e.getIndexOfChildComponent (&one.front()), e.getIndexOfChildComponent (&one.back()));
    EXPECT_FALSE (one.back().flipRequest || one.front().flipRequest);
    EXPECT_EQ (MeterSettings::signalGain, 1.0);
    EXPECT_EQ (MeterSettings::integrationMs, 0.0);
    EXPECT_EQ (test::storeFile().loadFileAsString(), stored);

    test::runBlock (one.p(), { {}, {} });
    EXPECT_EQ (one.p().coefficients().attack, 1.0); // the needle takes every higher level at once
}

// --- the meter -------------------------------------------------------------------------------

TEST_F (EditorTest, AMeterClickRestartsTheHoldFromTheNeedle)
{
    for (const float hold : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (hold);
        Instance one (hold);
        deliverMessages();
        auto& p = one.p();
        test::runBlock (p, { {}, {} });
        setBlock (p, 1.0, 2.0);
        p.blockTime -= 1000.0 + 0.003; // a third of the block gone
        p.infiniteHoldLeft = 2.0;
        p.holdCounterLeft = 900;

        one.tick();
        ASSERT_FLOAT_EQ (one.meter().holdValue, 2.0f);
        one.meter().mouseDown (mouseEvent (one.meter(), { 10, 10 }));
        one.tick();
        EXPECT_FALSE (one.meter().holdResetRequest);
        EXPECT_EQ (p.peakHoldLeft, 1.0);
        EXPECT_EQ (p.infiniteHoldLeft, 1.0);
        EXPECT_EQ (p.holdCounterLeft, 0);
        EXPECT_FLOAT_EQ (one.meter().holdValue, 1.0f);
        EXPECT_EQ (one.meter().holdVisible, hold != 0.0f);
    }
}

// After an empty block the fraction is the family's defined one: nothing that is not a number
// reaches the processor or the meter, and the hold rises again with the next blocks.
TEST_F (EditorTest, AnEmptyBlockLeavesTheMeterStateFinite)
{
    Instance one (0.5f);
    deliverMessages();
    auto& p = one.p();
    const auto tone = test::sine (1000.0, 0.2, 8192);
    test::run (p, { tone, tone }, 512);
    one.tick();

    test::runBlock (p, { {}, {} });
    ASSERT_EQ (p.blockDuration, 0.0);
    p.blockTime -= 0.5;

    one.meter().mouseDown (mouseEvent (one.meter(), { 10, 10 }));
    one.tick (3);
    for (const double v : { p.infiniteHoldLeft, p.peakHoldLeft, (double) p.displayNeedleLeft, (double) p.displayHoldLeft,
                            (double) one.meter().needleValue })
        EXPECT_TRUE (std::isfinite (v)) << v;
    EXPECT_EQ (one.meter().needleValue, (float) p.needleLeft);

    const auto louder = test::sine (1000.0, 0.9, 8192);
    test::run (p, { louder, louder }, 512);
    one.tick();
    EXPECT_GT (one.meter().holdValue, 3.0f);
}

// --- the hold parameter and host, the faces, the over LED and the poller, as both mono editors --

namespace
{
// This product for the tests both mono editors share.
struct ThisProduct
{
    using Editor = ::Editor;
    using Instance = ::Instance;
    static void freshProcess() { test::freshProcess(); }
    static auto preparedProcessor() { return test::preparedProcessor(); }
    static void setBlock (VeldCorraMAudioProcessor& p, double needle, double hold) { ::setBlock (p, needle, hold); }
    static void storeOverCount (float value) { test::store ("corraOver", juce::String (value)); }
    static float overCount() { return MeterSettings::overCount; }
    static double overCountSamples() { return MeterSettings::overCountSamples; }
    static void storeASetting() { test::store ("corraReference", "1"); }
    static bool aSettingWasRead() { return MeterSettings::signalGain == 1.0; }
    static constexpr float restingNeedle = 0.19f;
};
} // namespace

namespace veld::test
{
INSTANTIATE_TYPED_TEST_SUITE_P (CorraM, MonoEditorTest, ThisProduct);
}

// --- Veld Corra in the same process ----------------------------------------------------------

// Veld Corra's window changes the reference: nothing reaches this product until Veld Corra saves
// (its user leaves its settings face); then this product's next read takes it up.
TEST_F (EditorTest, AChangeVeldCorraHasNotSavedDoesNotReachThisProduct)
{
    auto corra = veld::corra::test::preparedProcessor();
    veld::corra::VeldCorraAudioProcessorEditor corraEditor (*corra);
    corraEditor.stopTimer();
    Instance mono;
    deliverMessages();

    corraEditor.frontPanel->flipRequest = true;
    corraEditor.changeListenerCallback (nullptr);
    corraEditor.backPanel->referenceKnob->setValue (24, juce::sendNotificationSync);
    deliverMessages();
    ASSERT_EQ (veld::corra::MeterSettings::get (veld::corra::setting::reference), 0.999984026f);

    // Every way this product reads: opening, leaving its settings face, the poll.
    mono.close();
    mono.open();
    mono.front().flipRequest = true;
    mono.editor->changeListenerCallback (nullptr);
    mono.back().flipRequest = true;
    mono.editor->changeListenerCallback (nullptr);
    mono.tick (1502);
    EXPECT_EQ (MeterSettings::reference, 0.5);

    corraEditor.backPanel->flipRequest = true; // leaving Veld Corra's settings face saves
    corraEditor.changeListenerCallback (nullptr);
    mono.back().flipRequest = true;
    mono.editor->changeListenerCallback (nullptr);
    EXPECT_EQ ((float) MeterSettings::reference, 0.999984026f);
}

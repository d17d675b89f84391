// The mono VU editor driven as the host and the user would drive it, without a display: the tick
// is called directly (so the poller's 1501 ticks take no 30 s), clicks are synthetic, posted
// messages are delivered by hand.
#include "ArloMHarness.h"
#include "arlo/VeldArloAudioProcessorEditor.h"
#include "arlom/VeldArloMAudioProcessorEditor.h"
#include "support/EditorInstance.h"
#include "support/MonoEditorTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace veld::arlom;
using veld::test::clickAt;
using veld::test::deliverMessages;
using veld::test::mouseEvent;

namespace
{
using Editor = VeldArloMAudioProcessorEditor;

// One processor with its editor open. The editor's own timer is stopped: the tests tick it.
struct Instance : veld::test::EditorInstance<VeldArloMAudioProcessor, Editor>
{
    explicit Instance (float holdParameter = 0.0f) : EditorInstance (heldAt (holdParameter)) { open(); }

    // A processor whose hold parameter is set before the host listens.
    static std::unique_ptr<VeldArloMAudioProcessor> heldAt (float holdParameter)
    {
        auto p = test::preparedProcessor();
        p->setParameter (0, holdParameter);
        return p;
    }
};

struct FreshProcess
{
    FreshProcess()
    {
        test::freshProcess();
        EXPECT_FALSE (Editor::pollerTaken); // every earlier editor has been closed
    }
};

struct EditorTest : ::testing::Test, FreshProcess
{
};

// True when the area behind the meter shows backlight frame `frame`.
bool showsBacklightFrame (const FrontPanel& face, int frame)
{
    for (int j = 0; j < 122; j += 7)
        for (int i = 0; i < 250; i += 7)
            if (face.background.getPixelAt (12 + i, 16 + j) != face.backlightFaces.getPixelAt (i, 122 * frame + j))
                return false;
    return true;
}

// A steady block whose time stamp lies ahead of the clock, so the fraction is 0 and the display
// values are exactly the block's values however long the test takes.
void setBlock (VeldArloMAudioProcessor& p, float needle, float hold)
{
    p.needleLeft = p.blockStartNeedleLeft = needle;
    p.peakHoldLeft = p.blockStartHoldLeft = hold;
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
    EXPECT_EQ (one.meter().needleValue, 0.0f);
    EXPECT_EQ (one.meter().overLedState, 0.0f);
    EXPECT_FALSE (one.meter().holdVisible);
    EXPECT_FALSE (e.overLatch);

    // A host value of 0.3 shows as Infinity; opening writes the selector's 0.5 back and tells the host.
    EXPECT_EQ (one.front().holdSelector->getValue(), 1.0);
    EXPECT_TRUE (one.host.changes.empty());
    deliverMessages();
    EXPECT_EQ (one.host.changes, (std::vector<std::pair<int, float>> { { 0, 0.5f } }));
    EXPECT_EQ (one.p().getParameter (0), 0.5f);
    one.tick();
    EXPECT_TRUE (one.meter().holdVisible);
}

// What Veld Arlo has saved since this processor was made is read when the window opens; its
// backlight level is drawn into the face right away or by the change handling after opening.
TEST_F (EditorTest, OpeningReadsTheSettingsAndDrawsTheBacklight)
{
    struct Case { const char* stored; int frame; };
    const Case cases[] = { { "0.5", 2 }, { "0.9", 4 }, { "0", 0 }, { "0.3", 1 } };

    auto p = test::preparedProcessor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        test::store ("vuBacklit", c.stored);
        Editor editor (*p);
        editor.stopTimer();
        EXPECT_EQ (editor.frontPanel->backlightIndex, c.frame);
        EXPECT_TRUE (showsBacklightFrame (*editor.frontPanel, c.frame));
        deliverMessages();
        EXPECT_TRUE (showsBacklightFrame (*editor.frontPanel, c.frame));
    }
}

TEST_F (EditorTest, TheProcessorOpensAnEditorWhoseTimerTicksEvery20ms)
{
    auto p = test::preparedProcessor();
    setBlock (*p, 0.6f, 0.6f);
    std::unique_ptr<juce::AudioProcessorEditor> opened (p->createEditorIfNeeded());
    auto* editor = dynamic_cast<Editor*> (opened.get());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 20);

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

    struct Case { double position; float value; double infiniteAfter; };
    const Case cases[] = { { 2, 1.0f, -0.05 }, { 1, 0.5f, 0.7 }, { 1, 0.5f, 0.7 }, { 0, 0.0f, -0.05 } };
    for (const auto& c : cases)
    {
        one.host.changes.clear();
        one.p().infiniteHoldLeft = 0.7;
        if (selector.getValue() == c.position)
            one.front().helpButton->triggerClick(); // a help click re-sends the unchanged value
        else
            selector.setValue (c.position, juce::sendNotificationSync);
        deliverMessages();
        EXPECT_EQ (one.p().getParameter (0), c.value);
        EXPECT_EQ (one.host.changes, (std::vector<std::pair<int, float>> { { 0, c.value } }));
        EXPECT_EQ ((double) one.p().infiniteHoldLeft, c.infiniteAfter) << c.position;
        EXPECT_FALSE (one.front().changed);
    }
}

// --- the faces -------------------------------------------------------------------------------

// Leaving the settings face reads Veld Arlo's saved settings at once and saves nothing.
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

    test::store ("vuBacklit", "1");
    test::store ("vuReference", "0");
    const auto stored = test::storeFile().loadFileAsString();
    EXPECT_EQ (&clickAt (e, { 139, 92 }), &one.back()); // on the version text
    deliverMessages();

    EXPECT_TRUE (one.front().isVisible() && ! one.back().isVisible());
    EXPECT_GT (e.getIndexOfChildComponent (&one.front()), e.getIndexOfChildComponent (&one.back()));
    EXPECT_FALSE (one.back().flipRequest || one.front().flipRequest);
    EXPECT_EQ (MeterSettings::backlight, 1.0);
    EXPECT_NEAR (MeterSettings::signalGain, 15.85, 0.01);
    EXPECT_EQ (test::storeFile().loadFileAsString(), stored);

    one.tick();
    EXPECT_TRUE (showsBacklightFrame (one.front(), 4));
}

// --- the meter -------------------------------------------------------------------------------

TEST_F (EditorTest, AMeterClickInInfinityRestartsTheKeptMaximumFromTheNeedle)
{
    Instance one (0.5f);
    deliverMessages();
    auto& p = one.p();
    setBlock (p, 0.3f, 0.1f);
    p.infiniteHoldLeft = 0.9;

    one.tick();
    EXPECT_FLOAT_EQ (one.meter().holdValue, 0.9f); // kept without a click
    EXPECT_TRUE (one.meter().holdVisible);

    one.meter().mouseDown (mouseEvent (one.meter(), { 10, 10 }));
    one.tick();
    EXPECT_FALSE (one.meter().holdResetRequest);
    EXPECT_FLOAT_EQ ((float) p.infiniteHoldLeft, 0.3f);
    EXPECT_FLOAT_EQ (p.peakHoldLeft, 0.3f);
    EXPECT_FLOAT_EQ (one.meter().holdValue, 0.3f);
}

// After an empty block the fraction is Veld Arlo's defined one: nothing that is not a number
// reaches the processor or the meter, and the hold rises again with the next blocks.
TEST_F (EditorTest, AnEmptyBlockLeavesTheMeterStateFinite)
{
    Instance one (0.5f);
    deliverMessages();
    auto& p = one.p();
    const auto tone = test::sine (1000.0, 0.5, 8192);
    test::run (p, { tone, tone }, 512);
    one.tick();

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (empty, midi);
    ASSERT_EQ (p.blockDuration, 0.0);
    p.blockTime = p.blockTime - 0.5;

    one.meter().mouseDown (mouseEvent (one.meter(), { 10, 10 }));
    one.tick (3);
    for (const double v : { (double) p.infiniteHoldLeft, (double) p.peakHoldLeft, (double) p.displayNeedleLeft,
                            (double) p.displayHoldLeft, (double) one.meter().needleValue })
        EXPECT_TRUE (std::isfinite (v)) << v;
    EXPECT_EQ (one.meter().needleValue, p.needleLeft);
    EXPECT_FLOAT_EQ ((float) p.infiniteHoldLeft, p.needleLeft);

    const auto louder = test::sine (1000.0, 0.9, 8192);
    test::run (p, { louder, louder }, 512);
    one.tick();
    EXPECT_GT (one.meter().holdValue, 1.2f);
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
    static void setBlock (VeldArloMAudioProcessor& p, double needle, double hold)
    {
        ::setBlock (p, (float) needle, (float) hold);
    }
    static void storeOverCount (float value) { test::store ("vuOver", juce::String (value)); }
    static float overCount() { return MeterSettings::overCount; }
    static double overCountSamples() { return MeterSettings::overCountSamples; }
    static void storeASetting() { test::store ("vuBacklit", "1"); }
    static bool aSettingWasRead() { return MeterSettings::backlight == 1.0; }
    static constexpr float restingNeedle = 0.0f;
};
} // namespace

namespace veld::test
{
INSTANTIATE_TYPED_TEST_SUITE_P (ArloM, MonoEditorTest, ThisProduct);
}

// --- Veld Arlo in the same process -----------------------------------------------------------

// Veld Arlo's window changes the backlight and the type: nothing reaches this product until Veld
// Arlo saves (its user leaves its settings face); then this product's next read takes it up.
TEST_F (EditorTest, AChangeVeldArloHasNotSavedDoesNotReachThisProduct)
{
    auto arlo = veld::arlo::test::preparedProcessor();
    veld::arlo::VeldArloAudioProcessorEditor arloEditor (*arlo);
    arloEditor.stopTimer();
    Instance mono;
    deliverMessages();

    arloEditor.frontPanel->flipRequest = true;
    arloEditor.changeListenerCallback (nullptr);
    arloEditor.backPanel->backlightKnob->setValue (4, juce::sendNotificationSync);
    arloEditor.backPanel->typeButton->setToggleState (false, juce::sendNotificationSync);
    deliverMessages();
    ASSERT_EQ (arlo->getSetting (7), 1.0f);

    // Every way this product reads: opening, leaving its settings face, the poll.
    mono.close();
    mono.open();
    mono.front().flipRequest = true;
    mono.editor->changeListenerCallback (nullptr);
    mono.back().flipRequest = true;
    mono.editor->changeListenerCallback (nullptr);
    mono.tick (1502);
    EXPECT_EQ (MeterSettings::backlight, 0.5);
    EXPECT_EQ (MeterSettings::meterType, 0.5f);
    EXPECT_TRUE (showsBacklightFrame (mono.front(), 2));

    arloEditor.backPanel->flipRequest = true; // leaving Veld Arlo's settings face saves
    arloEditor.changeListenerCallback (nullptr);
    mono.back().flipRequest = true;
    mono.editor->changeListenerCallback (nullptr);
    EXPECT_EQ (MeterSettings::backlight, 1.0);
    EXPECT_EQ (MeterSettings::meterType, 0.0f);
    mono.tick();
    EXPECT_TRUE (showsBacklightFrame (mono.front(), 4));
}

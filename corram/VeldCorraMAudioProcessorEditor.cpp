#include "corram/VeldCorraMAudioProcessorEditor.h"

#include "corram/MeterSettings.h"
#include "corram/VeldCorraMAudioProcessor.h"
#include "kit/DisplayFraction.h"

#include <cmath>

namespace veld::corram
{
namespace
{
// The hold selector's position for a hold parameter: trunc (h * 2 + 0.5) in double, 0..2; a value
// that is not a number gives 0.
double holdPosition (float holdParameter)
{
    const double scaled = (double) holdParameter * 2.0;
    if (! (scaled >= 0.0))
        return 0.0;
    return juce::jmin (std::trunc (scaled + 0.5), 2.0);
}
} // namespace

VeldCorraMAudioProcessorEditor::VeldCorraMAudioProcessorEditor (VeldCorraMAudioProcessor& owner)
    : juce::AudioProcessorEditor (&owner), kit::SettingsPoller (pollerTaken), meterProcessor (owner)
{
    setSize (FrontPanel::faceWidth, FrontPanel::faceHeight);

    backPanel = std::make_unique<BackPanel>();
    addAndMakeVisible (*backPanel);
    backPanel->setOpaque (true);
    backPanel->setBounds (0, 0, backPanel->getWidth(), backPanel->getHeight());
    backPanel->setVisible (false);
    backPanel->addChangeListener (this);

    frontPanel = std::make_unique<FrontPanel>();
    frontPanel->setOpaque (true);
    frontPanel->setBounds (0, 0, frontPanel->getWidth(), frontPanel->getHeight());
    frontPanel->addChangeListener (this);
    addAndMakeVisible (*frontPanel);

    frontPanel->meter->overResetRequest = false;
    overLatch = false;

    // Opening reads what Veld Corra has saved (on the message thread, no lock held).
    meterProcessor.loadSettings();

    isPoller = false;
    takePollerRoleIfFree();

    updateControls (true);

    // The change listener runs once soon after opening: it writes the hold selector's position
    // back to the host parameter and tells the host (which resets the hold in Off and On).
    frontPanel->sendChangeMessage();

    startTimer (tickMilliseconds);
}

VeldCorraMAudioProcessorEditor::~VeldCorraMAudioProcessorEditor()
{
    stopTimer();
    backPanel.reset();
    frontPanel.reset();
    // The poller role, when this editor holds it, is freed with the poller base.
}

void VeldCorraMAudioProcessorEditor::paint (juce::Graphics&)
{
    // The two opaque faces cover the whole editor.
}

void VeldCorraMAudioProcessorEditor::handleCommandMessage (int)
{
    // No face of this product posts commands.
}

void VeldCorraMAudioProcessorEditor::timerCallback()
{
    // The lock is held only while the meter state is read and updated: the audio thread never
    // waits for the drawing, the controls refresh or the settings store.
    MeterReading reading;
    if (readMeter (reading))
        showMeter (reading);

    // A selector position the user has just chosen is not set back before its change is pushed.
    updateControls (! frontPanel->changed);
    pollSettings();
}

bool VeldCorraMAudioProcessorEditor::readMeter (MeterReading& reading)
{
    auto& p = meterProcessor;
    const juce::ScopedTryLock lock (p.getCallbackLock());
    if (! lock.isLocked())
        return false;

    // The family's fraction: 0 or more, finite, and 1 after an empty block.
    const double now = juce::Time::getMillisecondCounter() * 0.001;
    const auto f = (float) kit::displayFraction (now, p.blockTime, p.blockDuration);

    // A reset the host asked for lands here too when no audio runs.
    p.applyRequestedHoldReset();

    auto& meter = *frontPanel->meter;
    if (meter.holdResetRequest)
    {
        meter.holdResetRequest = false;
        p.resetHold();
    }

    reading.needle = p.needleDisplayLeft (f);
    reading.hold = p.holdDisplayLeft (f);
    reading.holdVisible = p.holdMode != 0.0f;

    if (p.overCounterLeft >= MeterSettings::overCountSamples)
    {
        p.overCounterLeft = 0.0;
        reading.over = true;
    }
    return true;
}

void VeldCorraMAudioProcessorEditor::showMeter (const MeterReading& reading)
{
    auto& meter = *frontPanel->meter;

    // 1 over now, 0 latched, -1 off. The latch clears once the meter was last given its LED off.
    float led = 1.0f;
    if (reading.over)
        overLatch = true;
    else
    {
        if (meter.overLedState == -1.0f)
            overLatch = false;
        led = overLatch ? 0.0f : -1.0f;
    }

    // A meter click turns a latched LED off; an over shown this tick stays lit.
    if (meter.overResetRequest)
    {
        meter.overResetRequest = false;
        if (led == 0.0f)
            led = -1.0f;
    }

    meter.holdVisible = reading.holdVisible;
    meter.setValues (reading.needle, led, reading.hold);
    meter.repaintNeedleAreas();
}

void VeldCorraMAudioProcessorEditor::updateControls (bool force)
{
    if (! force)
        return;

    frontPanel->holdSelector->setValue (holdPosition (meterProcessor.getParameter (0)), juce::dontSendNotification);
}

void VeldCorraMAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& front = *frontPanel;

    if (! front.flipRequest && ! backPanel->flipRequest)
    {
        // Sets the parameter and tells the host (its automation) about the change. The framework
        // keeps the bare notification protected; this is its public form.
        const auto h = (float) (front.holdSelector->getValue() * 0.5);
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        meterProcessor.setParameterNotifyingHost (0, h);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }

    if (front.flipRequest)
    {
        front.flipRequest = false;
        showSettingsFace();
    }

    if (backPanel->flipRequest)
    {
        // Leaving the settings face reads Veld Corra's saved settings again; nothing is saved.
        meterProcessor.loadSettings();
        backPanel->flipRequest = false;
        showMeterFace();
    }

    front.changed = false;
}

void VeldCorraMAudioProcessorEditor::pollSettings()
{
    if (pollStep())
        meterProcessor.loadSettings();
}

void VeldCorraMAudioProcessorEditor::showSettingsFace()
{
    frontPanel->toBack();
    backPanel->toFront (true);
    frontPanel->setVisible (false);
    backPanel->setVisible (true);
    repaint();
}

void VeldCorraMAudioProcessorEditor::showMeterFace()
{
    frontPanel->setVisible (true);
    frontPanel->repaint();
    backPanel->setVisible (false);
    frontPanel->toFront (true);
    backPanel->toBack();
    repaint();
}
} // namespace veld::corram

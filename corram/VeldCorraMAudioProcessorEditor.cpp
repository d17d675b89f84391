#include "corram/VeldCorraMAudioProcessorEditor.h"

#include "corram/MeterSettings.h"
#include "corram/VeldCorraMAudioProcessor.h"

#include <cmath>

namespace veld::corram
{
namespace
{
// The hold selector's position for a hold parameter: trunc (h * 2 + 0.5) in double, 0..2; a value
// that is not a number gives 0.
double holdPosition (float holdParameter)
{
    return kit::switchPosition ((double) holdParameter * 2.0, 2.0);
}
} // namespace

VeldCorraMAudioProcessorEditor::VeldCorraMAudioProcessorEditor (VeldCorraMAudioProcessor& owner)
    : kit::FaceEditor<FrontPanel, BackPanel> (owner, FrontPanel::faceWidth, FrontPanel::faceHeight),
      kit::SettingsPoller (pollerTaken),
      meterProcessor (owner)
{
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
    // The family's fraction f: 0 or more, finite, and 1 after an empty block.
    return kit::readUnderTryLock (p, [&] (float f)
    {
        // A reset the host asked for lands here too when no audio runs.
        p.applyRequestedHoldReset();

        auto& meter = *frontPanel->meter;
        if (kit::takeRequests (meter.holdResetRequest))
            p.resetHold();

        reading.needle = p.needleDisplayLeft (f);
        reading.hold = p.holdDisplayLeft (f);
        reading.holdVisible = p.holdMode != 0.0f;

        reading.over = kit::takeOver (p.overCounterLeft, MeterSettings::overCountSamples);
    });
}

void VeldCorraMAudioProcessorEditor::showMeter (const MeterReading& reading)
{
    auto& meter = *frontPanel->meter;

    float led = kit::overLedState (reading.over, overLatch, meter.overLedState);

    // A meter click turns a latched LED off; an over shown this tick stays lit.
    if (kit::takeRequests (meter.overResetRequest))
        kit::clearLatchedLed (led);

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
        // Sets the parameter and tells the host (its automation) about the change.
        const auto h = (float) (front.holdSelector->getValue() * 0.5);
        setParameterForHost (0, h);
    }

    // Leaving the settings face reads Veld Corra's saved settings again; nothing is saved.
    flipFaces ([this] { meterProcessor.loadSettings(); });

    front.changed = false;
}

void VeldCorraMAudioProcessorEditor::pollSettings()
{
    if (pollStep())
        meterProcessor.loadSettings();
}
} // namespace veld::corram

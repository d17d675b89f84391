#include "arlom/VeldArloMAudioProcessorEditor.h"

#include "arlom/MeterSettings.h"
#include "arlom/VeldArloMAudioProcessor.h"

#include <cmath>

namespace veld::arlom
{
namespace
{
// The backlight level a normalised backlight shows: trunc (b x 4 + 0.5) in double, 0..4.
int backlightLevel (float backlight)
{
    return (int) kit::switchPosition ((double) backlight * 4.0, 4.0);
}

// The hold selector position of a hold parameter: the product in single precision, the addition
// in double.
double holdPosition (float holdParameter)
{
    return kit::switchPosition ((double) (holdParameter * 2.0f), 2.0);
}
} // namespace

VeldArloMAudioProcessorEditor::VeldArloMAudioProcessorEditor (VeldArloMAudioProcessor& owner)
    : kit::FaceEditor<FrontPanel, BackPanel> (owner, FrontPanel::faceWidth, FrontPanel::faceHeight),
      kit::SettingsPoller (pollerTaken),
      meterProcessor (owner)
{
    frontPanel->meter->setValuesFromHoldParameter (0.0f, 0.0f, 0.0f, 0.0f);
    overLatch = false;

    // Opening reads what Veld Arlo has saved (on the message thread, no lock held).
    meterProcessor.loadSettings();

    isPoller = false;
    takePollerRoleIfFree();

    updateControls (true);

    // The change listener runs once soon after opening: it writes the hold selector's position
    // back to the host parameter (notifying the host) and draws the backlight frame.
    frontPanel->sendChangeMessage();

    frontPanel->repaint();
    startTimer (tickMilliseconds);
}

VeldArloMAudioProcessorEditor::~VeldArloMAudioProcessorEditor()
{
    stopTimer();
    frontPanel.reset();
    backPanel.reset();
    // The poller role, when this editor holds it, is freed with the poller base.
}

void VeldArloMAudioProcessorEditor::handleCommandMessage (int)
{
    // No face of this product posts commands.
}

void VeldArloMAudioProcessorEditor::timerCallback()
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

bool VeldArloMAudioProcessorEditor::readMeter (MeterReading& reading)
{
    auto& p = meterProcessor;
    // The family's fraction f: 0 or more, finite, and 1 after an empty block.
    return kit::readUnderTryLock (p, [&] (float f)
    {
        auto& meter = *frontPanel->meter;
        if (kit::takeRequests (meter.holdResetRequest))
            p.resetHold (f);

        reading.needle = p.needleDisplayLeft (f);
        reading.hold = p.holdDisplayLeft (f);
        reading.holdParameter = p.getParameter (0);

        reading.over = kit::takeOver (p.overCounterLeft, MeterSettings::overCountSamples);
    });
}

void VeldArloMAudioProcessorEditor::showMeter (const MeterReading& reading)
{
    auto& meter = *frontPanel->meter;

    float led = kit::overLedState (reading.over, overLatch, meter.overLedState);

    // A meter click turns a latched LED off; an over shown this tick stays lit.
    if (kit::takeRequests (meter.overResetRequest))
        kit::clearLatchedLed (led);

    meter.setValuesFromHoldParameter (reading.needle, reading.hold, reading.holdParameter, led);
    meter.repaintNeedleAreas();
}

void VeldArloMAudioProcessorEditor::updateControls (bool force)
{
    if (! force)
        return;

    auto& front = *frontPanel;
    front.holdSelector->setValue (holdPosition (meterProcessor.getParameter (0)), juce::dontSendNotification);

    const int level = backlightLevel (meterProcessor.getSetting (setting::backlight));
    if (level == front.backlightIndex)
        return;

    front.backlightIndex = level;
    redrawBacklight();
}

void VeldArloMAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& front = *frontPanel;

    if (! front.flipRequest && ! backPanel->flipRequest)
    {
        // Sets the parameter and tells the host (its automation) about the change.
        const auto v = (float) (front.holdSelector->getValue() * 0.5);
        setParameterForHost (0, v);

        front.backlightIndex = backlightLevel (meterProcessor.getSetting (setting::backlight));
        redrawBacklight();
    }

    // Leaving the settings face reads Veld Arlo's saved settings again; nothing is saved.
    flipFaces ([this] { meterProcessor.loadSettings(); });

    front.changed = false;
}

void VeldArloMAudioProcessorEditor::pollSettings()
{
    if (pollStep())
        meterProcessor.loadSettings();
}

void VeldArloMAudioProcessorEditor::redrawBacklight()
{
    auto& front = *frontPanel;

    // The frame is drawn into the face image itself, behind the meter, so the face keeps it
    // until the next redraw.
    if (front.background.isValid() && front.backlightFaces.isValid())
    {
        constexpr int w = FrontPanel::backlightFrameWidth, h = FrontPanel::backlightFrameHeight;
        const int sourceY = h * juce::jlimit (0, FrontPanel::backlightFrames - 1, front.backlightIndex);

        juce::Graphics g (front.background);
        g.drawImage (front.backlightFaces, FrontPanel::backlightX, FrontPanel::backlightY, w, h, 0, sourceY, w, h);
    }

    front.repaint();
}
} // namespace veld::arlom

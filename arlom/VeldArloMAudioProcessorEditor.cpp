#include "arlom/VeldArloMAudioProcessorEditor.h"

#include "arlom/MeterSettings.h"
#include "arlom/VeldArloMAudioProcessor.h"
#include "kit/DisplayFraction.h"

#include <algorithm>
#include <cmath>

namespace veld::arlom
{
namespace
{
// trunc (scaled + 0.5), limited to 0..maximum (the position of a selector or a backlight level);
// a value that is not a number gives 0.
double position (double scaled, double maximum)
{
    if (! (scaled >= 0.0))
        return 0.0;
    return std::min (std::trunc (scaled + 0.5), maximum);
}

// The backlight level a normalised backlight shows: trunc (b x 4 + 0.5) in double, 0..4.
int backlightLevel (float backlight)
{
    return (int) position ((double) backlight * 4.0, 4.0);
}

// The hold selector position of a hold parameter: the product in single precision, the addition
// in double.
double holdPosition (float holdParameter)
{
    return position ((double) (holdParameter * 2.0f), 2.0);
}
} // namespace

VeldArloMAudioProcessorEditor::VeldArloMAudioProcessorEditor (VeldArloMAudioProcessor& owner)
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
    addAndMakeVisible (*frontPanel);
    frontPanel->setOpaque (true);
    frontPanel->setBounds (0, 0, frontPanel->getWidth(), frontPanel->getHeight());
    frontPanel->addChangeListener (this);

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

void VeldArloMAudioProcessorEditor::paint (juce::Graphics&)
{
    // The two opaque faces cover the whole editor.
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
    const juce::ScopedTryLock lock (p.getCallbackLock());
    if (! lock.isLocked())
        return false;

    // The family's fraction: 0 or more, finite, and 1 after an empty block.
    const double now = juce::Time::getMillisecondCounter() * 0.001;
    const auto f = (float) kit::displayFraction (now, p.blockTime, p.blockDuration);

    auto& meter = *frontPanel->meter;
    if (meter.holdResetRequest)
    {
        meter.holdResetRequest = false;
        p.resetHold (f);
    }

    reading.needle = p.needleDisplayLeft (f);
    reading.hold = p.holdDisplayLeft (f);
    reading.holdParameter = p.getParameter (0);

    if (p.overCounterLeft >= MeterSettings::overCountSamples)
    {
        p.overCounterLeft = 0.0;
        reading.over = true;
    }
    return true;
}

void VeldArloMAudioProcessorEditor::showMeter (const MeterReading& reading)
{
    auto& meter = *frontPanel->meter;

    // 1 over now, 0 latched, -1 off. The latch clears once the meter reports its LED off.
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
        // Sets the parameter and tells the host (its automation) about the change. The framework
        // keeps the bare notification protected; this is its public form.
        const auto v = (float) (front.holdSelector->getValue() * 0.5);
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        meterProcessor.setParameterNotifyingHost (0, v);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        front.backlightIndex = backlightLevel (meterProcessor.getSetting (setting::backlight));
        redrawBacklight();
    }

    if (front.flipRequest)
    {
        front.flipRequest = false;
        showSettingsFace();
    }

    if (backPanel->flipRequest)
    {
        // Leaving the settings face reads Veld Arlo's saved settings again; nothing is saved.
        meterProcessor.loadSettings();
        backPanel->flipRequest = false;
        showMeterFace();
    }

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

void VeldArloMAudioProcessorEditor::showSettingsFace()
{
    frontPanel->toBack();
    backPanel->toFront (true);
    frontPanel->setVisible (false);
    backPanel->setVisible (true);
    repaint();
}

void VeldArloMAudioProcessorEditor::showMeterFace()
{
    frontPanel->setVisible (true);
    frontPanel->repaint();
    backPanel->setVisible (false);
    frontPanel->toFront (true);
    backPanel->toBack();
    repaint();
}
} // namespace veld::arlom

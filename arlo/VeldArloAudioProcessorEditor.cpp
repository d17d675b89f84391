#include "arlo/VeldArloAudioProcessorEditor.h"

#include "arlo/MeterSettings.h"
#include "arlo/VeldArloAudioProcessor.h"
#include "kit/DisplayFraction.h"

#include <algorithm>
#include <cmath>

namespace veld::arlo
{
namespace
{
// Settings are 0..1 by their load rule, but a damaged store may still hand us anything: a control
// never gets a value that is not a number.
template <typename T>
T finiteOrZero (T value)
{
    return std::isfinite (value) ? value : T (0);
}

// trunc (scaled + 0.5), limited to 0..maximum (the position of a switch or selector).
template <typename T>
T position (T scaled, T maximum)
{
    if (! (scaled >= T (0)))
        return T (0);
    return std::min (std::trunc (scaled + T (0.5)), maximum);
}

// A fine-step knob whose setting text changed takes the stored value in quarter steps, then returns
// to whole steps (the range change snaps the value silently). Returns whether the text changed.
bool refreshFineStepKnob (juce::Slider& knob, double maximum, double value, const juce::String& text,
                          juce::String& shownText)
{
    if (text == shownText)
        return false;

    const auto quiet = juce::dontSendNotification;
    knob.setRange (0.0, maximum, 0.25);
    knob.setValue (finiteOrZero (value), quiet);
    knob.setRange (0.0, maximum, 1.0);
    shownText = text;
    return true;
}

bool takeOver (double& overCounter)
{
    if (overCounter >= MeterSettings::overCountSamples)
    {
        overCounter = 0;
        return true;
    }
    return false;
}

// 1 over now, 0 latched, -1 off. The latch clears once the meter reports its LED off.
float ledState (bool overNow, bool& latch, const COldVuMeter2& meter)
{
    if (overNow)
    {
        latch = true;
        return 1.0f;
    }
    if (meter.overLedState == -1.0f)
        latch = false;
    return latch ? 0.0f : -1.0f;
}
} // namespace

VeldArloAudioProcessorEditor::VeldArloAudioProcessorEditor (VeldArloAudioProcessor& owner)
    : juce::AudioProcessorEditor (&owner), meterProcessor (owner)
{
    setSize (540, 167);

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

    frontPanel->meterLeft->setValues (0.0f, 0.0f, 0.0f, 0.0f);
    frontPanel->meterRight->setValues (0.0f, 0.0f, 0.0f, 0.0f);

    overLatchLeft = false;
    overLatchRight = false;

    // The refresh moves the backlight knob with a notification (how a change made by another
    // instance reaches this face). Placed quietly first, it does not move on opening, so opening
    // the window pushes nothing to the settings or the host (and keeps an infinite hold).
    backPanel->backlightKnob->setValue (position ((double) meterProcessor.getSetting (7) * 4.0, 4.0),
                                        juce::dontSendNotification);

    updateControls (true);
    frontPanel->repaint();

    startTimer (tickMilliseconds);
}

VeldArloAudioProcessorEditor::~VeldArloAudioProcessorEditor()
{
    stopTimer();
    frontPanel.reset();
    backPanel.reset();
}

void VeldArloAudioProcessorEditor::paint (juce::Graphics&)
{
    // The two opaque faces cover the whole editor.
}

void VeldArloAudioProcessorEditor::handleCommandMessage (int commandId)
{
    auto& p = meterProcessor;

    switch (commandId)
    {
        case BackPanel::integrationKnobCommand:
            p.setSetting ((float) (backPanel->integrationKnob->getValue() * (double) 0.05f), 3);
            break;
        case BackPanel::referenceKnobCommand:
            p.setSetting ((float) (backPanel->referenceKnob->getValue() * (double) 0.041666f), 2);
            break;
        case BackPanel::holdTimeKnobCommand:
            p.setSetting ((float) (backPanel->holdTimeKnob->getValue() * (double) 0.05f), 5);
            break;
        default:
            break;
    }
}

double VeldArloAudioProcessorEditor::interpolationFraction (double now, double blockTime, double blockDuration)
{
    return kit::displayFraction (now, blockTime, blockDuration);
}

void VeldArloAudioProcessorEditor::timerCallback()
{
    // The lock is held only while the meter state is read and updated: the audio thread never
    // waits for the face drawing and repaints below.
    MeterReading reading;
    if (readMeters (reading))
        showMeters (reading);

    // A control the user has just moved is not set back before its change has been pushed.
    updateControls (! backPanel->changed && ! frontPanel->changed);
}

bool VeldArloAudioProcessorEditor::readMeters (MeterReading& reading)
{
    auto& p = meterProcessor;
    const juce::ScopedTryLock lock (p.getCallbackLock());
    if (! lock.isLocked())
        return false;

    const double now = juce::Time::getMillisecondCounter() * 0.001;
    const auto k = (float) interpolationFraction (now, p.blockTime, p.blockDuration);

    auto& left = *frontPanel->meterLeft;
    auto& right = *frontPanel->meterRight;

    if (left.holdResetRequest || right.holdResetRequest)
    {
        left.holdResetRequest = false;
        right.holdResetRequest = false;
        p.resetHold (k);
    }

    reading.needleLeft = p.needleDisplayLeft (k);
    reading.needleRight = p.needleDisplayRight (k);
    reading.holdLeft = p.holdDisplayLeft (k);
    reading.holdRight = p.holdDisplayRight (k);
    reading.holdFlag = std::trunc (p.getParameter (1) * 2.0f + 0.5f);
    reading.overLeft = takeOver (p.overCounterLeft);
    reading.overRight = takeOver (p.overCounterRight);
    return true;
}

void VeldArloAudioProcessorEditor::showMeters (const MeterReading& reading)
{
    auto& left = *frontPanel->meterLeft;
    auto& right = *frontPanel->meterRight;

    float ledLeft = ledState (reading.overLeft, overLatchLeft, left);
    float ledRight = ledState (reading.overRight, overLatchRight, right);

    // A meter click turns a latched LED off; an over shown this tick stays lit.
    if (left.overResetRequest || right.overResetRequest)
    {
        left.overResetRequest = false;
        right.overResetRequest = false;
        if (ledLeft == 0.0f)
            ledLeft = -1.0f;
        if (ledRight == 0.0f)
            ledRight = -1.0f;
    }

    left.setValues (reading.needleLeft, reading.holdLeft, reading.holdFlag, ledLeft);
    right.setValues (reading.needleRight, reading.holdRight, reading.holdFlag, ledRight);

    left.repaintNeedleAreas();
    right.repaintNeedleAreas();
}

void VeldArloAudioProcessorEditor::updateControls (bool apply)
{
    if (! apply)
        return;

    auto& p = meterProcessor;
    auto& back = *backPanel;
    auto& front = *frontPanel;
    const auto quiet = juce::dontSendNotification;

    back.overReferenceKnob->setValue (finiteOrZero (p.getSetting (10) * 3.0f), quiet);
    back.overCountKnob->setValue (finiteOrZero (p.getSetting (9) * 9.0f), quiet);

    // Set with a notification: when another instance changed the backlight, the face's change
    // message makes the change listener redraw the face.
    back.backlightKnob->setValue (position ((double) p.getSetting (7) * 4.0, 4.0), juce::sendNotificationAsync);

    if (refreshFineStepKnob (*back.integrationKnob, 20.0, (double) p.getSetting (6) * 20.0,
                             p.getSettingText (6), back.integrationText))
    {
        back.repaint (109, 67, 40, 20);
        p.updateBallistics();
    }

    if (refreshFineStepKnob (*back.referenceKnob, 24.0, (double) p.getSetting (5) * 24.0,
                             p.getSettingText (5), back.referenceText))
        back.repaint (21, 70, 50, 20);

    if (refreshFineStepKnob (*back.holdTimeKnob, 20.0, p.getSetting (8) * 20.0f,
                             p.getSettingText (8), back.holdTimeText))
        back.repaint (66, 146, 40, 20);

    // The switch shows what the needles do: the processor meters type B from 0.5 up (the value a
    // fresh store loads), so the switch lights B from 0.5 up too.
    const bool typeB = p.getSetting (3) >= 0.5f;
    if (typeB && p.appliedMeterType <= 0.5f)
    {
        p.appliedMeterType = 1.0f;
        p.updateBallistics();
    }
    else if (! typeB && p.appliedMeterType > 0.5f)
    {
        p.appliedMeterType = 0.0f;
        p.updateBallistics();
    }
    back.typeButton->setToggleState (typeB, quiet);

    back.midAttenSelector->setValue (position (p.getSetting (4) * 2.0f, 2.0f), quiet);
    front.holdSelector->setValue (position ((double) p.getParameter (1) * 2.0, 2.0), quiet);

    const bool ms = position (p.getParameter (0), 1.0f) != 0.0f;
    // At backlight face 0 the face is redrawn only when the LR/MS state changes.
    if (ms == front.lrmsButton->getToggleState() && front.backlightIndex == 0)
        return;

    front.backlightIndex = (int) position ((double) p.getSetting (7) * 4.0, 4.0);
    front.lrmsButton->setToggleState (ms, quiet);
    front.background = ms ? front.backgroundMS : front.backgroundLR;
    redrawFace();
}

void VeldArloAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! frontPanel->flipRequest && ! backPanel->flipRequest)
        pushControls();

    if (frontPanel->flipRequest)
    {
        frontPanel->flipRequest = false;
        showSettingsFace();
    }

    if (backPanel->flipRequest)
    {
        saveSettings();
        backPanel->flipRequest = false;
        showMeterFace();
    }

    backPanel->changed = false;
    frontPanel->changed = false;
}

void VeldArloAudioProcessorEditor::pushControls()
{
    auto& p = meterProcessor;
    auto& back = *backPanel;
    auto& front = *frontPanel;

    // Integration, reference and hold time arrive through their command messages.
    p.setSetting ((float) (back.backlightKnob->getValue() * 0.25), 4);
    p.setSetting ((float) (back.overReferenceKnob->getValue() * (double) 0.333f), 7);
    p.setSetting ((float) (back.overCountKnob->getValue() * (double) 0.111f), 6);
    p.setSetting (back.typeButton->getToggleState() ? 1.0f : 0.0f, 0);

    setParameterForHost (1, (float) (front.holdSelector->getValue() * 0.5));
    p.setSetting ((float) (back.midAttenSelector->getValue() * 0.5), 1);
    setParameterForHost (0, front.lrmsButton->getToggleState() ? 1.0f : 0.0f);

    front.referenceText = p.getSettingText (5);
    front.integrationText = p.getSettingText (6);
    back.integrationText = front.integrationText;
    back.referenceText = front.referenceText;
    back.holdTimeText = p.getSettingText (8);
    back.repaint();

    front.backlightIndex = (int) position ((double) p.getSetting (7) * 4.0, 4.0);
    front.background = front.lrmsButton->getToggleState() ? front.backgroundMS : front.backgroundLR;
    redrawFace();
}

void VeldArloAudioProcessorEditor::setParameterForHost (int index, float value)
{
    // Sets the parameter and tells the host (its automation) about the change. The framework
    // keeps the bare notification protected; this is its public form.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    meterProcessor.setParameterNotifyingHost (index, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

void VeldArloAudioProcessorEditor::redrawFace()
{
    auto& front = *frontPanel;

    // The frame is drawn into the face image itself (shared with the LR or MS image), so that
    // image keeps it until its next redraw.
    if (front.background.isValid() && front.backlightFaces.isValid())
    {
        const int sourceY = FrontPanel::backlightFrameHeight * front.backlightIndex;
        constexpr int w = FrontPanel::backlightFrameWidth, h = FrontPanel::backlightFrameHeight;

        juce::Graphics g (front.background);
        g.drawImage (front.backlightFaces, 12, 16, w, h, 0, sourceY, w, h);
        g.drawImage (front.backlightFaces, 277, 16, w, h, 0, sourceY, w, h);
    }

    front.repaint();
}

void VeldArloAudioProcessorEditor::showSettingsFace()
{
    frontPanel->toBack();
    backPanel->toFront (true);
    frontPanel->setVisible (false);
    backPanel->setVisible (true);
    repaint();
}

void VeldArloAudioProcessorEditor::showMeterFace()
{
    frontPanel->setVisible (true);
    frontPanel->repaint();
    backPanel->setVisible (false);
    frontPanel->toFront (true);
    backPanel->toBack();
    repaint();
}
} // namespace veld::arlo

#include "arlo/VeldArloAudioProcessorEditor.h"

#include "arlo/MeterSettings.h"
#include "arlo/VeldArloAudioProcessor.h"
#include "kit/DisplayFraction.h"

#include <cmath>

namespace veld::arlo
{
VeldArloAudioProcessorEditor::VeldArloAudioProcessorEditor (VeldArloAudioProcessor& owner)
    : kit::FaceEditor<FrontPanel, BackPanel> (owner, 540, 167), meterProcessor (owner)
{
    frontPanel->meterLeft->setValues (0.0f, 0.0f, 0.0f, 0.0f);
    frontPanel->meterRight->setValues (0.0f, 0.0f, 0.0f, 0.0f);

    overLatchLeft = false;
    overLatchRight = false;

    // The refresh moves the backlight knob with a notification (how a change made by another
    // instance reaches this face). Placed quietly first, it does not move on opening, so opening
    // the window pushes nothing to the settings or the host (and keeps an infinite hold).
    backPanel->backlightKnob->setValue (kit::switchPosition ((double) meterProcessor.getSetting (7) * 4.0, 4.0),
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
    return kit::readUnderTryLock (p, [&] (float k)
    {
        auto& left = *frontPanel->meterLeft;
        auto& right = *frontPanel->meterRight;

        if (kit::takeRequests (left.holdResetRequest, right.holdResetRequest))
            p.resetHold (k);

        reading.needleLeft = p.needleDisplayLeft (k);
        reading.needleRight = p.needleDisplayRight (k);
        reading.holdLeft = p.holdDisplayLeft (k);
        reading.holdRight = p.holdDisplayRight (k);
        reading.holdFlag = std::trunc (p.getParameter (1) * 2.0f + 0.5f);
        reading.overLeft = kit::takeOver (p.overCounterLeft, MeterSettings::overCountSamples);
        reading.overRight = kit::takeOver (p.overCounterRight, MeterSettings::overCountSamples);
    });
}

void VeldArloAudioProcessorEditor::showMeters (const MeterReading& reading)
{
    auto& left = *frontPanel->meterLeft;
    auto& right = *frontPanel->meterRight;

    float ledLeft = kit::overLedState (reading.overLeft, overLatchLeft, left.overLedState);
    float ledRight = kit::overLedState (reading.overRight, overLatchRight, right.overLedState);

    // A meter click turns a latched LED off; an over shown this tick stays lit.
    if (kit::takeRequests (left.overResetRequest, right.overResetRequest))
    {
        kit::clearLatchedLed (ledLeft);
        kit::clearLatchedLed (ledRight);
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

    back.overReferenceKnob->setValue (kit::finiteOrZero (p.getSetting (10) * 3.0f), quiet);
    back.overCountKnob->setValue (kit::finiteOrZero (p.getSetting (9) * 9.0f), quiet);

    // Set with a notification: when another instance changed the backlight, the face's change
    // message makes the change listener redraw the face.
    back.backlightKnob->setValue (kit::switchPosition ((double) p.getSetting (7) * 4.0, 4.0), juce::sendNotificationAsync);

    if (kit::refreshTextKnob (*back.integrationKnob, 20.0, 0.25, (double) p.getSetting (6) * 20.0,
                              p.getSettingText (6), back.integrationText))
    {
        back.repaintText ({ 109, 67, 40, 20 }, BackPanel::integrationBox);
        p.updateBallistics();
    }

    if (kit::refreshTextKnob (*back.referenceKnob, 24.0, 0.25, (double) p.getSetting (5) * 24.0,
                              p.getSettingText (5), back.referenceText))
        back.repaintText ({ 21, 70, 50, 20 }, BackPanel::referenceBox);

    if (kit::refreshTextKnob (*back.holdTimeKnob, 20.0, 0.25, p.getSetting (8) * 20.0f,
                              p.getSettingText (8), back.holdTimeText))
        back.repaintText ({ 66, 146, 40, 20 }, BackPanel::holdTimeBox);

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

    back.midAttenSelector->setValue (kit::switchPosition (p.getSetting (4) * 2.0f, 2.0f), quiet);
    front.holdSelector->setValue (kit::switchPosition ((double) p.getParameter (1) * 2.0, 2.0), quiet);

    const bool ms = kit::switchPosition (p.getParameter (0), 1.0f) != 0.0f;
    // At backlight face 0 the face is redrawn only when the LR/MS state changes.
    if (ms == front.lrmsButton->getToggleState() && front.backlightIndex == 0)
        return;

    front.backlightIndex = (int) kit::switchPosition ((double) p.getSetting (7) * 4.0, 4.0);
    front.lrmsButton->setToggleState (ms, quiet);
    front.background = ms ? front.backgroundMS : front.backgroundLR;
    redrawFace();
}

void VeldArloAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! frontPanel->flipRequest && ! backPanel->flipRequest)
        pushControls();

    flipFaces ([] { saveSettings(); });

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

    front.backlightIndex = (int) kit::switchPosition ((double) p.getSetting (7) * 4.0, 4.0);
    front.background = front.lrmsButton->getToggleState() ? front.backgroundMS : front.backgroundLR;
    redrawFace();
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
} // namespace veld::arlo

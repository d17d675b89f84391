#include "corra/VeldCorraAudioProcessorEditor.h"

#include "corra/MeterSettings.h"
#include "corra/VeldCorraAudioProcessor.h"
#include "kit/DisplayFraction.h"

#include <cmath>

namespace veld::corra
{
namespace
{
// Factors from knob positions to normalised settings: single-precision constants, the product
// formed in double and rounded to float (the reference knob's 24 writes 0.999984026, not 1).
constexpr float referenceFactor = 0.041666f;
constexpr float timeFactor = 0.05f;
constexpr float overReferenceFactor = 0.333f;
constexpr float overCountFactor = 0.111f;

float scaled (double knobValue, float factor)
{
    return (float) (knobValue * (double) factor);
}
} // namespace

VeldCorraAudioProcessorEditor::VeldCorraAudioProcessorEditor (VeldCorraAudioProcessor& owner)
    : kit::FaceEditor<FrontPanel, BackPanel> (owner, 540, 167), meterProcessor (owner)
{
    frontPanel->meterLeft->overResetRequest = false;
    frontPanel->meterRight->overResetRequest = false;
    overLatchLeft = false;
    overLatchRight = false;

    updateControls (true);

    // Soon after opening the change listener pushes the controls just set back into the settings
    // and parameters and tells the host both parameter values. The re-sent quantised values mean
    // what the stored ones mean, so the push marks no setting as changed for the save.
    frontPanel->sendChangeMessage();

    startTimer (tickMilliseconds);
}

VeldCorraAudioProcessorEditor::~VeldCorraAudioProcessorEditor()
{
    stopTimer();
    backPanel.reset();
    frontPanel.reset();
}

void VeldCorraAudioProcessorEditor::handleCommandMessage (int commandId)
{
    auto& p = meterProcessor;
    auto& back = *backPanel;

    const auto set = [&p] (int settingIndex, float value) { p.setSetting (value, value, settingIndex); };

    switch (commandId)
    {
        case BackPanel::referenceKnobCommand:
            set (setting::reference, scaled (back.referenceKnob->getValue(), referenceFactor));
            break;
        case BackPanel::integrationKnobCommand:
            set (setting::integration, scaled (back.integrationKnob->getValue(), timeFactor));
            break;
        case BackPanel::holdTimeKnobCommand:
            set (setting::holdTime, scaled (back.holdTimeKnob->getValue(), timeFactor));
            break;
        case BackPanel::returnKnobCommand:
            set (setting::returnTime, scaled (back.returnKnob->getValue(), timeFactor));
            break;
        default:
            break;
    }

    back.repaint();
}

double VeldCorraAudioProcessorEditor::interpolationFraction (double now, double blockTime, double blockDuration)
{
    return kit::displayFraction (now, blockTime, blockDuration);
}

void VeldCorraAudioProcessorEditor::timerCallback()
{
    // The lock is held only while the meter state is read and updated: the audio thread never
    // waits for the controls refresh or the repaints below.
    MeterReading reading;
    if (readMeters (reading))
        showMeters (reading);

    // A control the user has just moved is not set back before its change has been pushed.
    updateControls (! backPanel->changed && ! frontPanel->changed);
}

bool VeldCorraAudioProcessorEditor::readMeters (MeterReading& reading)
{
    auto& p = meterProcessor;
    return kit::readUnderTryLock (p, [&] (float r)
    {
        auto& left = *frontPanel->meterLeft;
        auto& right = *frontPanel->meterRight;

        // A reset the host asked for lands here too when no audio runs.
        p.applyRequestedHoldReset();

        if (kit::takeRequests (left.holdResetRequest, right.holdResetRequest))
            p.resetHold();

        reading.needleLeft = p.needleDisplayLeft (r);
        reading.needleRight = p.needleDisplayRight (r);
        reading.holdLeft = p.holdDisplayLeft (r);
        reading.holdRight = p.holdDisplayRight (r);
        reading.overLeft = kit::takeOver (p.overCounterLeft, MeterSettings::overCountSamples);
        reading.overRight = kit::takeOver (p.overCounterRight, MeterSettings::overCountSamples);
        reading.holdVisible = p.holdMode != 0.0f;
    });
}

void VeldCorraAudioProcessorEditor::showMeters (const MeterReading& reading)
{
    auto& left = *frontPanel->meterLeft;
    auto& right = *frontPanel->meterRight;

    float ledLeft = kit::overLedState (reading.overLeft, overLatchLeft, left.overLedState);
    float ledRight = kit::overLedState (reading.overRight, overLatchRight, right.overLedState);

    // A meter click turns latched LEDs off for this tick; an over shown this tick stays lit. The
    // latch itself clears on the next tick, as the meter then shows off.
    if (kit::takeRequests (left.overResetRequest, right.overResetRequest))
    {
        kit::clearLatchedLed (ledLeft);
        kit::clearLatchedLed (ledRight);
    }

    left.holdVisible = reading.holdVisible;
    right.holdVisible = reading.holdVisible;
    left.setValues (reading.needleLeft, ledLeft, reading.holdLeft);
    right.setValues (reading.needleRight, ledRight, reading.holdRight);

    right.repaintNeedleAreas();
    left.repaintNeedleAreas();
}

void VeldCorraAudioProcessorEditor::updateControls (bool force)
{
    if (! force)
        return;

    auto& p = meterProcessor;
    auto& back = *backPanel;
    auto& front = *frontPanel;
    const auto quiet = juce::dontSendNotification;

    back.overReferenceKnob->setValue (MeterSettings::overReference * 3.0f, quiet);
    back.overCountKnob->setValue (MeterSettings::overCount * 9.0f, quiet);
    // Placed by the factor the processor meters with, so the switch shows what the needles do.
    back.midAttenSelector->setValue (BackPanel::midAttenPosition (MeterSettings::midAttenuation), quiet);

    struct TextKnob
    {
        juce::Slider& knob;
        double maximum, fineStep;
        float setting;
        int textIndex;
        juce::String& shown;
        juce::Rectangle<int> label, box;
    };
    const TextKnob knobs[] {
        { *back.referenceKnob, 24.0, 0.1, (float) MeterSettings::reference, text::reference, back.referenceText, { 24, 67, 44, 20 },
          BackPanel::referenceBox },
        { *back.integrationKnob, 20.0, 0.25, (float) MeterSettings::integration, text::integration, back.integrationText,
          { 137, 70, 40, 20 }, BackPanel::integrationBox },
        { *back.holdTimeKnob, 20.0, 0.25, (float) MeterSettings::holdTime, text::holdTime, back.holdTimeText, { 84, 145, 35, 20 },
          BackPanel::holdTimeBox },
        { *back.returnKnob, 20.0, 0.25, (float) MeterSettings::returnTime, text::returnTime, back.returnText, { 196, 145, 35, 20 },
          BackPanel::returnBox },
    };

    for (const auto& k : knobs)
        if (kit::refreshTextKnob (k.knob, k.maximum, k.fineStep, k.setting * (float) k.maximum, p.getSettingText (k.textIndex), k.shown))
            back.repaintText (k.label, k.box);

    front.holdSelector->setValue ((double) p.getParameter (parameter::hold) * 2.0, quiet);

    const bool ms = std::trunc ((double) p.getParameter (parameter::lrms) + 0.5) != 0.0;
    if (ms != front.lrmsButton->getToggleState())
    {
        front.lrmsButton->setToggleState (ms, quiet);
        showFace (ms);
    }
}

void VeldCorraAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! frontPanel->flipRequest && ! backPanel->flipRequest)
        pushControls();

    // Saved before the meter face shows.
    flipFaces ([] { saveSettings(); });

    backPanel->changed = false;
    frontPanel->changed = false;
}

void VeldCorraAudioProcessorEditor::pushControls()
{
    auto& p = meterProcessor;
    auto& back = *backPanel;
    auto& front = *frontPanel;
    const auto set = [&p] (int settingIndex, float value) { p.setSetting (value, value, settingIndex); };

    // Reference, integration, hold and return time arrive through their command messages.
    set (setting::overReference, scaled (back.overReferenceKnob->getValue(), overReferenceFactor));
    set (setting::overCount, scaled (back.overCountKnob->getValue(), overCountFactor));
    setParameterForHost (parameter::hold, (float) (front.holdSelector->getValue() * 0.5));
    set (setting::midAttenuation, (float) (back.midAttenSelector->getValue() * 0.5));
    setParameterForHost (parameter::lrms, front.lrmsButton->getToggleState() ? 1.0f : 0.0f);

    showFace (front.lrmsButton->getToggleState());

    back.referenceText = p.getSettingText (text::reference);
    back.integrationText = p.getSettingText (text::integration);
    back.holdTimeText = p.getSettingText (text::holdTime);
    back.returnText = p.getSettingText (text::returnTime);
    back.repaint();
}

void VeldCorraAudioProcessorEditor::showFace (bool ms)
{
    auto& front = *frontPanel;
    front.background = ms ? front.backgroundMS : front.backgroundLR;
    front.repaint();
}
} // namespace veld::corra

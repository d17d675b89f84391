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

// A text-valued knob whose setting text changed: placed at the fine step nearest to setting x N,
// then back to whole steps (the range change snaps it silently to the nearest whole step), its
// label set to the setting's exact text. Returns whether the text changed.
bool refreshTextKnob (juce::Slider& knob, double maximum, double fineStep, float position, const juce::String& text,
                      juce::String& shownText)
{
    if (text == shownText)
        return false;

    const auto quiet = juce::dontSendNotification;
    knob.setRange (0.0, maximum, fineStep);
    knob.setValue (std::isfinite (position) ? (double) position : 0.0, quiet);
    knob.setRange (0.0, maximum, 1.0);
    shownText = text;
    return true;
}

bool takeOver (double& overCounter)
{
    if (overCounter >= MeterSettings::overCountSamples)
    {
        overCounter = 0.0;
        return true;
    }
    return false;
}

// 1 over now, 0 latched, -1 off. The latch clears once the meter was last given its LED off.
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

VeldCorraAudioProcessorEditor::VeldCorraAudioProcessorEditor (VeldCorraAudioProcessor& owner)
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
    frontPanel->setOpaque (true);
    frontPanel->setBounds (0, 0, frontPanel->getWidth(), frontPanel->getHeight());
    frontPanel->addChangeListener (this);
    addAndMakeVisible (*frontPanel);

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

void VeldCorraAudioProcessorEditor::paint (juce::Graphics&)
{
    // The two opaque faces cover the whole editor.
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
    const juce::ScopedTryLock lock (p.getCallbackLock());
    if (! lock.isLocked())
        return false;

    const double now = juce::Time::getMillisecondCounter() * 0.001;
    const auto r = (float) interpolationFraction (now, p.blockTime, p.blockDuration);

    auto& left = *frontPanel->meterLeft;
    auto& right = *frontPanel->meterRight;

    // A reset the host asked for lands here too when no audio runs.
    p.applyRequestedHoldReset();

    if (left.holdResetRequest || right.holdResetRequest)
    {
        left.holdResetRequest = false;
        right.holdResetRequest = false;
        p.resetHold();
    }

    reading.needleLeft = p.needleDisplayLeft (r);
    reading.needleRight = p.needleDisplayRight (r);
    reading.holdLeft = p.holdDisplayLeft (r);
    reading.holdRight = p.holdDisplayRight (r);
    reading.overLeft = takeOver (p.overCounterLeft);
    reading.overRight = takeOver (p.overCounterRight);
    reading.holdVisible = p.holdMode != 0.0f;
    return true;
}

void VeldCorraAudioProcessorEditor::showMeters (const MeterReading& reading)
{
    auto& left = *frontPanel->meterLeft;
    auto& right = *frontPanel->meterRight;

    float ledLeft = ledState (reading.overLeft, overLatchLeft, left);
    float ledRight = ledState (reading.overRight, overLatchRight, right);

    // A meter click turns latched LEDs off for this tick; an over shown this tick stays lit. The
    // latch itself clears on the next tick, as the meter then shows off.
    if (left.overResetRequest || right.overResetRequest)
    {
        left.overResetRequest = false;
        right.overResetRequest = false;
        if (ledLeft == 0.0f)
            ledLeft = -1.0f;
        if (ledRight == 0.0f)
            ledRight = -1.0f;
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
        juce::Rectangle<int> label;
    };
    const TextKnob knobs[] {
        { *back.referenceKnob, 24.0, 0.1, (float) MeterSettings::reference, text::reference, back.referenceText, { 24, 67, 44, 20 } },
        { *back.integrationKnob, 20.0, 0.25, (float) MeterSettings::integration, text::integration, back.integrationText, { 137, 70, 40, 20 } },
        { *back.holdTimeKnob, 20.0, 0.25, (float) MeterSettings::holdTime, text::holdTime, back.holdTimeText, { 84, 145, 35, 20 } },
        { *back.returnKnob, 20.0, 0.25, (float) MeterSettings::returnTime, text::returnTime, back.returnText, { 196, 145, 35, 20 } },
    };

    for (const auto& k : knobs)
        if (refreshTextKnob (k.knob, k.maximum, k.fineStep, k.setting * (float) k.maximum, p.getSettingText (k.textIndex), k.shown))
            back.repaint (k.label);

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

    if (frontPanel->flipRequest)
    {
        frontPanel->flipRequest = false;
        showSettingsFace();
    }

    if (backPanel->flipRequest)
    {
        // Saved before the meter face shows.
        saveSettings();
        backPanel->flipRequest = false;
        showMeterFace();
    }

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

void VeldCorraAudioProcessorEditor::setParameterForHost (int index, float value)
{
    // Sets the parameter and tells the host (its automation) about the change. The framework
    // keeps the bare notification protected; this is its public form.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    meterProcessor.setParameterNotifyingHost (index, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

void VeldCorraAudioProcessorEditor::showFace (bool ms)
{
    auto& front = *frontPanel;
    front.background = ms ? front.backgroundMS : front.backgroundLR;
    front.repaint();
}

void VeldCorraAudioProcessorEditor::showSettingsFace()
{
    frontPanel->toBack();
    backPanel->toFront (true);
    frontPanel->setVisible (false);
    backPanel->setVisible (true);
    repaint();
}

void VeldCorraAudioProcessorEditor::showMeterFace()
{
    frontPanel->setVisible (true);
    frontPanel->repaint();
    backPanel->setVisible (false);
    frontPanel->toFront (true);
    backPanel->toBack();
    repaint();
}
} // namespace veld::corra

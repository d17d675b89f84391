#include "corra/VeldCorraAudioProcessor.h"

#include "corra/VeldCorraAudioProcessorEditor.h"
#include "kit/MeterSteps.h"
#include "kit/SettingsLoad.h"
#include "kit/StateChunk.h"

#include <cmath>

namespace veld::corra
{
namespace
{
const char* const stateTag = "VELDCORRAsettings";

// A hold's display value: glides as a needle does; in hold mode Infinity the highest one shown
// is kept until a reset.
float holdDisplay (double peak, float blockStart, float f, float mode, double& kept)
{
    const float shown = kit::interpolate (peak, blockStart, f);
    return mode == 1.0f ? kit::keepHighestHold (shown, kept) : shown;
}
} // namespace

VeldCorraAudioProcessor::VeldCorraAudioProcessor() : kit::MeterProcessorBase ("Veld Corra")
{
    inputFilterLeft = std::make_unique<kit::CBiquad> (44100.0, 1, 4.0, 0.5, 0.0);
    inputFilterRight = std::make_unique<kit::CBiquad> (44100.0, 1, 4.0, 0.5, 0.0);

    loadSettings();
    updateCoefficients();
}

VeldCorraAudioProcessor::~VeldCorraAudioProcessor()
{
    // Only what this process's user changed, and what the store lacks: a closing instance never
    // reverts what another process saved meanwhile.
    saveSettings();
}

void VeldCorraAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // The AAX wrapper may call this on the audio thread while it holds the (re-entrant) lock.
    const juce::ScopedLock lock (getCallbackLock());

    // A rate of 0, below 0 or not finite would make every coefficient NaN: keep the last usable one.
    if (isUsableRate (sampleRate))
        currentSampleRate = sampleRate;

    inputFilterLeft->setSampleRate (currentSampleRate);
    inputFilterRight->setSampleRate (currentSampleRate);
    updateCoefficients();
}

void VeldCorraAudioProcessor::releaseResources()
{
    const juce::ScopedLock lock (getCallbackLock());

    needleLeft = needleRight = 0.0;
    peakHoldLeft = peakHoldRight = 0.0;
    overCounterLeft = overCounterRight = 0.0;

    for (auto* filter : { inputFilterLeft.get(), inputFilterRight.get() })
    {
        filter->reset();
        filter->calcCoefficients();
    }
}

void VeldCorraAudioProcessor::updateCoefficients()
{
    coefficientsGeneration = MeterSettings::generation.load (std::memory_order_acquire);
    coefficientsInUse = kit::PpmCoefficients::derive (MeterSettings::integrationMs, MeterSettings::returnTimeMs,
                                                 MeterSettings::holdTimeMs, currentSampleRate);
}

void VeldCorraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    const int numIn = passAudioThrough (buffer);

    if (numIn <= 0)
        return; // no input: the buffer stays as it came and nothing is metered

    if (MeterSettings::generation.load (std::memory_order_acquire) != coefficientsGeneration)
        updateCoefficients();
    applyRequestedHoldReset();

    blockTime = juce::Time::getMillisecondCounter() * 0.001;
    blockDuration = (double) ((float) n / (float) currentSampleRate);
    blockStartNeedleLeft = (float) needleLeft;
    blockStartNeedleRight = (float) needleRight;
    blockStartHoldLeft = (float) peakHoldLeft;
    blockStartHoldRight = (float) peakHoldRight;

    // Settings and parameters are read once per block; a change lands at the next block.
    kit::PpmBlock block;
    block.midSide = lrmsParameter > 0.5;
    block.midGain = kit::midGain ((float) MeterSettings::midAttenuation);
    block.signalGain = MeterSettings::signalGain;
    block.overThreshold = kit::overThreshold (MeterSettings::overReferenceStep, block.signalGain, kit::ppmOverAboveReference);
    block.overCountSamples = MeterSettings::overCountSamples;
    block.coefficients = coefficientsInUse;

    // The kernel meters the block and leaves nothing that is not finite in the fields it stores.
    kit::runPpmStereo (block, { needleLeft, peakHoldLeft, holdCounterLeft, overCounterLeft, *inputFilterLeft },
                       { needleRight, peakHoldRight, holdCounterRight, overCounterRight, *inputFilterRight },
                       buffer.getReadPointer (0), numIn >= 2 ? buffer.getReadPointer (1) : nullptr, n, meterPath);
}

juce::AudioProcessorEditor* VeldCorraAudioProcessor::createEditor()
{
    return new VeldCorraAudioProcessorEditor (*this);
}

int VeldCorraAudioProcessor::getNumParameters()
{
    return 2;
}

const juce::String VeldCorraAudioProcessor::getParameterName (int parameterIndex)
{
    switch (parameterIndex)
    {
        case parameter::hold: return "Hold";
        case parameter::lrms: return " LR/MS ";
        default: return {};
    }
}

float VeldCorraAudioProcessor::getParameter (int parameterIndex)
{
    switch (parameterIndex)
    {
        case parameter::hold: return holdParameter;
        case parameter::lrms: return (float) lrmsParameter;
        default: return 0.0f;
    }
}

const juce::String VeldCorraAudioProcessor::getParameterText (int parameterIndex)
{
    switch (parameterIndex)
    {
        case parameter::hold:
            return kit::holdModeText (holdMode);

        case parameter::lrms:
            return lrmsMode >= 0.5 ? " MS " : " LR ";

        default:
            return {};
    }
}

void VeldCorraAudioProcessor::setParameter (int parameterIndex, float newValue)
{
    // Values are kept unclamped; only a value that is not a number at all is refused.
    if (! std::isfinite (newValue))
        return;

    if (parameterIndex == parameter::hold)
    {
        applyHoldParameter (newValue);
    }
    else if (parameterIndex == parameter::lrms)
    {
        lrmsParameter = (double) newValue;
        lrmsMode = juce::jlimit (-1.0, 2.0, std::trunc ((double) newValue + 0.5));
    }
}

void VeldCorraAudioProcessor::applyHoldParameter (float value)
{
    holdParameter = value;
    holdMode = kit::holdModeOf (value);

    // Every value but Infinity restarts the holds from the needles, on the audio thread.
    if (holdMode != 1.0f)
        holdResetRequested.store (true, std::memory_order_release);
}

void VeldCorraAudioProcessor::applyRequestedHoldReset()
{
    if (holdResetRequested.exchange (false, std::memory_order_acquire))
        resetHold();
}

void VeldCorraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    kit::writeStateChunk (stateTag, { { "hold", holdParameter }, { "LRMS", (float) lrmsParameter } }, destData);
}

void VeldCorraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    std::array<kit::StateValue, 2> values { { { "hold" }, { "LRMS" } } };

    if (! kit::readStateChunk (data, sizeInBytes, stateTag, values))
        return;

    // Restored values take effect as host changes would, so modes and texts agree with them.
    if (const auto hold = values[0].value)
        setParameter (parameter::hold, *hold);

    if (const auto lrms = values[1].value)
        setParameter (parameter::lrms, *lrms);
}

void VeldCorraAudioProcessor::setSetting (float first, float second, int settingIndex)
{
    MeterSettings::set (settingIndex, settingIndex == setting::midAttenuation ? first : second);
}

juce::String VeldCorraAudioProcessor::getSettingText (int textIndex) const
{
    return MeterSettings::getText (textIndex);
}

void VeldCorraAudioProcessor::loadSettings()
{
    kit::loadOncePerProcess<MeterSettings> (
        settingsTable, [this] (int settingIndex, float value) { setSetting (value, value, settingIndex); });
}

float VeldCorraAudioProcessor::needleDisplayLeft (float f)
{
    displayNeedleLeft = kit::interpolate (needleLeft, blockStartNeedleLeft, f);
    return displayNeedleLeft;
}

float VeldCorraAudioProcessor::needleDisplayRight (float f)
{
    displayNeedleRight = kit::interpolate (needleRight, blockStartNeedleRight, f);
    return displayNeedleRight;
}

float VeldCorraAudioProcessor::holdDisplayLeft (float f)
{
    displayHoldLeft = holdDisplay (peakHoldLeft, blockStartHoldLeft, f, holdMode, infiniteHoldLeft);
    return displayHoldLeft;
}

float VeldCorraAudioProcessor::holdDisplayRight (float f)
{
    displayHoldRight = holdDisplay (peakHoldRight, blockStartHoldRight, f, holdMode, infiniteHoldRight);
    return displayHoldRight;
}

void VeldCorraAudioProcessor::resetHold()
{
    holdCounterLeft = 0;
    holdCounterRight = 0;
    peakHoldLeft = infiniteHoldLeft = needleLeft;
    peakHoldRight = infiniteHoldRight = needleRight;

    // The same tick's display then starts from the reset value, not from the old peak.
    blockStartHoldLeft = (float) needleLeft;
    blockStartHoldRight = (float) needleRight;
}
} // namespace veld::corra

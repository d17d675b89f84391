#include "corram/VeldCorraMAudioProcessor.h"

#include "corram/VeldCorraMAudioProcessorEditor.h"
#include "kit/MeterSteps.h"
#include "kit/StateChunk.h"

#include <array>
#include <cmath>

namespace veld::corram
{
namespace
{
const char* const stateTag = "VELDCORRAMsettings";
} // namespace

VeldCorraMAudioProcessor::VeldCorraMAudioProcessor() : kit::MeterProcessorBase ("Veld CorraM")
{
    inputFilterLeft = std::make_unique<kit::CBiquad> (44100.0, 1, 4.0, 0.5, 0.0);
    inputFilterRight = std::make_unique<kit::CBiquad> (44100.0, 1, 4.0, 0.5, 0.0);

    // Every construction reads what Veld Corra has saved. The shared values are times in ms:
    // this processor derives its coefficients at its own rate (44100 until the host prepares it),
    // and no other instance's coefficients move.
    loadSettings();
    updateCoefficients();

    resetHold();
}

VeldCorraMAudioProcessor::~VeldCorraMAudioProcessor() = default;

void VeldCorraMAudioProcessor::prepareToPlay (double sampleRate, int)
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

void VeldCorraMAudioProcessor::releaseResources()
{
    const juce::ScopedLock lock (getCallbackLock());

    // The hold counter keeps counting from where it was.
    needleLeft = 0.0;
    peakHoldLeft = 0.0;
    overCounterLeft = 0.0;

    for (auto* filter : { inputFilterLeft.get(), inputFilterRight.get() })
    {
        filter->reset();
        filter->calcCoefficients();
    }
}

void VeldCorraMAudioProcessor::updateCoefficients()
{
    coefficientsGeneration = MeterSettings::generation.load (std::memory_order_acquire);
    coefficientsInUse = kit::PpmCoefficients::derive (MeterSettings::integrationMs, MeterSettings::returnTimeMs,
                                                      MeterSettings::holdTimeMs, currentSampleRate);
}

void VeldCorraMAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();

    if (passAudioThrough (buffer) <= 0)
        return; // no input: the buffer stays as it came and nothing is metered

    if (MeterSettings::generation.load (std::memory_order_acquire) != coefficientsGeneration)
        updateCoefficients();
    applyRequestedHoldReset();

    blockTime = juce::Time::getMillisecondCounter() * 0.001;
    blockDuration = (double) ((float) n / (float) currentSampleRate);
    blockStartNeedleLeft = (float) needleLeft;
    blockStartHoldLeft = (float) peakHoldLeft;

    // Settings are read once per block; a change lands at the next block.
    kit::PpmBlock block;
    block.signalGain = MeterSettings::signalGain;
    block.overThreshold = kit::overThreshold (MeterSettings::overReferenceStep, block.signalGain, kit::ppmOverAboveReference);
    block.overCountSamples = MeterSettings::overCountSamples;
    block.coefficients = coefficientsInUse;

    // Channel 0 alone is metered, whatever else comes in. The kernel leaves nothing that is not
    // finite in the fields it stores.
    kit::runPpmMono (block, { needleLeft, peakHoldLeft, holdCounterLeft, overCounterLeft, *inputFilterLeft },
                     buffer.getReadPointer (0), n, meterPath);
}

juce::AudioProcessorEditor* VeldCorraMAudioProcessor::createEditor()
{
    return new VeldCorraMAudioProcessorEditor (*this);
}

int VeldCorraMAudioProcessor::getNumParameters()
{
    return 1;
}

const juce::String VeldCorraMAudioProcessor::getParameterName (int parameterIndex)
{
    return parameterIndex == 0 ? "Hold" : juce::String();
}

float VeldCorraMAudioProcessor::getParameter (int parameterIndex)
{
    return parameterIndex == 0 ? (float) holdParameter : 0.0f;
}

const juce::String VeldCorraMAudioProcessor::getParameterText (int parameterIndex)
{
    return parameterIndex == 0 ? juce::String (kit::holdModeText (holdMode)) : juce::String();
}

void VeldCorraMAudioProcessor::setParameter (int parameterIndex, float newValue)
{
    // Values are kept unclamped; only a value that is not a number at all is refused.
    if (parameterIndex == 0 && std::isfinite (newValue))
        applyHoldParameter (newValue);
}

void VeldCorraMAudioProcessor::applyHoldParameter (float value)
{
    holdParameter = value;
    holdMode = kit::holdModeOf (value);

    // Every value but Infinity restarts the hold from the needle, on the audio thread.
    if (holdMode != 1.0f)
        holdResetRequested.store (true, std::memory_order_release);
}

void VeldCorraMAudioProcessor::applyRequestedHoldReset()
{
    if (holdResetRequested.exchange (false, std::memory_order_acquire))
        resetHold();
}

void VeldCorraMAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    kit::writeStateChunk (stateTag, { { "hold", holdParameter } }, destData);
}

void VeldCorraMAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    std::array<kit::StateValue, 1> values { { { "hold" } } };

    // A restored hold takes effect as a host change would, so mode and text agree with it.
    if (kit::readStateChunk (data, sizeInBytes, stateTag, values))
        if (const auto hold = values[0].value)
            setParameter (0, *hold);
}

void VeldCorraMAudioProcessor::setSetting (float value, int id)
{
    MeterSettings::set (id, value);
}

float VeldCorraMAudioProcessor::getSetting (int id) const
{
    return MeterSettings::get (id);
}

bool VeldCorraMAudioProcessor::loadSettings()
{
    loadMeterSettings();
    return true;
}

float VeldCorraMAudioProcessor::needleDisplayLeft (float f)
{
    displayNeedleLeft = kit::interpolate (needleLeft, blockStartNeedleLeft, f);
    return displayNeedleLeft;
}

float VeldCorraMAudioProcessor::holdDisplayLeft (float f)
{
    displayHoldLeft = kit::interpolate (peakHoldLeft, blockStartHoldLeft, f);

    // In Infinity the highest hold shown is kept until a reset.
    if (holdMode == 1.0f)
        displayHoldLeft = kit::keepHighestHold (displayHoldLeft, infiniteHoldLeft);

    return displayHoldLeft;
}

void VeldCorraMAudioProcessor::resetHold()
{
    holdCounterLeft = 0;
    peakHoldLeft = infiniteHoldLeft = needleLeft;

    // The same tick's display then starts from the reset value, not from the old peak.
    blockStartHoldLeft = (float) needleLeft;
}
} // namespace veld::corram

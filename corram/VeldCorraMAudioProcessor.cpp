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

bool isUsableRate (double rate)
{
    return std::isfinite (rate) && rate > 0.0;
}

// 0 Off, 1 Infinity, 2 On from a hold value, trunc (v * 2 + 0.5) in double; limited before it is
// narrowed, so any finite value has a defined mode (everything beyond behaves as Off).
float holdModeOf (float value)
{
    return (float) juce::jlimit (-1.0, 3.0, std::trunc ((double) value * 2.0 + 0.5));
}
} // namespace

VeldCorraMAudioProcessor::VeldCorraMAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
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

const juce::String VeldCorraMAudioProcessor::getName() const
{
    return "Veld CorraM";
}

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
    const int numChannels = buffer.getNumChannels();
    const int numIn = juce::jmin (getTotalNumInputChannels(), numChannels);
    const int numOut = juce::jmin (getTotalNumOutputChannels(), numChannels);

    // Audio: inputs pass unchanged; one input feeds both outputs; further outputs are silent.
    if (numIn >= 2)
    {
        for (int ch = numIn; ch < numOut; ++ch)
            buffer.clear (ch, 0, n);
    }
    else if (numIn == 1)
    {
        if (numOut >= 2 && n > 0)
            buffer.copyFrom (1, 0, buffer, 0, 0, n);

        for (int ch = 2; ch < numOut; ++ch)
            buffer.clear (ch, 0, n);
    }
    else
    {
        return; // no input: the buffer stays as it came and nothing is metered
    }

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

bool VeldCorraMAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int in = layouts.getMainInputChannels();
    const int out = layouts.getMainOutputChannels();
    return (in == 2 && out == 2) || (in == 1 && out == 1) || (in == 1 && out == 2);
}

const juce::String VeldCorraMAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String VeldCorraMAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool VeldCorraMAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool VeldCorraMAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
bool VeldCorraMAudioProcessor::silenceInProducesSilenceOut() const { return false; }
double VeldCorraMAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VeldCorraMAudioProcessor::acceptsMidi() const { return false; }
bool VeldCorraMAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VeldCorraMAudioProcessor::createEditor()
{
    return new VeldCorraMAudioProcessorEditor (*this);
}

bool VeldCorraMAudioProcessor::hasEditor() const
{
    return true;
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
    if (parameterIndex != 0)
        return {};

    const float mode = holdMode;
    if (mode == 2.0f)
        return "On";
    return mode == 1.0f ? "Infinity" : "Off";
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
    holdMode = holdModeOf (value);

    // Every value but Infinity restarts the hold from the needle, on the audio thread.
    if (holdMode != 1.0f)
        holdResetRequested.store (true, std::memory_order_release);
}

void VeldCorraMAudioProcessor::applyRequestedHoldReset()
{
    if (holdResetRequested.exchange (false, std::memory_order_acquire))
        resetHold();
}

int VeldCorraMAudioProcessor::getNumPrograms() { return 0; }
int VeldCorraMAudioProcessor::getCurrentProgram() { return 0; }
void VeldCorraMAudioProcessor::setCurrentProgram (int) {}
const juce::String VeldCorraMAudioProcessor::getProgramName (int) { return {}; }
void VeldCorraMAudioProcessor::changeProgramName (int, const juce::String&) {}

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
    {
        if ((double) displayHoldLeft > infiniteHoldLeft)
            infiniteHoldLeft = (double) displayHoldLeft;
        else
            displayHoldLeft = (float) infiniteHoldLeft;
    }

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

#include "corra/VeldCorraAudioProcessor.h"

#include "corra/VeldCorraAudioProcessorEditor.h"
#include "kit/MeterSteps.h"
#include "kit/StateChunk.h"

#include <cmath>
#include <mutex>

namespace veld::corra
{
namespace
{
const char* const stateTag = "VELDCORRAsettings";

bool isUsableRate (double rate)
{
    return std::isfinite (rate) && rate > 0.0;
}

// 0 Off, 1 Infinity, 2 On from a hold value; limited before it is narrowed, so any finite value
// has a defined mode (everything beyond behaves as Off).
float holdModeOf (float value)
{
    return (float) juce::jlimit (-1.0, 3.0, std::trunc ((double) value * 2.0 + 0.5));
}

// A hold's display value: glides as a needle does; in hold mode Infinity the highest one shown
// is kept until a reset.
float holdDisplay (double peak, float blockStart, float f, float mode, double& kept)
{
    float shown = kit::interpolate (peak, blockStart, f);

    if (mode == 1.0f)
    {
        if ((double) shown > kept)
            kept = (double) shown;
        else
            shown = (float) kept;
    }

    return shown;
}

} // namespace

VeldCorraAudioProcessor::VeldCorraAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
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

const juce::String VeldCorraAudioProcessor::getName() const
{
    return "Veld Corra";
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

bool VeldCorraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int in = layouts.getMainInputChannels();
    const int out = layouts.getMainOutputChannels();
    return (in == 2 && out == 2) || (in == 1 && out == 1) || (in == 1 && out == 2);
}

const juce::String VeldCorraAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String VeldCorraAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool VeldCorraAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool VeldCorraAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
double VeldCorraAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VeldCorraAudioProcessor::acceptsMidi() const { return false; }
bool VeldCorraAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VeldCorraAudioProcessor::createEditor()
{
    return new VeldCorraAudioProcessorEditor (*this);
}

bool VeldCorraAudioProcessor::hasEditor() const
{
    return true;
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
        {
            const float mode = holdMode;
            if (mode == 2.0f)
                return "On";
            return mode == 1.0f ? "Infinity" : "Off";
        }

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
    holdMode = holdModeOf (value);

    // Every value but Infinity restarts the holds from the needles, on the audio thread.
    if (holdMode != 1.0f)
        holdResetRequested.store (true, std::memory_order_release);
}

void VeldCorraAudioProcessor::applyRequestedHoldReset()
{
    if (holdResetRequested.exchange (false, std::memory_order_acquire))
        resetHold();
}

int VeldCorraAudioProcessor::getNumPrograms() { return 0; }
int VeldCorraAudioProcessor::getCurrentProgram() { return 0; }
void VeldCorraAudioProcessor::setCurrentProgram (int) {}
const juce::String VeldCorraAudioProcessor::getProgramName (int) { return {}; }
void VeldCorraAudioProcessor::changeProgramName (int, const juce::String&) {}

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
    // Two host threads constructing the first processors at once load the store only once.
    static std::mutex loadMutex;
    const std::lock_guard<std::mutex> lock (loadMutex);

    if (MeterSettings::loaded)
        return;

    MeterSettings::loaded = true;

    // One snapshot of the key; applying leaves no change marks: loaded values are what the
    // store holds.
    kit::loadSettings (
        settingsTable, [this] (int settingIndex, float value) { setSetting (value, value, settingIndex); },
        &MeterSettings::changed);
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
